#!/usr/bin/env bash
# The real program on a virtual X server of its own (tests/app/window_test.sh; xcb platform)
# during engine games, driven like a user with xdotool:
#  1. A slow game of two engines: the window is unmapped and mapped again after a few moves
#     (minimised and restored), and its board must be drawn again while the game still runs, not
#     only when it has ended.
#  2. A game whose engine hangs: SIGTERM, SIGINT or SIGHUP ends the program by that signal
#     (status 128 + the signal) and the engine with it, and the window's exchange directory is
#     removed.
# On failure it prints what the program wrote to standard error.
# Usage: xvfb_engine_window_test.sh <path of quintor> <engines directory>. Exit status 77
# (skipped) when a tool is missing.
set -euo pipefail
exe="$1"
engines="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/window_test.sh"

window_test xwininfo xdotool xwd python3

# Waits up to 90 s for `$1` to succeed: far more than any step needs, since a loaded machine
# can take many seconds to bring up a window, and the time is not what this test is about.
wait_for() {
    for _ in $(seq 900); do
        if eval "$1"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The id of the viewable top-level window titled $1, if there is one.
window_id() {
    local id
    id="$(xwininfo -root -tree | awk -v t="\"$1\":" '$2 == t { print $1; exit }')"
    [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id"
}

# Clicks client pixel ($2, $3) of window $1 (no window manager: no frame).
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Starts the program and makes both players engines, $1 for player 1 and $2 for player 2; sets
# $pid and $main.
start_with_engines() {
    # A background job of a script starts with SIGINT ignored; a user's program would not.
    env --default-signal=INT "$exe" 2>>"$work/stderr" &
    pid=$!
    main=""
    wait_for 'main="$(window_id Quintor)" || ! kill -0 "$pid" 2>/dev/null'
    [ -n "$main" ] || fail "no window"
    xdotool windowfocus --sync "$main"
    # Pixel positions of the controls: their template rectangles in dialog units (base units 6 x
    # 13), moved 330 pixels right for the board.
    click "$main" 353 57   # 1001 "Umělá inteligence", player 1
    click "$main" 405 84   # 1002, player 1's name box
    xdotool key ctrl+a type --delay 5 "$1"
    click "$main" 353 162  # 1005 "Umělá inteligence", player 2
    click "$main" 405 190  # 1006, player 2's name box
    xdotool key ctrl+a type --delay 5 "$2"
    click "$main" 379 255  # 1009 "Nová hra"
}

board_share() {
    xwd -silent -id "$main" | python3 "$here/board_share.py"
}

moves() {
    wc -l <"$work/moves.log"
}

# 1. Uncovered during a slow game of two engines.
: >"$work/moves.log"
for name in sample trivial; do
    printf '#!/bin/sh\necho >>"%s"\nsleep 0.4\nexec "%s"\n' "$work/moves.log" \
        "$engines/$name-engine" >"$work/slow-$name"
    chmod 700 "$work/slow-$name"
done
start_with_engines "$work/slow-sample" "$work/slow-trivial"
wait_for '[ "$(moves)" -ge 2 ]' || fail "the engines did not start playing"
[ "$(board_share)" -ge 50 ] || fail "the board is not drawn during the game"
xdotool windowunmap --sync "$main"
xdotool windowmap --sync "$main"
# The moves made when the dump that shows the board was taken.
wait_for 'seen="$(moves)" && [ "$(board_share)" -ge 50 ]' || fail "the board was not drawn again"
wait_for 'window_id quintor >/dev/null' || fail "the game did not end"
final="$(moves)"
echo "board drawn again after move $seen of $final"
[ "$seen" -lt "$final" ] || fail "the board was drawn again only when the game had ended"
xdotool key Return
kill "$pid"
wait "$pid" || true
pid=""

# 2. A stop signal while the engine hangs.
ended() {
    ! kill -0 "$engine" 2>/dev/null || [ "$(awk '{ print $3 }' "/proc/$engine/stat")" = Z ]
}
for sig in TERM INT HUP; do
    start_with_engines "$engines/test/test-hang" "$engines/trivial-engine"
    dir="$TMPDIR/quintor-$(id -u)/pid-$pid"
    # Player 1's exchange directory, inside the window's.
    wait_for '[ -s "$dir/player1/pids.txt" ]' || fail "the hanging engine did not start in $dir/player1"
    engine="$(cat "$dir/player1/pids.txt")"
    kill -"$sig" "$pid"
    status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" = $((128 + $(kill -l "$sig"))) ] || fail "status $status after SIG$sig"
    wait_for ended || fail "the engine $engine still runs after SIG$sig"
    [ ! -e "$dir" ] || fail "the exchange directory $dir was left after SIG$sig"
done
[ ! -s "$work/stderr" ] || fail "the program wrote to standard error"
echo "PASS"
