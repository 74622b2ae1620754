#!/usr/bin/env bash
# The Windows window as a user drives it, under Wine on a virtual X server of its own
# (tests/support/xvfb.sh):
# the About box opens from the system menu and closes, player 2 becomes the trivial engine, X
# plays five in row 4 by mouse while the engine answers along row 0, the winner box comes and
# goes. Then player 1 becomes the sample line engine, named "line:" and its full path (longer than
# the name box), and player 2 the sample engine: their game runs to the winner box with the line
# engine started once, and no engine process is left; an Esc typed while they play waits for the
# winner box to be closed and then asks to leave, and Yes ends the program, which leaves the 20
# remembered-name values and the time per move in the registry. Before that game, both players
# are the line engine that loses the first word after its move, and their game too runs to the
# winner box.
#   window_under_wine.sh <quintor.exe> <trivial-engine.exe> <sample-line-engine.exe>
#                        <sample-engine.exe> <line/test-race.exe>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
work="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
    fi
    wineserver -k >/dev/null 2>&1 || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1024x768x24
cp "$1" "$2" "$3" "$4" "$5" "$work/"
cd "$work"
# Short engine games: the sample engines search few nodes.
export QUINTOR_SAMPLE_NODES=3000

# A Wine prefix of the test's own: Wine's desktop belongs to the first program of a prefix, and
# in the shared one that is a test without a display, whose windows would go nowhere.
export WINEPREFIX="$work/wine"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1

# On failure the program's standard error is shown, and the screen is kept as an xwd dump in
# $QUINTOR_WINDOW_SHOT, when that is set.
fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/stderr" ]; then
        echo "The program's standard error:" >&2
        cat "$work/stderr" >&2
    fi
    if [ -n "${QUINTOR_WINDOW_SHOT:-}" ]; then
        xwd -root -silent >"$QUINTOR_WINDOW_SHOT" || true
    fi
    exit 1
}
# wait_for <seconds> <command>...: runs the command until it succeeds or the time is up.
wait_for() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}
# Visible windows titled "quintor" in any case: the dialog ("Quintor") and the message boxes
# (captioned with the program's name, "quintor").
windows() { xdotool search --onlyvisible --name '^quintor$' 2>/dev/null | wc -l; }
shown() { [ "$(windows)" -ge 1 ]; }
box_open() { [ "$(windows)" -ge 2 ]; }
box_closed() { [ "$(windows)" -eq 1 ]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

# cell_is <x> <y> <r,g,b>: some pixel of board cell (x, y) has that colour (the stone's: blue for
# X, red for O, flat or raised).
cell_is() {
    xwd -root -silent | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
h = struct.unpack(">25I", d[:100])
height, order, size, bpl = h[5], h[7], h[11] // 8, h[12]
left, top = int(sys.argv[1]), int(sys.argv[2])
want = tuple(int(c) for c in sys.argv[3].split(","))
base = len(d) - bpl * height
for y in range(top, top + 16):
    for x in range(left, left + 16):
        start = base + y * bpl + x * size
        v = int.from_bytes(d[start:start + size], "little" if order == 0 else "big")
        if ((v >> 16) & 255, (v >> 8) & 255, v & 255) == want:
            sys.exit(0)
sys.exit(1)' $((left + 5 + 16 * $1)) $((top + 5 + 16 * $2)) "$3"
}
blue=0,0,255
red=255,0,0

wine quintor.exe >/dev/null 2>"$work/stderr" &
pid=$!
wait_for 90 shown || fail "the window did not appear"
win="$(xdotool search --onlyvisible --name '^quintor$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$win")"
left=$X
top=$Y
echo "window at $left,$top"
xdotool windowfocus "$win" 2>/dev/null || true

# The system menu's About item opens the About box; Enter closes it.
about_open() { xdotool search --onlyvisible --name '^About Quintor$' >/dev/null 2>&1; }
xdotool key alt+space
sleep 0.5
xdotool key o
wait_for 20 about_open || fail "the system menu's About item opened no About box"
xdotool key Return
wait_for 20 eval '! about_open' || fail "Enter did not close the About box"
xdotool windowfocus "$win" 2>/dev/null || true

# Player 2: the engine (Alt+M), its name in the box after it, then a new game (Alt+H).
xdotool key --delay 100 alt+m Tab ctrl+a
xdotool type --delay 20 trivial-engine.exe
xdotool key alt+h
sleep 0.5

for k in 0 1 2 3 4; do
    xdotool mousemove --window "$win" $((5 + 16 * (3 + k) + 8)) $((5 + 16 * 4 + 8)) click 1
    wait_for 20 cell_is $((3 + k)) 4 "$blue" || fail "the click on ($((3 + k)),4) placed no X"
    if [ "$k" -lt 4 ]; then
        wait_for 30 cell_is "$k" 0 "$red" || fail "the engine did not answer at ($k,0)"
    fi
done
wait_for 20 box_open || fail "no winner box"
xdotool key Return
wait_for 20 box_closed || fail "the winner box did not close"

# The Linux processes of the window's engines: Wine gives them the Windows path of the executable
# (Z: and the work directory's path with backslashes), which tells them from the engines of other
# tests that run meanwhile.
here_re="Z:$(sed 's|[.]|[.]|g; s|/|[\\\\]|g' <<<"$work")[\\\\]"
engine_pids() { pgrep -f "^$here_re(sample-line-engine|sample-engine|trivial-engine)[.]exe" || true; }
line_pids() { pgrep -f "^${here_re}sample-line-engine[.]exe" || true; }
no_engines() { [ -z "$(engine_pids)" ]; }
wait_for 20 no_engines || fail "an engine process was left after the first game"

# Both players: the engine that loses the first word after its move (test-race), by its full
# Windows path (Alt+U and Alt+M, each name box after them; End and Shift+Home select a box's
# whole text; "Nová hra" is two tab stops after player 2's name box). Their game runs to the
# winner box all the same.
race_name="line:Z:$(tr / '\\' <<<"$work/test-race.exe")"  # Wine's Z: is /
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --delay 100 alt+u Tab End shift+Home
xdotool type --delay 10 "$race_name"
xdotool key --delay 100 alt+m Tab End shift+Home
xdotool type --delay 10 "$race_name"
xdotool key --delay 100 Tab Tab space
wait_for 120 box_open || fail "no winner box after the game of the engines that lose a word"
race_pids() { pgrep -f "^${here_re}test-race[.]exe" || true; }
wait_for 20 eval '[ -z "$(race_pids)" ]' || fail "an engine process was left after the race game"
xdotool key Return
wait_for 20 box_closed || fail "the winner box did not close"

# Player 1: the line engine by its full Windows path (Alt+U, the name box after it); player 2:
# the sample engine (Alt+M). End and Shift+Home select a box's whole text. "Nová hra" is two
# tab stops after player 2's name box (the single-step box is enabled now and shares Alt+H);
# the game runs to its end by itself.
line_name="line:Z:$(tr / '\\' <<<"$work/sample-line-engine.exe")"  # Wine's Z: is /
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --delay 100 alt+u Tab End shift+Home
xdotool type --delay 10 "$line_name"
xdotool key --delay 100 alt+m Tab End shift+Home
xdotool type --delay 20 sample-engine.exe
xdotool key --delay 100 Tab Tab space
# Pressed while the engines play: it waits for the game and for the winner box.
xdotool key Escape
seen="$work/line-pids"
: >"$seen"
watch_line() {
    line_pids >>"$seen"
    box_open
}
wait_for 120 watch_line || fail "no winner box after the line engine's game"
[ "$(sort -u "$seen" | wc -l)" -eq 1 ] || fail "the line engine was started $(sort -u "$seen" | wc -l) times"
wait_for 20 no_engines || fail "an engine process was left after the line engine's game"
# The winner box stays up through the Esc typed before it; Return closes it, and only then does
# that Esc ask to leave, in a box of its own.
winner_box="$(xdotool search --onlyvisible --name '^quintor$' | grep -vx "$win" | head -1 || true)"
[ -n "$winner_box" ] || fail "the Esc typed during the game closed the winner box"
xdotool key Return
other_box() {
    local boxes
    boxes="$(xdotool search --onlyvisible --name '^quintor$' 2>/dev/null | grep -vx "$win" || true)"
    [ -n "$boxes" ] && ! grep -qx "$winner_box" <<<"$boxes"
}
wait_for 20 other_box || fail "the Esc typed during the game did not ask about leaving"
xdotool key Return  # Yes
wait_for 30 ended || fail "Yes did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=""

names="$(wine reg query 'HKCU\software\Afx\quintor\MRUNames' 2>/dev/null | tr -d '\r')"
[ "$(grep -c 'mru[0-9]*  *REG_SZ' <<<"$names")" -eq 20 ] || fail "not 20 remembered-name values"
settings="$(wine reg query 'HKCU\software\Afx\quintor\Settings' 2>/dev/null | tr -d '\r')"
grep -q 'MoveSeconds  *REG_DWORD  *0x5$' <<<"$settings" || fail "no time per move of 5 s: $settings"
echo "The window played a game and a line engine's game under Wine"
