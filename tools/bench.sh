#!/usr/bin/env bash
# Runs the benchmark programs and timed runs of the real binary, then prints one table:
# each row a figure with its goal. Usage: tools/bench.sh [BUILD_DIR] (after a release build;
# BUILD_DIR defaults to build/release).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bin=$build/puka
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rows=()
row() { rows+=("$1"$'\t'"$2"$'\t'"$3"); }
stat() { grep "^stats.$1 = " "$2" 2>/dev/null | sed 's/.* = //' | head -1; }
# A stats figure times a factor (ms to µs, a share to %), empty when the figure is missing.
scaled() { python3 -c "import sys; v=sys.argv[1]; print(float(v) * float(sys.argv[2]) if v else '')" "${1:-}" "$2"; }
num() { python3 -c "import sys; v=sys.argv[1]; print(('%.'+sys.argv[2]+'f') % float(v)) if v else print('n/a')" "${1:-}" "${2:-1}"; }

row "machine load at the start (1-min average; cores)" "$(cut -d' ' -f1 /proc/loadavg) ($(nproc))" "-"
for b in "$build"/bench_*; do
    [ -x "$b" ] || continue
    "$b" --benchmark_format=json --benchmark_out="$tmp/$(basename "$b").json" --benchmark_out_format=json \
         --benchmark_repetitions=5 --benchmark_report_aggregates_only=true >/dev/null 2>&1 || true
done
bm() { python3 - "$tmp" "$1" <<'PY'
import json, sys, glob
for f in glob.glob(sys.argv[1] + "/bench_*.json"):
    for b in json.load(open(f)).get("benchmarks", []):
        # A benchmark with a fixed iteration count runs as "NAME/iterations:N".
        run = b.get("run_name", "").split("/iterations:")[0]
        if b["name"] == sys.argv[2] + "_median" or (b.get("aggregate_name") == "median" and run == sys.argv[2]):
            print("%.1f" % b["real_time"]); sys.exit()
print("n/a")
PY
}

# The calibration unit: the time of a fixed piece of Python on this machine, taken just before
# and after the simulated run, so a rate times it is comparable between quiet and busy machines.
calib() { python3 -c 'import time; t=time.perf_counter(); sum(range(30_000_000)); print(time.perf_counter()-t)'; }
c0=$(calib)
"$bin" --headless --autoplay --frames 36000 --stats --seed 1 --data-dir "$tmp/sim" > "$tmp/sim.txt" 2>/dev/null
c1=$(calib)
row "simulated run, 10 min of game, with the pilot (frames/s)" "$(num "$(stat fps "$tmp/sim.txt")" 0)" ">= 20000"
row "simulated run per calibration unit (frames/s x s of python sum(range(30e6)))" \
    "$(python3 -c "import sys; f,a,b=sys.argv[1:]; print('%.0f (unit %.2f s)' % (float(f)*(float(a)+float(b))/2, (float(a)+float(b))/2)) if f else print('n/a')" "$(stat fps "$tmp/sim.txt")" "$c0" "$c1")" ">= 16000"
row "simulated run, the game's own frames/s (pilot's share of the time)" \
    "$(num "$(stat game_fps "$tmp/sim.txt")" 0) ($(num "$(scaled "$(stat pilot_share "$tmp/sim.txt")" 100)" 0) %)" ">= 56000"
row "run frame, moving, no rendering, median (µs)" "$(bm BM_GameplayFrame)" "-"
row "run frame, moving, headless run, median / p99 (µs)" \
    "$(num "$(scaled "$(stat play_frame_ms_median "$tmp/sim.txt")" 1000)" 0) / $(num "$(scaled "$(stat play_frame_ms_p99 "$tmp/sim.txt")" 1000)" 0)" "-"
# Off screen, beside the floor program drawing its frame into the same kind of surface; rounds
# interleave, each figure the median of the rounds'.
floor=$build/puka_floor
hrounds=${BENCH_ROUNDS:-3}
for r in $(seq "$hrounds"); do
    [ -x "$floor" ] && "$floor" --headless --frames 3600 > "$tmp/hfloor$r.txt" 2>/dev/null
    "$bin" --headless --autoplay --render --frames 3600 --stats --seed 1 --data-dir "$tmp/ren$r" > "$tmp/ren$r.txt" 2>/dev/null
done
medof() { local key=$1; shift; for f in "$@"; do stat "$key" "$f"; done | sort -n | awk '{v[NR]=$1} END {if (NR) print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
times() { python3 -c "import sys; a,b=sys.argv[1],sys.argv[2]; print('%.2f x' % (float(a)/float(b)) if a and b and float(b) else 'n/a')" "${1:-}" "${2:-}"; }
rm_=$(medof frame_ms_median "$tmp"/ren?.txt); rp=$(medof frame_ms_p99 "$tmp"/ren?.txt); hf=$(medof frame_ms_median "$tmp"/hfloor?.txt)
row "floor off screen: clear + 1280x720 copy, no present (ms a frame)" "$(num "$hf" 3)" "-"
row "rendered frame 1280x720 off screen, no present, median (ms; x floor)" "$(num "$rm_" 2) ($(times "$rm_" "$hf"))" "<= 3"
row "rendered frame 1280x720 off screen, no present, p99 (ms; x its median)" "$(num "$rp" 2) ($(times "$rp" "$rm_"))" "<= 6"
# Replays and the ghost side by side, in one run: the same rendered session (a best run kept, so
# the ghost runs) with both on and with both off, the same with only the ghost off (its runs are
# recorded), and the first run of that one played again from its recording. Each mode plays once
# per round, the modes taking turns, so the machine's load weighs on all alike; a figure is the
# median of the rounds' medians.
printf 'prefs-set Mtutorial int 1\nprefs-set Mheart int 1\n' > "$tmp/stage.script"
printf '{"autoplayMissChance": 0.25}' > "$tmp/miss.json"
"$bin" --headless --data-dir "$tmp/best" --script "$tmp/stage.script" >/dev/null 2>&1
"$bin" --headless --autoplay --seed 4 --frames 2400 --settings "$tmp/miss.json" --data-dir "$tmp/best" >/dev/null 2>&1
# Every mode's data folder is set up by the same kind of session, so they differ only in the switch.
# The tutorial done, as for the best run: a first run would be the tutorial's course, not a race.
printf 'prefs-set Mtutorial int 1\nprefs-set Ghost int 1\n' > "$tmp/ghost-on.script"
printf 'prefs-set Mtutorial int 1\nprefs-set Ghost int 0\n' > "$tmp/ghost-off.script"
printf '{"recordReplays": false}' > "$tmp/norec.json"
reps=${BENCH_REPLAY_ROUNDS:-5}
for i in $(seq "$reps"); do
    for mode in on off live; do
        d="$tmp/rg-$mode-$i"; mkdir -p "$d/replays"
        cp "$tmp/best/replays/best.pukareplay" "$d/replays/" 2>/dev/null
        extra=()
        "$bin" --headless --data-dir "$d" --script "$tmp/ghost-$([ "$mode" = on ] && echo on || echo off).script" >/dev/null 2>&1
        [ "$mode" = off ] && extra=(--settings "$tmp/norec.json")
        "$bin" --headless --autoplay --render --frames 3600 --stats --seed 1 --data-dir "$d" "${extra[@]}" \
            > "$tmp/rg-$mode-$i.txt" 2>/dev/null
    done
    first=$(ls "$tmp/rg-live-$i/replays/"run-*.pukareplay 2>/dev/null | head -1)
    [ -n "$first" ] && "$bin" --replay "$first" --headless --render --stats > "$tmp/rg-replay-$i.txt" 2>/dev/null
done
med() { for i in $(seq "$reps"); do stat "$2" "$tmp/rg-$1-$i.txt"; done | sort -n | awk '{v[NR]=$1} END {if (NR) print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
pct() { python3 -c "import sys; a,b=sys.argv[1:]; print('%+.1f %%' % ((float(a)/float(b)-1)*100)) if a and b else print('n/a')" "$1" "$2"; }
on=$(med on frame_ms_median); off=$(med off frame_ms_median)
row "rendered frame, replay recording and ghost on / off, median of $reps rounds (ms)" "$(num "$on" 2) / $(num "$off" 2) ($(pct "$on" "$off"))" "< +5 %"
on=$(med on play_frame_ms_median); off=$(med off play_frame_ms_median); noghost=$(med live play_frame_ms_median)
row "rendered run frame (moving), recording and ghost on / off (ms)" "$(num "$on" 2) / $(num "$off" 2) ($(pct "$on" "$off"))" "< +5 %"
row "rendered run frame (moving), ghost on / off, both recorded (ms)" "$(num "$on" 2) / $(num "$noghost" 2) ($(pct "$on" "$noghost"))" "< +5 %"
replay=$(med replay play_frame_ms_median)
row "rendered run frame (moving), replay played / the live run (ms)" "$(num "$replay" 2) / $(num "$noghost" 2) ($(pct "$replay" "$noghost"))" "< +5 %"
row "replay seek in a 10-min run, from its end back to 9/10 (ms)" "$(bm BM_ReplaySeekTenMinutes)" "<= 100"
row "machine load while the replay rows ran (1-min average; cores)" "$(cut -d' ' -f1 /proc/loadavg) ($(nproc))" "-"
# SDL's software blitters against pixman, each operation's contenders run one after the other
# in one program: the ratio is SDL's time over pixman's (above 1: pixman is faster).
over() { python3 -c "import sys; a,b=sys.argv[1:]; print('%s / %s (%.2f x)' % (a, b, float(a)/float(b))) if a != 'n/a' and b != 'n/a' else print('n/a')" "$1" "$2"; }
row "blend a 1024x256 soft-edged picture, SDL ARGB / pixman (µs; ratio)" "$(over "$(bm BM_BlendSdlArgb)" "$(bm BM_BlendPixman)")" "pixman >= 1.5 x"
row "... SDL ABGR (the rasters' own format, before) / pixman (µs; ratio)" "$(over "$(bm BM_BlendSdlAbgr)" "$(bm BM_BlendPixman)")" "-"
row "copy an opaque 1024x256 span, SDL ARGB -> XRGB / pixman (µs; ratio)" "$(over "$(bm BM_CopySdlArgb)" "$(bm BM_CopyPixman)")" "pixman >= 1.5 x"
row "... SDL XRGB -> XRGB (a plain copy) / pixman (µs; ratio)" "$(over "$(bm BM_CopySdlRgb)" "$(bm BM_CopyPixman)")" "-"
row "fill 1280x720 translucent, SDL strip texture / pixman (µs; ratio)" "$(over "$(bm BM_FillSdlStrip)" "$(bm BM_FillPixman)")" "pixman >= 1.5 x"
row "... SDL's own translucent fill / pixman (µs; ratio)" "$(over "$(bm BM_FillSdl)" "$(bm BM_FillPixman)")" "-"
row "menu frame, every panel present (µs)" "$(bm BM_MenuFrame)" "<= 100"
# The menu moves (drifting clouds, an idling cat): what an idle window costs is the idle CPU row.
row "menu frame, drawn, every panel shown, clouds drifting (µs)" "$(bm BM_MenuFrameDrawn)" "-"
row "store: frame committing 60 sets, median (µs)" "$(bm BM_Commit60Sets)" "<= 1000"
row "store: an action's commit (3 keys), as a frame / synced, median (µs)" \
    "$(bm BM_ActionCommit/0) / $(bm BM_ActionCommit/1)" "synced <= 20000"
row "engine: frame of 500 objects (µs)" "$(bm BM_FrameLoop500)" "-"
row "engine: load of a 300-object scene (µs)" "$(bm BM_SceneLoad300)" "-"
row "memory headless, peak RSS (MB)" "$(num "$(stat peak_rss_mb "$tmp/sim.txt")")" "<= 80"

"$bin" --headless --autoplay --frames 216000 --stats --seed 2 --data-dir "$tmp/soak" > "$tmp/soak.txt" 2>/dev/null
r10=$(stat rss_mb_10min "$tmp/soak.txt"); r60=$(stat rss_mb_60min "$tmp/soak.txt")
row "RSS after 10 / 60 min of game (MB; growth)" "$(num "$r10") / $(num "$r60") ($(python3 -c "import sys; a,b=sys.argv[1:]; print('%+.1f' % (float(b)-float(a))) if a and b else print('n/a')" "$r10" "$r60"))" "growth <= 2"
row "live objects after 10 / 60 min (max)" "$(stat live_objects_10min "$tmp/soak.txt") / $(stat live_objects_60min "$tmp/soak.txt") ($(stat max_live_objects "$tmp/soak.txt"))" "bounded"

if command -v xvfb-run >/dev/null && [ -x "$floor" ]; then
    # Windowed figures: the floor program and the game take turns in the same run, so the load
    # of the machine weighs on both alike; each figure is the median of its rounds.
    rounds=${BENCH_ROUNDS:-3}
    xvfb() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }
    # Wall-clock time just before the program is exec'd, so start-up counts from exec (not main).
    fromexec() { local out=$1; shift; xvfb bash -c 'date +%s%3N > "$0.t0"; exec "$@"' "$out" "$@" > "$out" 2>/dev/null; }
    startup() { python3 -c "import sys; a=open(sys.argv[1]+'.t0').read(); print(float(sys.argv[2]) - float(a))" "$1" "$(stat first_picture_unix_ms "$1")" 2>/dev/null; }
    printf 'prefs-set Mtutorial int 1\n' > "$tmp/seed.script"
    for r in $(seq "$rounds"); do
        fromexec "$tmp/floor$r.txt" "$floor" --frames 1800
        "$bin" --headless --data-dir "$tmp/play$r" --script "$tmp/seed.script" >/dev/null 2>&1
        # Played by the pilot for 40 s in a window: menu, start, then normal runs.
        fromexec "$tmp/play$r.txt" "$bin" --autoplay --frames 2400 --stats --seed "$r" --data-dir "$tmp/play$r"
        fromexec "$tmp/start$r.txt" "$bin" --frames 30 --stats --data-dir "$tmp/start$r"
        echo "$(startup "$tmp/floor$r.txt")" >> "$tmp/floor_start"
        echo "$(startup "$tmp/start$r.txt")" >> "$tmp/game_start"
        # The game's own CPU (the X server's share is not the game's) over 20 s from the menu's
        # first frame (it appears, its pictures are rasterised), and idle: over the last 10 s.
        xvfb "$bin" --scene Menu --frames 1200 --stats --data-dir "$tmp/idle$r" > "$tmp/idle$r.txt" 2>/dev/null
    done
    med() { python3 - "$@" <<'PY'
import re, statistics, sys
key, files = sys.argv[1], sys.argv[2:]
vals = []
for f in files:
    for line in open(f):
        m = re.match(r"stats\.%s = (\S+)" % re.escape(key), line)
        if m: vals.append(float(m.group(1)))
print(statistics.median(vals) if vals else "")
PY
}
    medlines() { python3 -c "import statistics,sys; v=[float(l) for l in open(sys.argv[1]) if l.strip()]; print(statistics.median(v) if v else '')" "$1"; }
    ratio() { python3 -c "import sys; a,b=sys.argv[1],sys.argv[2]; print('%.2f' % (float(a)/float(b)) if a and b and float(b) else 'n/a')" "$1" "$2"; }
    ff=$(med frame_ms_median "$tmp"/floor?.txt); fc=$(med play_cpu_percent "$tmp"/floor?.txt)
    gf=$(med play_frame_ms_median "$tmp"/play?.txt); gc=$(med play_cpu_percent "$tmp"/play?.txt)
    fr=$(python3 -c "import statistics,sys; print(statistics.median(float(a) for a in sys.argv[1:]))" \
         $(for f in "$tmp"/play?.txt; do python3 -c "import sys; print(float(sys.argv[1])/float(sys.argv[2]))" "$(stat frames "$f")" "$(stat wall_seconds "$f")"; done) 2>/dev/null)
    row "floor: clear + 1280x720 copy + present, paced 60 Hz (ms a frame)" "$(num "$ff" 2)" "-"
    row "floor: CPU (% core) / peak RSS (MB)" "$(num "$fc") / $(num "$(med peak_rss_mb "$tmp"/floor?.txt)")" "-"
    row "windowed run frame, paced, presented (ms; x floor)" "$(num "$gf" 2) ($(ratio "$gf" "$ff") x)" "<= 1.5 x floor"
    gp=$(med play_frame_ms_p99 "$tmp"/play?.txt)
    row "windowed run frame, p99 (ms; x its median)" "$(num "$gp" 2) ($(ratio "$gp" "$gf") x)" "<= 2 x median"
    row "CPU while playing, windowed (% core; x floor)" "$(num "$gc") ($(ratio "$gc" "$fc") x)" "<= 2 x floor"
    row "peak RSS while playing, windowed (MB)" "$(num "$(med peak_rss_mb "$tmp"/play?.txt)")" "<= 90"
    row "frames a second, windowed session" "$(num "$fr")" "60"
    gs=$(medlines "$tmp/game_start"); fs=$(medlines "$tmp/floor_start")
    row "start-up, exec to first picture on screen (ms; floor; x floor)" "$(num "$gs" 0) ($(num "$fs" 0); $(ratio "$gs" "$fs") x)" "<= 120"
    row "memory windowed menu, peak RSS (MB)" "$(num "$(med peak_rss_mb "$tmp"/idle?.txt)")" "<= 150"
    row "CPU, windowed menu, all 20 s (% core)" "$(num "$(med cpu_percent "$tmp"/idle?.txt)")" "-"
    ic=$(med cpu_percent_settled "$tmp"/idle?.txt)
    row "idle CPU, windowed menu, s 10-20 (% core; x floor)" "$(num "$ic") ($(ratio "$ic" "$fc") x)" "<= 1 x floor"
fi
row "machine load (1-min average at the end; cores)" "$(cut -d' ' -f1 /proc/loadavg) ($(nproc))" "-"

# Columns padded by characters, not bytes ("µs" is two bytes).
printf '%s\n' "${rows[@]}" | python3 -c '
import sys
rows = [["figure", "value", "goal"]] + [l.rstrip("\n").split("\t") for l in sys.stdin if l.strip()]
w = [max(len(r[i]) for r in rows) for i in range(3)]
line = lambda r: "| %s | %s | %s |" % (r[0].ljust(w[0]), r[1].rjust(w[1]), r[2].ljust(w[2]))
print(line(rows[0])); print("|%s|%s|%s|" % ("-" * (w[0] + 2), "-" * (w[1] + 1) + ":", "-" * (w[2] + 2)))
for r in rows[1:]: print(line(r))
'
