#!/usr/bin/env python3
"""The page's last build step (make web runs it after linking):

usage: finish.py OUT SOURCE ICONS
Copies the install manifest and the icons (ICONS holds the PNGs puka_icons --web rendered) into
OUT, writes the files' sizes into index.html for the loading bar, the service worker with this
build's version (a digest of every file it keeps) and its list of files, and beside each file
that compresses a .gz of it for a server that sends those (tools/web/serve.py does).
"""
import gzip
import hashlib
import json
import os
import shutil
import sys

KEPT = ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest", "icon.svg",
        "icon-32.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
COMPRESSED = {".html", ".js", ".wasm", ".data", ".webmanifest", ".svg"}  # PNGs are compressed already
SIZES_MARK = "/*@SIZES@*/"


def write_if_changed(path, data):
    """Leaves an unchanged file as it is, so its time (and a browser's copy) stays."""
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out, source, icons = sys.argv[1:]
    web = os.path.join(source, "src", "platform", "web")
    shutil.copyfile(os.path.join(web, "manifest.webmanifest"), os.path.join(out, "manifest.webmanifest"))
    shutil.copyfile(os.path.join(source, "assets", "icons", "puka.svg"), os.path.join(out, "icon.svg"))
    for name in KEPT:
        if name.endswith(".png"):
            src = os.path.join(icons, name)
            if not os.path.exists(src):
                sys.exit(f"finish.py: no {src} (make web renders the icons with puka_icons --web)")
            shutil.copyfile(src, os.path.join(out, name))

    page = os.path.join(out, "index.html")
    with open(page, encoding="utf-8") as f:
        html = f.read()
    if SIZES_MARK not in html:
        sys.exit(f"finish.py: {page} has no {SIZES_MARK} for the loading bar's sizes")
    sizes = {n: os.path.getsize(os.path.join(out, n)) for n in ("index.wasm", "index.data")}
    html = html.replace(SIZES_MARK, json.dumps(sizes)[1:-1])
    with open(page, "w", encoding="utf-8") as f:
        f.write(html)

    digest = hashlib.sha256()
    for name in KEPT:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(KEPT))
    write_if_changed(os.path.join(out, "sw.js"), worker.encode())

    for name in KEPT + ["sw.js"]:
        if os.path.splitext(name)[1] in COMPRESSED:
            path = os.path.join(out, name)
            with open(path, "rb") as f:
                data = f.read()
            write_if_changed(path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
    print(f"finish.py: the page's version {digest.hexdigest()[:16]}, {len(KEPT)} files kept for offline starts")


if __name__ == "__main__":
    main()
