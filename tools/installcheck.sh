#!/usr/bin/env bash
# Installs the release build into a temporary prefix, checks what a desktop needs is there
# (and that the metainfo validates where appstreamcli exists), then starts the installed game
# from an unrelated folder with no hint where its assets are and checks it reaches the menu.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install build/release --prefix "$prefix" > /dev/null
for f in bin/puka bin/puka-server lib/systemd/system/puka-server.service share/puka/scenes/Menu.json share/applications/io.github.puka.Puka.desktop \
         share/metainfo/io.github.puka.Puka.metainfo.xml share/icons/hicolor/scalable/apps/puka.svg \
         share/icons/hicolor/48x48/apps/puka.png share/icons/hicolor/256x256/apps/puka.png; do
    [ -s "$prefix/$f" ] || { echo "installcheck: $f is missing" >&2; exit 1; }
done
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/io.github.puka.Puka.metainfo.xml" > /dev/null
fi
mkdir -p "$work/elsewhere"
printf 'frames 10\nload Menu\nframes 30\nprint scene\nscreenshot %s\n' "$work/menu.png" > "$work/menu.script"
out=$(cd "$work/elsewhere" && env -u PUKA_ASSETS "$prefix/bin/puka" --headless --data-dir "$work/data" \
      --script "$work/menu.script")
echo "$out" | grep -qx "scene = Menu" || { echo "installcheck: the installed game did not show the menu: $out" >&2; exit 1; }
grep -q "assets from $prefix/share/puka" "$work/data/puka.log" ||
    { echo "installcheck: the installed game did not use its installed assets" >&2; exit 1; }
[ "$(stat -c %s "$work/menu.png")" -gt 10000 ] || { echo "installcheck: the menu screenshot is empty" >&2; exit 1; }
"$prefix/bin/puka" --version
grep -q "^ExecStart=$prefix/bin/puka-server " "$prefix/lib/systemd/system/puka-server.service" ||
    { echo "installcheck: the board's unit does not start the installed puka-server" >&2; exit 1; }
echo "installcheck: installed into a temporary prefix and showed the menu from another folder"
