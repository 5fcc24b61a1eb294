#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run, if any are missing.
# As root it installs them; otherwise it uses sudo (which may ask for a password), and where
# there is no sudo it says what to run as root and stops.
#   tools/deps.sh        the desktop build (make play, make test)
#   tools/deps.sh web    also the browser build's toolchain and libraries (make web, make test-web)
#   tools/deps.sh fuzz   also clang's fuzzing runtimes (make fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          libpixman-1-dev  # the software renderer's compositor
          libbox2d-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth python3 time
          xdg-utils  # xdg-open: the game's link buttons open the browser through it
          x11-utils xfonts-base  # tests watch the game's windows (xwininfo, xprop); the X11 message box draws with core fonts
          fonts-dejavu-core  # an install takes the game's text from Debian's fonts instead of a copy of its own
          dpkg-dev lintian   # make package reads the libraries' packages (dpkg-shlibdeps); installcheck runs lintian
          clang      # make fuzz builds the fuzz targets with clang's libFuzzer
          # puka-server: HTTP, signatures, PostgreSQL (its tests start a PostgreSQL of their own)
          libcpp-httplib-dev libsodium-dev libpqxx-dev postgresql)
target=${1:-desktop}
if [ "$target" = web ]; then
    # emscripten compiles, chromium plays the page in make test-web, tcl generates SQLite's
    # single-file source, dpkg-dev unpacks Debian source packages.
    packages+=(emscripten chromium tcl xz-utils)
    command -v npm >/dev/null || packages+=(npm)
fi
[ "$target" = fuzz ] && packages+=(libclang-rt-dev)
# apt-get, waiting while another package manager (an unattended upgrade, a second make) holds
# apt's locks, as long as apt itself would wait for dpkg's (its Lock::Timeout, given to it here):
# apt-get alone gives up at once. apt says every second who holds the lock; uniq keeps one line.
lock_timeout=${APT_LOCK_TIMEOUT:-600}  # s in all
apt_get() {
    local start=$SECONDS log rc left waiting=0
    log=$(mktemp)
    while :; do
        left=$((lock_timeout - (SECONDS - start)))
        rc=0
        if [ $waiting -eq 0 ]; then
            $sudo apt-get -o DPkg::Lock::Timeout="$((left > 0 ? left : 0))" "$@" 2>&1 | uniq | tee "$log" || rc=$?
        else
            # While waiting, a try that meets the lock again stays quiet.
            $sudo apt-get -o DPkg::Lock::Timeout="$((left > 0 ? left : 0))" "$@" > "$log" 2>&1 || rc=$?
            grep -q "Could not get lock" "$log" && [ $rc -ne 0 ] || uniq "$log"
        fi
        if [ $rc -eq 0 ] || ! grep -q "Could not get lock" "$log" || [ $((SECONDS - start)) -ge "$lock_timeout" ]; then
            [ $rc -ne 0 ] && [ $waiting -eq 1 ] && grep -q "Could not get lock" "$log" &&
                { uniq "$log"; echo "tools/deps.sh: apt's lock is still held after ${lock_timeout} s; giving up" >&2; }
            rm -f "$log"
            return $rc
        fi
        [ $waiting -eq 1 ] || echo "tools/deps.sh: another package manager holds apt's lock (above); waiting for it, up to ${lock_timeout} s in all"
        waiting=1
        sleep 5
    done
}
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo > /dev/null; then
            echo "Not root and no sudo here. As root, run:" >&2
            echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
            echo "then run make again." >&2
            exit 1
        fi
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -q
    apt_get install -y -q --no-install-recommends "${missing[@]}"
fi
[ "$target" = web ] || exit 0
# emscripten's compilers are not for the desktop compiler cache.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

# ---- The browser build: emscripten and the libraries, built from Debian's source packages ----
# Everything lives in build/web-deps: a private apt state (the system's lists stay as they are),
# the sources, emscripten's own config and cache (the packaged one is frozen), and an install
# prefix the game's web build links against. Each library is built once (a stamp file marks it).
root=$PWD/build/web-deps
aptdir=$root/apt prefix=$root/prefix srcdir=$root/src objdir=$root/obj
mkdir -p "$aptdir/lists/partial" "$aptdir/cache/archives/partial" "$aptdir/parts" "$prefix" "$srcdir" "$objdir" "$root/em"

# Emscripten: its own config, with a writable cache seeded from the packaged (prebuilt) one.
emconfig=$root/em/config
if [ ! -f "$root/em/cache/.seeded" ]; then
    rm -rf "$root/em/cache"
    cp -r /usr/share/emscripten/cache "$root/em/cache"
    rm -f "$root/em/cache/cache.lock"
    touch "$root/em/cache/.seeded"
fi
cat > "$emconfig" <<CFG
EMSCRIPTEN_ROOT = '/usr/share/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '$(command -v node)'
CACHE = '$root/em/cache'
FROZEN_CACHE = False
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
CFG
# emscripten's JavaScript tools need Debian's node modules (acorn), which a node from elsewhere
# does not look for by itself.
cat > "$root/env.sh" <<ENV
export EM_CONFIG='$emconfig' EM_CACHE='$root/em/cache' PUKA_WEB_PREFIX='$prefix'
export NODE_PATH=/usr/share/nodejs\${NODE_PATH:+:\$NODE_PATH}
ENV
export EM_CONFIG=$emconfig EM_CACHE=$root/em/cache

# The deb-src line for the same mirror and suite as the system's first Debian entry.
debsrc_line() {
    local uri suite
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
        suite=$(awk '/^Suites:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    else
        read -r uri suite < <(awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i !~ /^\[/) {print $i, $(i+1); exit}}' /etc/apt/sources.list)
    fi
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main"
}
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype box2d sqlite3)
aptopts=(-o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache" -o "Dir::Etc::SourceList=$aptdir/sources.list"
         -o "Dir::Etc::SourceParts=$aptdir/parts" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
fetch_sources() {
    local need=0 p
    for p in "${sources[@]}"; do [ -f "$srcdir/.$p" ] || need=1; done
    [ $need -eq 0 ] && return
    debsrc_line > "$aptdir/sources.list"
    apt-get "${aptopts[@]}" update -q
    for p in "${sources[@]}"; do
        [ -f "$srcdir/.$p" ] && continue
        (cd "$srcdir" && apt-get "${aptopts[@]}" source -q "$p" > "$objdir/source-$p.log" 2>&1) ||
            { cat "$objdir/source-$p.log"; exit 1; }
        touch "$srcdir/.$p"
    done
}
src_of() { find "$srcdir" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
jobs=${JOBS:-$(nproc)}

# One CMake library: emcmake, build, install into the prefix.
cmake_lib() {
    local name=$1 dir=$2; shift 2
    [ -f "$prefix/.$name" ] && return
    echo "web-deps: building $name"
    rm -rf "$objdir/$name"
    emcmake cmake -S "$dir" -B "$objdir/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" > "$objdir/$name.log" 2>&1 &&
        cmake --build "$objdir/$name" -j "$jobs" >> "$objdir/$name.log" 2>&1 &&
        cmake --install "$objdir/$name" >> "$objdir/$name.log" 2>&1 || { tail -40 "$objdir/$name.log"; exit 1; }
    touch "$prefix/.$name"
}

# SQLite: its one-file source is generated from the source tree (needs tclsh), then compiled.
sqlite_lib() {
    [ -f "$prefix/.sqlite3" ] && return
    echo "web-deps: building sqlite3"
    local dir=$objdir/sqlite3
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && "$(src_of sqlite3)/configure" --disable-tcl > ../sqlite3.log 2>&1 && make sqlite3.c >> ../sqlite3.log 2>&1) ||
        { tail -40 "$objdir/sqlite3.log"; exit 1; }
    # One thread, no extensions to load, and a rollback journal: WAL needs shared memory that the
    # browser's in-memory files do not offer (the store logs the journal mode it got).
    emcc -O2 -c "$dir/sqlite3.c" -o "$dir/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_OMIT_WAL >> "$objdir/sqlite3.log" 2>&1 || { tail -40 "$objdir/sqlite3.log"; exit 1; }
    mkdir -p "$prefix/lib" "$prefix/include"
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite3.o"
    cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$prefix/include/"
    touch "$prefix/.sqlite3"
}

# nlohmann-json is headers only: the ones Debian installed serve as they are.
json_headers() {
    mkdir -p "$prefix/include"
    [ -d "$prefix/include/nlohmann" ] || cp -r /usr/include/nlohmann "$prefix/include/"
}

# Builds that do not need each other run side by side (configuring for emscripten is slow and
# mostly one core); each failure stops the whole.
together() {
    local pids=() pid failed=0
    for step in "$@"; do
        (eval "$step") &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    [ $failed -eq 0 ] || { echo "web-deps: a library failed to build (logs in $objdir)"; exit 1; }
}
sdl2='cmake_lib sdl2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF'
freetype='cmake_lib freetype "$(src_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON'
box2d='cmake_lib box2d "$(src_of box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF'
image='cmake_lib sdl2-image "$(src_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF'
ttf='cmake_lib sdl2-ttf "$(src_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF'
mixer='cmake_lib sdl2-mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON'

fetch_sources
json_headers
together "$sdl2" "$freetype" "$box2d" sqlite_lib
together "$image" "$ttf" "$mixer"
