#!/usr/bin/env bash
# Records 40 s of the built-in pilot playing in a window through SDL's disk audio driver (a run
# with gun, magnet and air-support items staged), twice: once as heard, once with the effects
# turned to 0 so the music (and ambience) is heard alone. tools/mixcheck.py then checks that the
# effects (the loudest 1 % of the 100 ms windows as heard) stand at least HEADROOM dB over the
# music's median.
#
# usage: tools/mixcheck.sh [BINARY] [HEADROOM_DB]
set -euo pipefail
bin=${1:-build/release/puka}
headroom=${2:-12}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
record() {  # NAME EXTRA-SEED-LINES: one session into $dir/NAME.raw
    printf 'prefs-set Mtutorial int 1\nprefs-set Mgun int 5\nprefs-set Mmagnet int 5\nprefs-set Msupport int 5\n%b' "$2" \
        > "$dir/$1.script"
    "$bin" --headless --data-dir "$dir/$1" --script "$dir/$1.script"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/$1.raw" xvfb-run -a "$bin" --autoplay --seed 3 --data-dir "$dir/$1" \
        --frames 2400 > /dev/null 2>&1
}
record mix ""
record music 'prefs-set VolEffects int 0\n'
python3 "$(dirname "$0")/mixcheck.py" "$dir/mix.raw" "$dir/music.raw" "$headroom"
