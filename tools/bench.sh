#!/usr/bin/env bash
# Runs the benchmark programs and timed runs of the real binary, then prints one table.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
bin=$build/puka
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rows=()
row() { rows+=("$(printf '| %-34s | %14s | %-22s |' "$1" "$2" "$3")"); }

for b in "$build"/bench_*; do
    [ -x "$b" ] || continue
    "$b" --benchmark_format=json --benchmark_out="$tmp/$(basename "$b").json" --benchmark_out_format=json >/dev/null 2>&1 || true
done
bm() { python3 - "$tmp" "$1" <<'PY'
import json, sys, glob
for f in glob.glob(sys.argv[1] + "/bench_*.json"):
    for b in json.load(open(f)).get("benchmarks", []):
        if b["name"] == sys.argv[2]:
            print("%.1f" % b["real_time"]); sys.exit()
print("n/a")
PY
}
row "frame loop, 500 objects (µs)" "$(bm BM_FrameLoop500)" "-"
row "store: 60 sets + commit (µs)" "$(bm BM_Commit60Sets)" "median <= 1000"
row "scene load, 300 objects (µs)" "$(bm BM_SceneLoad300)" "-"

stat() { grep "^stats.$1 = " "$2" | sed 's/.* = //'; }
"$bin" --headless --autoplay --frames 36000 --stats --seed 1 --data-dir "$tmp/sim" > "$tmp/sim.txt" 2>/dev/null || true
row "simulated run (frames/s)" "$(stat fps "$tmp/sim.txt" | cut -d. -f1)" ">= 20000"
row "memory headless, peak RSS (MB)" "$(stat peak_rss_mb "$tmp/sim.txt")" "<= 80"
row "live objects, 10 min run (max)" "$(stat max_live_objects "$tmp/sim.txt")" "bounded"
"$bin" --headless --autoplay --render --frames 1800 --stats --seed 1 --data-dir "$tmp/ren" > "$tmp/ren.txt" 2>/dev/null || true
fps=$(stat fps "$tmp/ren.txt")
row "rendered frame, mean (ms)" "$(python3 -c "print('%.2f' % (1000/float('${fps:-0}' or 'inf')))" 2>/dev/null || echo n/a)" "median <= 3"

echo "| figure                             |          value | goal                   |"
echo "|------------------------------------|----------------|------------------------|"
printf '%s\n' "${rows[@]}"
