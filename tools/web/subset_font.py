#!/usr/bin/env python3
"""Cuts the game's font down to the glyphs its texts use, for the browser download.

Usage: subset_font.py FONT.ttf OUT.ttf TEXT_ROOT...

The glyph set is printable ASCII (digits, punctuation and every letter, since numbers and names are
put together at run time) plus every other character found in the texts under the TEXT_ROOTs: the
game's sources (string literals, UTF-8 or escaped) and its content files. The cut itself is
fonttools' pyftsubset. Prints the size before and after.
"""
import os
import re
import shutil
import subprocess
import sys

TEXT_SUFFIXES = (".cpp", ".h", ".json", ".txt", ".tsv", ".csv")
ESCAPE_U = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")
ESCAPE_X = re.compile(r"(?:\\x[0-9a-fA-F]{2})+")


def characters(text):
    found = {ord(c) for c in text if ord(c) > 0x7E}
    for m in ESCAPE_U.finditer(text):
        found.add(int(m.group(1) or m.group(2), 16))
    for m in ESCAPE_X.finditer(text):
        raw = bytes(int(h, 16) for h in m.group(0).split("\\x")[1:])
        found.update(ord(c) for c in raw.decode("utf-8", errors="ignore") if ord(c) > 0x7E)
    return found


def glyph_set(roots):
    cps = set(range(0x20, 0x7F))
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if d != "fonts"]  # the font's own licence is no game text
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    cps |= characters(f.read())
    cps.discard(0xFFFD)  # what a broken byte reads as, not a text
    return sorted(cps)


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    font, out, roots = argv[1], argv[2], argv[3:]
    tool = shutil.which("pyftsubset")
    if not tool:
        print("subset_font.py: pyftsubset is missing (Debian package fonttools; scripts/deps.sh installs it)",
              file=sys.stderr)
        return 1
    cps = glyph_set(roots)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    # The atlas is baked without hinting, kerning or shaping, so those tables go too.
    subprocess.run([tool, font, "--output-file=" + out, "--unicodes=" + ",".join("U+%04X" % c for c in cps),
                    "--no-hinting", "--desubroutinize", "--layout-features=", "--drop-tables+=GSUB,GPOS,GDEF,kern,FFTM",
                    "--name-IDs=0,1,2,3,4,5,6", "--notdef-outline"], check=True)
    print("font cut to %d characters: %d -> %d bytes" % (len(cps), os.path.getsize(font), os.path.getsize(out)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
