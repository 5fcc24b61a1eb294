#!/usr/bin/env python3
"""Writes every sprite of the game into assets/sprites/ as SVG.

Run from anywhere: python3 tools/art/make_sprites.py [--only PREFIX]
The output is deterministic so regenerated files diff cleanly.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cats  # noqa: E402

OUT_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                        "..", "..", "assets", "sprites"))


def collect():
    sprites = {}
    sprites.update(cats.all_cats())
    for name in ("world", "ui", "icons"):
        try:
            mod = __import__(name)
        except ImportError:
            continue
        sprites.update(mod.all_sprites())
    return sprites


def main(argv):
    only = argv[argv.index("--only") + 1] if "--only" in argv else ""
    os.makedirs(OUT_DIR, exist_ok=True)
    sprites = collect()
    for name, text in sorted(sprites.items()):
        if name.startswith(only):
            with open(os.path.join(OUT_DIR, name + ".svg"), "w", encoding="utf-8") as fh:
                fh.write(text)
    print(f"wrote {len(sprites)} sprites to assets/sprites")


if __name__ == "__main__":
    main(sys.argv[1:])
