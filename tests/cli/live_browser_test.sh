#!/usr/bin/env bash
# The live view in a real browser: Debian's chromium, headless, driven through the DevTools
# protocol by puppeteer-core (scripts/browser-deps.sh installs it into NODE_DIR), opens the view
# of a match slow enough to be watched, served to every address with a token and opened at
# another address of this machine than the one printed: a running game's board gains stones, a
# finished game reaches the report's standings, and the view without the token is refused. The
# screenshot is left in SHOT_DIR (default: the build's tests/cli) as live-view.png.
#
#   live_browser_test.sh QUINTOR_MATCH ENGINES_DIR NODE_DIR [SHOT_DIR]
set -euo pipefail
match="$1"
engines="$2"
node_dir="$3"
shots="${4:-$(pwd)}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

browser="$(command -v chromium || true)"
[ -n "$browser" ] || { echo "FAIL: chromium is missing (scripts/packages.txt)"; exit 1; }
bash "$here/../../scripts/browser-deps.sh" "$node_dir"

tmp="$(mktemp -d /tmp/quintor-live-XXXXXX)"
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
cd "$tmp"
# X thinks 200 ms a move, some 8 s a game; O answers at once.
"$match" --quiet --tc 200 -n 6 -j 2 --json games.jsonl --serve 0.0.0.0:0 --serve-token random \
    "line:$engines/line/test-spend" "line:$engines/line/test-chatty" >run.txt 2>run.err &
pid=$!
for _ in $(seq 300); do
    grep -q "live view at" run.err && break
    sleep 0.1
done
url="$(grep -o 'http://[^ ]*' run.err || true)"
[ -n "$url" ] || { echo "FAIL: no address printed"; cat run.err; exit 1; }
# The view is open to every address: open it at another of this machine's than 127.0.0.1.
url="${url/0.0.0.0/127.0.0.2}"
mkdir -p "$shots"
# Beside its node_modules, where an ES module finds its imports.
cp "$here/browser/live_view.mjs" "$node_dir/"
timeout 300 node "$node_dir/live_view.mjs" "$browser" \
    "$tmp/profile" "$url" "$shots/live-view.png" || { cat run.err; exit 1; }
wait "$pid" || { echo "FAIL: the match ended with status $?"; cat run.err; exit 1; }
pid=""
