#!/usr/bin/env bash
# make test-web: serves build/web on a loopback port and plays it in Debian's chromium, headless,
# through playwright-core from npm (pinned in tests/web; it never downloads a browser).
# The figures (start, bytes, frame rates) go to build/web-test/figures.txt; screenshots only when
# asked: PUKA_SCREENS=DIR (make web-screens writes docs/screens/web-*.png).
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build/web/index.html ] || { echo "test-web: no build/web/index.html (make web builds it)"; exit 1; }
chromium=$(command -v chromium) || { echo "test-web: chromium is not installed (tools/deps.sh web installs it)"; exit 1; }
work=build/web-test
mkdir -p "$work"
if ! cmp -s tests/web/package-lock.json "$work/package-lock.json" || [ ! -d "$work/node_modules/playwright-core" ]; then
    cp tests/web/package.json tests/web/package-lock.json "$work/"
    (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
python3 tools/web/serve.py build/web 0 > "$work/server.txt" 2> "$work/server.log" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$work/server.txt" ] && break; sleep 0.1; done
url=$(head -1 "$work/server.txt")
[ -n "$url" ] || { echo "test-web: the loopback server did not start"; cat "$work/server.log"; exit 1; }
: > "$work/figures.txt"
# The committed screenshots stay as they are unless asked for.
screens_before=$(stat -c '%n %Y %s' docs/screens/web-*.png 2>/dev/null || true)
# One file at a time: each starts its own browser, and they measure frame rates.
PUKA_URL=$url PUKA_CHROMIUM=$chromium PUKA_FIGURES=$PWD/$work/figures.txt NODE_PATH=$PWD/$work/node_modules \
    node --test --test-concurrency=1 --test-reporter=spec tests/web/*.test.cjs
if [ -z "${PUKA_SCREENS:-}" ] && [ "$(stat -c '%n %Y %s' docs/screens/web-*.png 2>/dev/null || true)" != "$screens_before" ]; then
    echo "test-web: docs/screens/web-*.png were written without PUKA_SCREENS (make web-screens writes them)"
    exit 1
fi
