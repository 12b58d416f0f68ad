#!/usr/bin/env python3
"""Draws the game's icon in code: a red car leaving its parking bay on dark asphalt.

Usage: draw_icon.py OUT_DIR    writes icon-48/180/192/256/512.png and icon-maskable-512.png

Shapes are signed distance fields, so every edge is antialiased at any size; the maskable icon
keeps everything inside the middle 80 % that launchers may crop to a circle.
"""
import math
import os
import struct
import sys
import zlib

ASPHALT = (0x1D, 0x24, 0x30)
LINE = (0xE8, 0xED, 0xF5)
RED = (0xE5, 0x3B, 0x3B)
GLASS = (0x2A, 0x33, 0x45)
ARROW = (0xFF, 0xD1, 0x4D)


def box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def triangle(px, py, a, b, c):
    # Distance to a triangle (negative inside).
    def edge(p0, p1):
        ex, ey = p1[0] - p0[0], p1[1] - p0[1]
        wx, wy = px - p0[0], py - p0[1]
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        dx, dy = wx - ex * t, wy - ey * t
        return dx * dx + dy * dy, ex * wy - ey * wx
    d1, s1 = edge(a, b)
    d2, s2 = edge(b, c)
    d3, s3 = edge(c, a)
    inside = (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    d = math.sqrt(min(d1, d2, d3))
    return -d if inside else d


def shapes(scale):
    """(distance function, bounding box, colour) in unit coordinates, drawn in order."""
    s = scale  # 1 for the plain icon, smaller for the maskable one's safe zone

    def at(v):
        return 0.5 + (v - 0.5) * s
    out = []
    # The bay: two lines and the back line.
    for x in (0.26, 0.74):
        out.append((lambda px, py, x=x: box(px, py, at(x), at(0.62), 0.022 * s, 0.25 * s, 0.01 * s),
                    (at(x) - 0.03 * s, at(0.36), at(x) + 0.03 * s, at(0.88)), LINE))
    out.append((lambda px, py: box(px, py, 0.5, at(0.86), 0.26 * s, 0.022 * s, 0.01 * s),
                (at(0.23), at(0.83), at(0.77), at(0.89)), LINE))
    # The car, seen from above, nose up; windscreen and rear window.
    out.append((lambda px, py: box(px, py, 0.5, at(0.55), 0.15 * s, 0.24 * s, 0.07 * s),
                (at(0.34), at(0.30), at(0.66), at(0.80)), RED))
    out.append((lambda px, py: box(px, py, 0.5, at(0.45), 0.115 * s, 0.05 * s, 0.025 * s),
                (at(0.37), at(0.39), at(0.63), at(0.51)), GLASS))
    out.append((lambda px, py: box(px, py, 0.5, at(0.70), 0.105 * s, 0.035 * s, 0.02 * s),
                (at(0.38), at(0.66), at(0.62), at(0.74)), GLASS))
    # The way out: an arrow ahead of it.
    tri = ((0.5, at(0.08)), (at(0.62), at(0.22)), (at(0.38), at(0.22)))
    out.append((lambda px, py: triangle(px, py, *tri), (at(0.37), at(0.07), at(0.63), at(0.23)), ARROW))
    out.append((lambda px, py: box(px, py, 0.5, at(0.25), 0.035 * s, 0.04 * s, 0.0),
                (at(0.46), at(0.20), at(0.54), at(0.30)), ARROW))
    return out


def render(size, maskable):
    px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
    # The tile: rounded on the plain icon, the whole square on the maskable one.
    for y in range(size):
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            d = -1.0 if maskable else box(u, v, 0.5, 0.5, 0.5, 0.5, 0.18)
            a = min(1.0, max(0.0, 0.5 - d * size))
            if a > 0:
                px[y * size + x] = [ASPHALT[0], ASPHALT[1], ASPHALT[2], a]
    for dist, (x0, y0, x1, y1), colour in shapes(0.8 if maskable else 1.0):
        for y in range(max(0, int(y0 * size) - 1), min(size, int(y1 * size) + 2)):
            for x in range(max(0, int(x0 * size) - 1), min(size, int(x1 * size) + 2)):
                a = min(1.0, max(0.0, 0.5 - dist((x + 0.5) / size, (y + 0.5) / size) * size))
                if a <= 0:
                    continue
                p = px[y * size + x]
                for k in range(3):
                    p[k] = p[k] * (1 - a) + colour[k] * a
                p[3] = p[3] + (1 - p[3]) * a
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            p = px[y * size + x]
            rows += bytes((round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255)))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for size in (48, 180, 192, 256, 512):
        write_png(os.path.join(argv[1], "icon-%d.png" % size), size, render(size, False))
    write_png(os.path.join(argv[1], "icon-maskable-512.png"), 512, render(512, True))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
