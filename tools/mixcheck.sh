#!/usr/bin/env bash
# Records 40 s of the built-in pilot playing in a window through SDL's disk audio driver (a run
# with gun, magnet and air-support items staged) and checks the mix with tools/mixcheck.py:
# no 100 ms of it may stand more than MARGIN dB over the music bed.
#
# usage: tools/mixcheck.sh [BINARY] [MARGIN_DB]
set -euo pipefail
bin=${1:-build/release/puka}
margin=${2:-8}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'prefs-set Mtutorial int 1\nprefs-set Mgun int 5\nprefs-set Mmagnet int 5\nprefs-set Msupport int 5\n' > "$dir/seed.script"
"$bin" --headless --data-dir "$dir/data" --script "$dir/seed.script"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/mix.raw" xvfb-run -a "$bin" --autoplay --seed 3 --data-dir "$dir/data" \
    --frames 2400 > /dev/null
python3 "$(dirname "$0")/mixcheck.py" "$dir/mix.raw" "$margin"
