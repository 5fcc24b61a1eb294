#!/usr/bin/env python3
"""The include map of src/: which folder's files include which, checked against the layers.

    tools/include-map.py [--layers FILE] [--check] [SRC]

Prints, for every folder of SRC (default: the src/ beside this tool), the folders its files
include and how often. With --layers (the file the build writes: build/release/layers.txt, one
line "folder: the folders it is built on" per folder) it also lists every include that runs
against them; --check exits 1 when there is one. Checked, whatever the layers:
  - no two files include each other (a class's .h and .cpp count as one file, so a header that
    includes another class while that class's source includes it back is a tie both ways; the
    ties this tree still has are listed in KNOWN_TIES below, with what keeps each);
  - a project header is named from the top of src/ ("world/Spawning.h"), never relative to the
    including file, which would get past the include paths the build gives each folder;
  - Box2D is included by the engine's source files only, never a header, and SDL, SQLite, curl,
    libsodium, pixman and the server's HTTP and PostgreSQL libraries only by platform/, app/ and
    server/.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The outside libraries and the folders that may use them (the engine wraps Box2D).
LIBRARIES = [
    (re.compile(r"^box2d/"), "Box2D belongs to engine/ (its source files, never a header)", {"engine"}, False),
    (re.compile(r"^(SDL|sqlite3|curl/|sodium|pixman|httplib|pqxx)"),
     "the platform's libraries (SDL, SQLite, curl, ...) belong to app/, platform/ and server/",
     {"platform", "app", "server"}, True),
]

# Pairs of files that still include each other, each with what stands in the way. They are
# listed, not failed; a pair not here fails, and one here that no longer ties is reported so
# it leaves the list.
KNOWN_TIES = {
    ("engine/Engine", "engine/Focus"): "the engine holds the focus navigator, which walks the engine's buttons",
    ("engine/Engine", "engine/Render"): "Render.cpp holds the engine's drawing pass; the engine holds the backend",
    ("engine/Engine", "engine/UI"): "UI.cpp holds the engine's hit tests; the engine lists canvases and buttons",
}


def read_layers(path):
    """folder -> the folders it is built on (direct), as the build declares them."""
    layers = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                sys.exit(f"{path}:{n}: expected 'folder: folders it is built on'")
            name, deps = line.split(":", 1)
            layers[name.strip()] = deps.split()
    for name, deps in layers.items():
        for d in deps:
            if d not in layers:
                sys.exit(f"{path}: {name} is built on {d}, which is no folder of the layers")
    return layers


def reachable(layers):
    """folder -> every folder it may include: itself and what it is built on, all the way down."""
    out = {}
    for name in layers:
        seen, todo = {name}, [name]
        while todo:
            for d in layers[todo.pop()]:
                if d not in seen:
                    seen.add(d)
                    todo.append(d)
        out[name] = seen
    return out


def scan(src):
    """Every #include of every .h/.cpp under src: (file, line, kind, name), paths relative to src."""
    found = []
    for root, _, files in os.walk(src):
        for fn in sorted(files):
            if not fn.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, fn)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        found.append((rel, n, m.group(1), m.group(2)))
    return sorted(found)


def unit(rel):
    """A class's header and source are one unit: "engine/Physics"."""
    return os.path.splitext(rel)[0]


def check(src, layers, known_ties):
    includes = scan(src)
    problems = []
    folders = defaultdict(lambda: defaultdict(int))
    edges = defaultdict(dict)  # unit -> unit it includes -> the first place it does
    allowed = reachable(layers) if layers is not None else None
    for rel, line, kind, name in includes:
        folder = rel.split("/", 1)[0]
        where = f"src/{rel}:{line}"
        if kind == "<":
            for pattern, what, users, headers_too in LIBRARIES:
                if pattern.match(name) and (folder not in users or (not headers_too and rel.endswith(".h"))):
                    problems.append(f"{where}: includes <{name}>: {what}")
            continue
        if "/" not in name or name.startswith("."):
            problems.append(f'{where}: includes "{name}": name a project header from src/ ("{folder}/...")')
            continue
        target = name.split("/", 1)[0]
        if not os.path.isfile(os.path.join(src, name)):
            continue  # not ours (a test's or a generated header)
        folders[folder][target] += 1
        if allowed is not None:
            if folder not in allowed:
                problems.append(f"{where}: the folder {folder}/ is in no layer of the build")
            elif target not in allowed[folder]:
                may = ", ".join(sorted(allowed[folder] - {folder})) or "nothing"
                problems.append(f'{where}: includes "{name}": {folder}/ is built on {may}, not {target}/')
        a, b = unit(rel), unit(name)
        if a != b:
            edges[a].setdefault(b, where)
    notes = []
    ties = set()
    for a in sorted(edges):
        for b in sorted(edges[a]):
            if a < b and a in edges.get(b, {}):
                ties.add((a, b))
                line = f"{a} and {b} include each other: {edges[a][b]} and {edges[b][a]}"
                if (a, b) in known_ties:
                    notes.append(f"{line} (known: {known_ties[(a, b)]})")
                else:
                    problems.append(line)
    for a, b in sorted(set(known_ties) - ties):
        notes.append(f"{a} and {b} no longer include each other: drop them from KNOWN_TIES")
    return folders, problems, notes


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("src", nargs="?", default=os.path.join(here, "..", "src"))
    p.add_argument("--layers", help="the layers the build declares (build/release/layers.txt)")
    p.add_argument("--check", action="store_true", help="exit 1 when an include runs against the layers")
    args = p.parse_args()
    layers = read_layers(args.layers) if args.layers else None
    # The known ties are this tree's; another tree (the tool's own test) has none.
    src = os.path.normpath(args.src)
    known = KNOWN_TIES if os.path.samefile(src, os.path.join(here, "..", "src")) else {}
    folders, problems, notes = check(src, layers, known)
    names = sorted(set(folders) | set(layers or {}))
    width = max(len(n) for n in names) if names else 0
    for name in names:
        uses = folders.get(name, {})
        listed = ", ".join(f"{t} ({n})" for t, n in sorted(uses.items()) if t != name) or "-"
        built_on = f"   [built on: {' '.join(layers[name]) or '-'}]" if layers and name in layers else ""
        print(f"{name:<{width}} includes {listed}{built_on}")
    for line in notes:
        print(line)
    for line in problems:
        print(line, file=sys.stderr)
    if problems:
        print(f"{len(problems)} problem(s) in the include map", file=sys.stderr)
    return 1 if problems and args.check else 0


if __name__ == "__main__":
    sys.exit(main())
