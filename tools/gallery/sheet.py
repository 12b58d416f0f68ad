#!/usr/bin/env python3
"""Shrinks gallery screenshots and lays them side by side in one PNG (no imaging library needed).

Usage: sheet.py OUT.png WIDTH SHOT.png [SHOT.png ...]
Each shot is scaled (box filter) to WIDTH pixels across; the shots are placed in a row, 8 pixels
apart. Only the PNGs the game writes are read: 8-bit RGB or RGBA, not interlaced.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, lace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or lace:
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA PNGs")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    # To RGB rows.
    if bpp == 4:
        rows = [bytes(v for i, v in enumerate(r) if i % 4 != 3) for r in rows]
    return w, h, rows


def shrink(w, h, rows, out_w):
    k = max(1, round(w / out_w))
    ow, oh = w // k, h // k
    out = []
    for oy in range(oh):
        acc = [0] * (ow * 3)
        for dy in range(k):
            r = rows[oy * k + dy]
            for ox in range(ow):
                base = ox * k * 3
                for dx in range(k):
                    p = base + dx * 3
                    acc[ox * 3] += r[p]
                    acc[ox * 3 + 1] += r[p + 1]
                    acc[ox * 3 + 2] += r[p + 2]
        n = k * k
        out.append(bytes(v // n for v in acc))
    return ow, oh, out


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    out, width, shots = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    small = [shrink(*read_png(s), width) for s in shots]
    gap = 8
    h = max(s[1] for s in small)
    w = sum(s[0] for s in small) + gap * (len(small) - 1)
    rows = []
    for y in range(h):
        parts = []
        for i, (sw, sh, srows) in enumerate(small):
            parts.append(srows[y] if y < sh else bytes(sw * 3))
            if i + 1 < len(small):
                parts.append(b"\x20" * (gap * 3))
        rows.append(b"".join(parts))
    write_png(out, w, h, rows)


if __name__ == "__main__":
    main()
