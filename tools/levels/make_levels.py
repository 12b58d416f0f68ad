#!/usr/bin/env python3
"""Makes the shipped levels 06 to 100 with zorvane-levels generate, chapter by chapter.

Each chapter of ten brings in one idea on a small clean lot (its first level) and then builds on
it; `--place N` rates every try into the curve's band for its place (CurveBands in
app/content/Rating.cpp), and `--unlike` keeps it apart from every level before it. Levels 01-05
are made by hand and left alone. For each level the first seed and difficulty that give a level
are kept, so a run makes the same files again.

    python3 tools/levels/make_levels.py build/release/tools/levels/zorvane-levels [FIRST [LAST]]
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = os.path.join(ROOT, "content", "levels")
SCENARIOS = os.path.join(ROOT, "tests", "scenarios")

# Chapter: (name, options for every level, options for some places in it: {place in chapter: opts}).
CHAPTERS = [
    ("First steps", [], {}),
    ("Release chains", ["--motif", "streets", "--idea", "chain"], {}),
    ("Mirror images", ["--motif", "mirror"], {k: ["--idea", "against-obvious"] for k in range(4, 10)}),
    ("The island", ["--shape", "island", "--black", "1"], {3: ["--cones", "2"], 7: ["--cones", "2", "--black", "2"]}),
    ("Car queues", ["--queues", "2"], {2: ["--queues", "3"], 5: ["--queues", "3"], 8: ["--queues", "3"]}),
    ("Two lots, one road", ["--shape", "two-lots"], {}),
    ("Gold passengers", ["--motif", "rings", "--reserve", "3"], {}),
    ("Pictures", ["--motif", "picture", "--idea", "decisions"], {}),
    ("The wide lot", ["--template", "wide"], {2: ["--motif", "mirror"], 6: ["--motif", "streets"]}),
    ("Everything at once", ["--template", "wide", "--black", "1", "--reserve", "3"],
     {1: ["--queues", "3"], 4: ["--motif", "mirror"], 7: ["--queues", "2", "--motif", "rings"]}),
]


def options(n, small=True):
    chapter, k = (n - 1) // 10, (n - 1) % 10
    _, common, extra = CHAPTERS[chapter]
    opts = list(common) + list(extra.get(k, []))
    # Room for the slot booster: a spot from level 6, two from 13, three from 30.
    opts += ["--extra-slots", "1" if n < 13 else "2" if n < 30 else "3"]
    if k == 0 and small:  # the idea on a small clean lot
        opts += ["--groups", "3", "--colours", "2"]
    return opts


def without_idea(opts):
    out, skip = [], False
    for o in opts:
        if skip:
            skip = False
            continue
        if o in ("--idea", "--idea-size"):
            skip = True
            continue
        out.append(o)
    return out


def main():
    tool = sys.argv[1]
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    last = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    for n in range(first, last + 1):
        unlike = []
        for m in range(1, n):
            earlier = os.path.join(LEVELS, "%02d.json" % m)
            if os.path.exists(earlier):
                unlike += ["--unlike", earlier]
        text = None
        # Harder places start the search at a higher difficulty; when the idea and the band
        # cannot meet, the level keeps its chapter's look without the idea.
        start = min(10, 2 + (n - 1) // 12)
        for opts in (options(n), without_idea(options(n)), without_idea(options(n, small=False))):
            for seed in range(n * 100, n * 100 + 12):
                for d in sorted(range(1, 11), key=lambda d: abs(d - start))[:6]:
                    r = subprocess.run([tool, "generate", "--seed", str(seed), "--difficulty", str(d), "--place", str(n)]
                                       + opts + unlike, capture_output=True, text=True)
                    if r.returncode == 0:
                        text = r.stdout
                        break
                if text:
                    break
            if text:
                break
        if not text:
            sys.exit("level %d: no level in its band" % n)
        chapter = CHAPTERS[(n - 1) // 10][0]
        text = text.replace('"name": "Generated', '"name": "%s %d, generated' % (chapter, (n - 1) % 10 + 1), 1)
        path = os.path.join(LEVELS, "%02d.json" % n)
        with open(path, "w") as f:
            f.write(text)
        script = subprocess.run([tool, "solve", "--script", path], capture_output=True, text=True, check=True).stdout
        name = os.path.basename(path)
        with open(os.path.join(SCENARIOS, "level%s.sim" % name[:-5]), "w") as f:
            f.write("# Wins %s: the solver's order, every tap waiting for the lot to settle.\n" % name + script)
        print(n, seed, d, flush=True)


if __name__ == "__main__":
    main()
