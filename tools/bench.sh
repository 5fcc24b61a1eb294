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
num() { python3 -c "import sys; v=sys.argv[1]; print(('%.'+sys.argv[2]+'f') % float(v)) if v else print('n/a')" "${1:-}" "${2:-1}"; }

for b in "$build"/bench_*; do
    [ -x "$b" ] || continue
    "$b" --benchmark_format=json --benchmark_out="$tmp/$(basename "$b").json" --benchmark_out_format=json \
         --benchmark_repetitions=5 --benchmark_report_aggregates_only=true >/dev/null 2>&1 || true
done
bm() { python3 - "$tmp" "$1" <<'PY'
import json, sys, glob
for f in glob.glob(sys.argv[1] + "/bench_*.json"):
    for b in json.load(open(f)).get("benchmarks", []):
        if b["name"] == sys.argv[2] + "_median":
            print("%.1f" % b["real_time"]); sys.exit()
print("n/a")
PY
}

"$bin" --headless --autoplay --frames 36000 --stats --seed 1 --data-dir "$tmp/sim" > "$tmp/sim.txt" 2>/dev/null
row "simulated run, 10 min of game (frames/s)" "$(num "$(stat fps "$tmp/sim.txt")" 0)" ">= 20000"
"$bin" --headless --autoplay --render --frames 3600 --stats --seed 1 --data-dir "$tmp/ren" > "$tmp/ren.txt" 2>/dev/null
row "rendered frame 1280x720, median (ms)" "$(num "$(stat frame_ms_median "$tmp/ren.txt")" 2)" "<= 3"
row "rendered frame 1280x720, p99 (ms)" "$(num "$(stat frame_ms_p99 "$tmp/ren.txt")" 2)" "<= 6"
# Replays and the ghost side by side with both off, in one run: the same rendered session (a
# best run kept, so the ghost runs), three of each interleaved, the median of their medians.
printf 'prefs-set Mtutorial int 1\nprefs-set Mheart int 1\n' > "$tmp/stage.script"
printf '{"autoplayMissChance": 0.25}' > "$tmp/miss.json"
"$bin" --headless --data-dir "$tmp/best" --script "$tmp/stage.script" >/dev/null 2>&1
"$bin" --headless --autoplay --seed 4 --frames 2400 --settings "$tmp/miss.json" --data-dir "$tmp/best" >/dev/null 2>&1
printf 'prefs-set Ghost int 0\n' > "$tmp/noghost.script"
printf '{"recordReplays": false}' > "$tmp/norec.json"
for i in 1 2 3; do
    for mode in on off; do
        d="$tmp/rg-$mode-$i"; mkdir -p "$d/replays"
        cp "$tmp/best/replays/best.pukareplay" "$d/replays/" 2>/dev/null
        extra=()
        if [ "$mode" = off ]; then
            "$bin" --headless --data-dir "$d" --script "$tmp/noghost.script" >/dev/null 2>&1
            extra=(--settings "$tmp/norec.json")
        fi
        "$bin" --headless --autoplay --render --frames 3600 --stats --seed 1 --data-dir "$d" "${extra[@]}" \
            > "$tmp/rg-$mode-$i.txt" 2>/dev/null
    done
done
med() { for i in 1 2 3; do stat frame_ms_median "$tmp/rg-$1-$i.txt"; done | sort -n | sed -n 2p; }
on=$(med on); off=$(med off)
pct=$(python3 -c "import sys; a,b=sys.argv[1:]; print('%+.1f %%' % ((float(a)/float(b)-1)*100)) if a and b else print('n/a')" "$on" "$off")
row "rendered frame, replay and ghost on / off, median (ms)" "$(num "$on" 2) / $(num "$off" 2) ($pct)" "< +5 %"
row "menu frame, every panel present (µs)" "$(bm BM_MenuFrame)" "<= 100"
row "menu frame, drawn, picture unchanged (µs)" "$(bm BM_MenuFrameDrawn)" "<= 100"
row "run frame, no rendering (µs)" "$(bm BM_GameplayFrame)" "-"
row "store: frame committing 60 sets, median (µs)" "$(bm BM_Commit60Sets)" "<= 1000"
row "engine: frame of 500 objects (µs)" "$(bm BM_FrameLoop500)" "-"
row "engine: load of a 300-object scene (µs)" "$(bm BM_SceneLoad300)" "-"
row "memory headless, peak RSS (MB)" "$(num "$(stat peak_rss_mb "$tmp/sim.txt")")" "<= 80"

"$bin" --headless --autoplay --frames 216000 --stats --seed 2 --data-dir "$tmp/soak" > "$tmp/soak.txt" 2>/dev/null
r10=$(stat rss_mb_10min "$tmp/soak.txt"); r60=$(stat rss_mb_60min "$tmp/soak.txt")
row "RSS after 10 / 60 min of game (MB)" "$(num "$r10") / $(num "$r60")" "growth <= 2"
row "live objects after 10 / 60 min (max)" "$(stat live_objects_10min "$tmp/soak.txt") / $(stat live_objects_60min "$tmp/soak.txt") ($(stat max_live_objects "$tmp/soak.txt"))" "bounded"

if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --frames 1 --stats --data-dir "$tmp/start" > "$tmp/start.txt" 2>/dev/null
    row "start-up to first presented frame (ms)" "$(num "$(stat first_frame_ms "$tmp/start.txt")" 0)" "<= 250"
    # The game's own CPU (the X server's share is not the game's) over 20 s from the menu's first
    # frame (it appears, its pictures are rasterised), and idle: over the last 10 s of those.
    xvfb-run -a -s "-screen 0 1280x720x24" \
        "$bin" --scene Menu --frames 1200 --stats --data-dir "$tmp/idle" > "$tmp/idle.txt" 2>/dev/null
    row "memory windowed, peak RSS (MB)" "$(num "$(stat peak_rss_mb "$tmp/idle.txt")")" "<= 150"
    row "CPU, windowed menu, all 20 s (% core)" "$(num "$(stat cpu_percent "$tmp/idle.txt")")" "-"
    row "idle CPU, windowed menu, s 10-20 (% core)" "$(num "$(stat cpu_percent_settled "$tmp/idle.txt")")" "<= 15"
fi

# Columns padded by characters, not bytes ("µs" is two bytes).
printf '%s\n' "${rows[@]}" | python3 -c '
import sys
rows = [["figure", "value", "goal"]] + [l.rstrip("\n").split("\t") for l in sys.stdin if l.strip()]
w = [max(len(r[i]) for r in rows) for i in range(3)]
line = lambda r: "| %s | %s | %s |" % (r[0].ljust(w[0]), r[1].rjust(w[1]), r[2].ljust(w[2]))
print(line(rows[0])); print("|%s|%s|%s|" % ("-" * (w[0] + 2), "-" * (w[1] + 1) + ":", "-" * (w[2] + 2)))
for r in rows[1:]: print(line(r))
'
