#!/usr/bin/env python3
"""The include map finds each way a tree can break the layers (tests/layers/tree), and only those.

    IncludeMapTest.py tools/include-map.py
"""
import os
import subprocess
import sys

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tree")
EXPECTED = {
    # low/ is at the bottom: it includes the top layer.
    'src/low/Base.h:2: includes "high/Top.h": low/ is built on nothing, not high/',
    # Box2D is the engine's, and even there never in a header.
    "src/low/Base.h:3: includes <box2d/box2d.h>: Box2D belongs to engine/ (its source files, never a header)",
    "src/low/Base.cpp:2: includes <box2d/box2d.h>: Box2D belongs to engine/ (its source files, never a header)",
    # Two classes of one folder that include each other.
    "mid/Left and mid/Right include each other: src/mid/Left.cpp:2 and src/mid/Right.cpp:2",
    # A header named relative to the file, past the include paths the build gives each folder.
    'src/mid/Right.cpp:3: includes "Left.h": name a project header from src/ ("mid/...")',
    # SDL outside the platform.
    "src/mid/Right.cpp:4: includes <SDL.h>: the platform's libraries (SDL, SQLite, curl, ...) belong to app/, platform/ and server/",
    "src/high/Top.cpp:2: includes <SDL.h>: the platform's libraries (SDL, SQLite, curl, ...) belong to app/, platform/ and server/",
    # A folder the build does not know.
    "src/stray/Lost.cpp:1: the folder stray/ is in no layer of the build",
    # A header that includes a low one, while the low one includes it back.
    "high/Top and low/Base include each other: src/high/Top.h:3 and src/low/Base.h:2",
}


def main():
    tool = sys.argv[1]
    run = subprocess.run([sys.executable, tool, "--check", "--layers", os.path.join(TREE, "layers.txt"),
                          os.path.join(TREE, "src")], capture_output=True, text=True)
    found = {line for line in run.stderr.splitlines() if not line.endswith("problem(s) in the include map")}
    ok = run.returncode == 1 and found == EXPECTED
    for line in sorted(EXPECTED - found):
        print("not found:", line)
    for line in sorted(found - EXPECTED):
        print("not expected:", line)
    if run.returncode != 1:
        print("exit code", run.returncode, "instead of 1")
    # The map itself: what each folder includes, the unknown folder too.
    for want in ("high  includes low (1), mid (1)", "low   includes high (1)", "stray includes low (1)"):
        if not any(line.startswith(want) for line in run.stdout.splitlines()):
            print("map line missing:", want)
            ok = False
    # Without --check the same findings are listed but do not fail.
    if subprocess.run([sys.executable, tool, "--layers", os.path.join(TREE, "layers.txt"), os.path.join(TREE, "src")],
                      capture_output=True).returncode != 0:
        print("without --check the map failed")
        ok = False
    print("ok" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
