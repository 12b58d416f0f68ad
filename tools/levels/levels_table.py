#!/usr/bin/env python3
"""Prints the shipped levels' table for docs/levels.md: chapter, name, what each level holds, and
its rating from `zorvane-levels rate`.

    python3 tools/levels/levels_table.py build/release/tools/levels/zorvane-levels
"""
import glob
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def holds(level):
    parts = []
    if level.get("template", "standard") != "standard":
        parts.append(level["template"] + " lot")
    queues = level.get("queues", [])
    if queues:
        parts.append("%d car queue%s" % (len(queues), "s" if len(queues) > 1 else ""))
    black = sum(1 for c in level["cars"] if "blockedBy" in c)
    if black:
        parts.append("%d black" % black)
    cones = len(level.get("obstacles", []))
    if cones:
        parts.append("%d cones" % cones)
    cars = level["cars"] + [c for q in queues for c in q["cars"]]
    gold = sum(1 for c in cars if c.get("reserve"))
    if gold:
        parts.append("%d gold" % gold)
    parts.append("%d cars" % len(cars))
    extra = len(level.get("extraSlots", []))
    parts.append("%d points%s" % (len(level["points"]), (" + %d slot%s" % (extra, "s" if extra > 1 else "")) if extra else ""))
    return ", ".join(parts)


def main():
    tool = sys.argv[1]
    files = sorted(glob.glob(os.path.join(ROOT, "content", "levels", "*.json")),
                   key=lambda f: int(os.path.basename(f)[:-5]))
    rated = json.loads(subprocess.run([tool, "rate"] + files, capture_output=True, text=True, check=True).stdout)
    print("| level | chapter | name | holds | random win | log10 | greedy win | decisions | "
          "fatal move, random (+ shows after, at most) | fatal move, greedy (+ shows after, at most) | on screen | score |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for f, r in zip(files, rated):
        level = json.load(open(f))
        n = int(os.path.basename(f)[:-5])

        def fatal(p):
            if p["fatalMove"] < 0:
                return "–"
            return "%d (+%.1f, %d)" % (p["fatalMove"], p["lossDelay"], p["worstDelay"])

        win = r["randomWin"]
        print("| %02d | %d | %s | %s | %s | %.2f | %.1f %% | %d | %s | %s | %s | %.2f |" % (
            n, (n - 1) // 10 + 1, level["name"], holds(level), ("%.3g" % win) if win >= 0.01 else "%.1e" % win,
            r["randomLog10"], 100 * r["greedyWin"], r["decisions"], fatal(r["random"]), fatal(r["greedy"]),
            "yes" if r["onScreen"] else "no", r["score"]))


if __name__ == "__main__":
    main()
