#!/usr/bin/env bash
# Runs the real program on a virtual X server of its own (tests/app/window_test.sh) with the xcb
# platform: its window comes up at the dialog's size, Esc asks to leave, Enter answers "Ano" (the
# default button), the program ends with status 0 and writes nothing to standard error. Without a
# settings file it has written the 20 remembered-name values; given one (a damaged file), it has
# left it byte for byte. On failure it prints what the program wrote to standard error.
# Usage: xvfb_run_test.sh <path of quintor> [<settings file>]. Exit status 77 (skipped) when a
# tool is missing.
set -euo pipefail
exe="$1"
store="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/window_test.sh"

window_test xwininfo xdotool
conf="$work/config/Afx/quintor.conf"
if [ -n "$store" ]; then
    mkdir -p "$(dirname "$conf")"
    cp "$store" "$conf"
fi

"$exe" 2>"$work/stderr" &
pid=$!

# Waits up to 60 s (a loaded machine can take many seconds to bring up a window) for a viewable
# top-level window titled $1; prints its id.
wait_window() {
    local id
    for _ in $(seq 600); do
        id="$(xwininfo -root -tree | awk -v t="\"$1\":" '$2 == t { print $1; exit }')"
        if [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

main="$(wait_window Quintor)" || fail "no window \"Quintor\""
geometry="$(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
[ "$geometry" = 521x330 ] || fail "window is $geometry, not 521x330"

xdotool windowfocus --sync "$main"
xdotool key Escape
wait_window quintor >/dev/null || fail "no window \"quintor\" after Esc"
xdotool key Return

status=""
for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
        status=0
        wait "$pid" || status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || fail "the program did not end after Esc and Enter"
pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"
[ ! -s "$work/stderr" ] || fail "the program wrote to standard error"
if [ -n "$store" ]; then
    cmp -s "$store" "$conf" || fail "the damaged settings file was changed"
    leftovers="$(ls -A "$(dirname "$conf")")"
    [ "$leftovers" = quintor.conf ] || fail "files beside it: $leftovers"
else
    values="$(grep -c '^mru[0-9]*=' "$conf" || true)"
    [ "$values" = 20 ] || fail "$values remembered-name values written, not 20"
fi
echo "PASS"
