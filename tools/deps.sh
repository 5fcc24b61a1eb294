#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run, if any are missing.
# As root it installs them; otherwise it uses sudo (which may ask for a password), and where
# there is no sudo it says what to run as root and stops.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          libbox2d-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth python3 time
          xdg-utils  # xdg-open: the game's link buttons open the browser through it
          clang)     # make fuzz builds the fuzz targets with clang's libFuzzer
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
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
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
