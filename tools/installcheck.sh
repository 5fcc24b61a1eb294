#!/usr/bin/env bash
# Installs the release build into a temporary prefix, checks what a desktop needs is there
# (and that the metainfo validates where appstreamcli exists), then starts the installed game
# from an unrelated folder with no hint where its assets are and checks it reaches the menu.
# Last it builds the .deb and checks it as a Debian maintainer would: lintian shows no error
# or warning, the game is in /usr/games, and the fonts come from Debian's package.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "installcheck: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
app=io.github.puka.Puka
cmake --install build/release --prefix "$prefix" > /dev/null
for f in games/puka share/puka/scenes/Menu.json share/puka/icons/puka.svg share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/icons/hicolor/scalable/apps/puka.svg \
         share/icons/hicolor/48x48/apps/puka.png share/icons/hicolor/256x256/apps/puka.png \
         share/man/man6/puka.6.gz share/doc/puka/copyright share/doc/puka/changelog.gz \
         bin/puka-server lib/systemd/system/puka-server.service share/man/man8/puka-server.8.gz \
         share/doc/puka-server/copyright; do
    [ -s "$prefix/$f" ] || fail "$f is missing"
done
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" > /dev/null
fi

# The desktop entry starts the installed binary, names the window class the game's windows
# carry, and speaks Indonesian too.
entry="$prefix/share/applications/$app.desktop"
grep -qx "Exec=$prefix/games/puka" "$entry" || fail "the desktop entry does not start $prefix/games/puka: $(grep ^Exec "$entry")"
grep -qx "StartupWMClass=$app" "$entry" || fail "the desktop entry names no window class $app"
for key in 'Name\[id\]' 'Comment\[id\]'; do grep -q "^$key=." "$entry" || fail "the desktop entry has no $key"; done

# Each manual page renders without a warning and names every option its program's --help lists.
manpage() {  # PAGE PROGRAM
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -l "$1" 2>&1 > "$work/man.txt") || fail "man cannot render $1"
    [ -z "$warnings" ] || fail "$(basename "$1") renders with warnings: $warnings"
    for opt in $("$2" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$opt" "$work/man.txt" || fail "$(basename "$1") does not describe $opt"
    done
}
manpage "$prefix/share/man/man6/puka.6.gz" "$prefix/games/puka"
manpage "$prefix/share/man/man8/puka-server.8.gz" "$prefix/bin/puka-server"

mkdir -p "$work/elsewhere"
menu() {  # BINARY DATA PNG: the menu after 40 frames, the same every time
    printf 'frames 10\nload Menu\nframes 30\nprint scene\nscreenshot %s\n' "$3" > "$work/menu.script"
    (cd "$work/elsewhere" && env -u PUKA_ASSETS SDL_PREFERRED_LOCALES=en "$1" --headless --seed 1 \
        --clock 2026-03-01T09:00:00 --data-dir "$2" --script "$work/menu.script")
}
out=$(menu "$prefix/games/puka" "$work/data" "$work/menu.png")
echo "$out" | grep -qx "scene = Menu" || fail "the installed game did not show the menu: $out"
grep -q "assets from $prefix/share/puka" "$work/data/puka.log" || fail "the installed game did not use its installed assets"
[ "$(stat -c %s "$work/menu.png")" -gt 10000 ] || fail "the menu screenshot is empty"
# Every text drawn as in the build tree, whichever copy of the fonts the install reads.
menu "$PWD/build/release/puka" "$work/tree-data" "$work/tree-menu.png" > /dev/null
cmp -s "$work/menu.png" "$work/tree-menu.png" || fail "the installed game draws its menu unlike the build tree (its fonts?)"
"$prefix/games/puka" --version
grep -q "^ExecStart=$prefix/bin/puka-server " "$prefix/lib/systemd/system/puka-server.service" ||
    fail "the board's unit does not start the installed puka-server"

# ---- the Debian package ----
command -v lintian > /dev/null || fail "lintian is not installed (tools/deps.sh installs it)"
(cd build/release && cpack -G DEB -B "$work/deb" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/deb/puka_*.deb)
server_deb=$(ls "$work"/deb/puka-server_*.deb)
dpkg-deb -f "$server_deb" Depends | grep -q "puka (= " || fail "puka-server does not depend on the game's package"
dpkg-deb -c "$server_deb" | awk '{ print $6 }' > "$work/server-contents"
grep -qx './usr/bin/puka-server' "$work/server-contents" || fail "puka-server has no /usr/bin/puka-server"
! grep -q '^./usr/games/\|^./usr/share/puka/' "$work/server-contents" || fail "puka-server carries the game's files"
dpkg-deb -c "$deb" | awk '{ print $6 }' > "$work/contents"
grep -qx './usr/games/puka' "$work/contents" || fail "the package has no /usr/games/puka"
! grep -q '^./usr/bin/' "$work/contents" || fail "the package still installs into /usr/bin"
field() { dpkg-deb -f "$deb" "$1"; }
field Maintainer | grep -qv '@localhost' || fail "the maintainer is at localhost: $(field Maintainer)"
field Recommends | grep -q 'xdg-utils' && field Recommends | grep -q 'libnotify-bin' ||
    fail "the package does not recommend xdg-utils and libnotify-bin: $(field Recommends)"
if grep -q '^PUKA_SYSTEM_FONTS:BOOL=ON' build/release/CMakeCache.txt; then
    ! grep -q '\.ttf$' "$work/contents" || fail "the package ships a copy of the fonts: $(grep '\.ttf$' "$work/contents")"
    field Depends | grep -q 'fonts-dejavu-core' || fail "the package does not depend on fonts-dejavu-core: $(field Depends)"
fi
# lintian's own warning about running as root is no finding.
findings=$(lintian --tag-display-limit 0 "$deb" "$server_deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "lintian $(lintian --version | awk '{ print $2 }') on $(basename "$deb") and $(basename "$server_deb"):"
echo "${findings:-  (nothing to report)}"
! echo "$findings" | grep -q '^[EW]: ' || fail "lintian reports errors or warnings"
echo "installcheck: installed into a temporary prefix, showed the menu from another folder, and the .deb passes lintian"
