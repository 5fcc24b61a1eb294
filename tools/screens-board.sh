#!/usr/bin/env bash
# The leaderboard screen of an online board (docs/screens/42-online-board.png): a puka-server on
# a free loopback port with a SQLite board in a temporary folder, real runs of a few autoplay
# sessions submitted under players' names, then the screen as one of them sees it.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release
tmp=$(mktemp -d)
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
"$bin/puka-server" --listen 127.0.0.1:0 --db "$tmp/board.sqlite" --workers 4 > "$tmp/server.out" 2> "$tmp/server.err" &
server=$!
for _ in $(seq 100); do grep -q listening "$tmp/server.out" && break; sleep 0.1; done
url="http://$(grep -o '127\.0\.0\.1:[0-9]*' "$tmp/server.out")"
printf '{"autoplayMissChance": %s, "leaderboardUrl": "%s"}\n' 0.25 "$url" > "$tmp/play.json"
printf '{"leaderboardUrl": "%s"}\n' "$url" > "$tmp/view.json"
# One player a seed; the first is the one looking at the board.
names=("Puka fan" "Miko" "Tomcat Tara" "Whiskers" "Lumi" "Ode" "Kiki")
seeds=(3 5 8 13 21 34 55)
for i in "${!names[@]}"; do
    d="$tmp/p$i"
    mkdir -p "$d"
    printf 'prefs-set Mtutorial int 1\nprefs-set Mheart int 2\n' > "$tmp/stage.script"
    "$bin/puka" --headless --data-dir "$d" --script "$tmp/stage.script" > /dev/null
    "$bin/puka" --headless --autoplay --seed "${seeds[$i]}" --frames 5400 --data-dir "$d" --settings "$tmp/play.json" > /dev/null
    [ -f "$d/replays/best.pukareplay" ] || continue
    "$bin/puka" --submit "$d/replays/best.pukareplay" --server "$url" --data-dir "$d" --name "${names[$i]}" | grep status
done
cat > "$tmp/view.script" <<'SCRIPT'
load Menu
seconds 2.2
try tap DailyRewardsInterface.buttonCloseWindow
press showLeaderboard
wait board 20
frames 20
screenshot docs/screens/42-online-board.png
SCRIPT
"$bin/puka" --headless --seed 7 --clock 2026-03-01T09:00:00 --data-dir "$tmp/p0" --settings "$tmp/view.json" \
    --script "$tmp/view.script"
