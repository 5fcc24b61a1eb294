#!/usr/bin/env python3
"""Writes scene and template files in one canonical layout, so their diffs show what changed.

Two-space indent, keys in the order the file gives, arrays of numbers (positions, sizes,
colours) on one line, an object or array without nested objects on one line where it fits in
WIDTH columns (a component of a few fields reads best whole), and a closing newline. The parsed content never changes: the
formatted text is parsed again and must equal the original before a file is written.

  format-scenes.py DIR_OR_FILE...          rewrites the .json files that are not formatted
  format-scenes.py --check DIR_OR_FILE...  lists them and exits 1, writing nothing
"""
import json
import sys
from pathlib import Path

INDENT = "  "
WIDTH = 110


def scalar(value):
    return json.dumps(value, ensure_ascii=False)


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def flat(value):
    """No object inside: its one-line form is a plain record, not a piece of the tree."""
    items = value.values() if isinstance(value, dict) else value
    return not any(isinstance(v, dict) or (isinstance(v, list) and not flat(v)) for v in items)


def layout(value, depth=0, lead=0):
    pad = INDENT * (depth + 1)
    if isinstance(value, (dict, list)) and value and flat(value) and lead + len(inline(value)) <= WIDTH:
        return inline(value)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = []
        for k, v in value.items():
            head = pad + scalar(k) + ": "
            items.append(head + layout(v, depth + 1, len(head)))
        return "{\n" + ",\n".join(items) + "\n" + INDENT * depth + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(is_number(v) for v in value):
            return "[" + ", ".join(scalar(v) for v in value) + "]"
        items = [pad + layout(v, depth + 1, len(pad)) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + INDENT * depth + "]"
    return scalar(value)


def no_repeated_keys(pairs):
    keys = [k for k, _ in pairs]
    repeated = sorted({k for k in keys if keys.count(k) > 1})
    if repeated:
        # The game keeps one of the two; which one the author meant is not the formatter's guess.
        raise ValueError("key given twice: " + ", ".join(repeated))
    return dict(pairs)


def parse(text):
    return json.loads(text, object_pairs_hook=no_repeated_keys)


def formatted(path):
    text = path.read_text(encoding="utf-8")
    try:
        data = parse(text)
    except ValueError as e:
        raise SystemExit(f"{path}: not valid JSON ({e})")
    out = layout(data) + "\n"
    if parse(out) != data:
        raise SystemExit(f"{path}: formatting would change its content; file left as it is")
    return text, out


def files(args):
    for a in args:
        p = Path(a)
        if p.is_dir():
            yield from sorted(p.glob("*.json"))
        elif p.is_file():
            yield p
        else:
            raise SystemExit(f"{a}: no such file or folder")


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if not args:
        raise SystemExit(__doc__)
    stale = []
    for path in files(args):
        text, out = formatted(path)
        if text == out:
            continue
        stale.append(path)
        if not check:
            path.write_text(out, encoding="utf-8")
    for path in stale:
        print(f"{path}: {'not formatted (run make format-scenes)' if check else 'formatted'}")
    return 1 if check and stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
