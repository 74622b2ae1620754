#!/usr/bin/env bash
# Runs the real program on a virtual X server with the xcb platform: its window comes up at the
# dialog's size, Esc asks to leave, Enter answers "Ano" (the default button), the program ends
# with status 0 and writes nothing to standard error. Without a settings file it has written the
# 20 remembered-name values; given one (a damaged file), it has left it byte for byte.
# Usage: xvfb_run_test.sh <path of quintor> [<settings file>]. Exit status 77 (skipped) when a
# tool is missing.
set -euo pipefail
exe="$1"

if [ "${2:-}" != "--inside" ]; then
    store="${2:-}"
    for tool in xvfb-run xwininfo xdotool; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    mkdir -m 700 "$work/runtime"
    export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work"
    export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
    conf="$work/config/Afx/quintor.conf"
    if [ -n "$store" ]; then
        mkdir -p "$(dirname "$conf")"
        cp "$store" "$conf"
    fi
    export QUINTOR_TEST_STDERR="$work/stderr"
    xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$exe" --inside
    if [ -s "$work/stderr" ]; then
        echo "FAIL: the program wrote to standard error:"
        cat "$work/stderr"
        exit 1
    fi
    if [ -n "$store" ]; then
        cmp -s "$store" "$conf" || { echo "FAIL: the damaged settings file was changed"; exit 1; }
        leftovers="$(ls -A "$(dirname "$conf")")"
        [ "$leftovers" = quintor.conf ] || { echo "FAIL: files beside it: $leftovers"; exit 1; }
    else
        values="$(grep -c '^mru[0-9]*=' "$conf")"
        [ "$values" = 20 ] || { echo "FAIL: $values remembered-name values written, not 20"; exit 1; }
    fi
    echo "PASS"
    exit 0
fi

# Inside the virtual display.
"$exe" 2>"$QUINTOR_TEST_STDERR" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# Waits up to 10 s for a top-level window titled $1; prints its id.
wait_window() {
    for _ in $(seq 100); do
        id="$(xwininfo -root -tree | awk -v t="\"$1\":" '$2 == t { print $1; exit }')"
        if [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "FAIL: no window \"$1\"" >&2
    return 1
}

main="$(wait_window Quintor)"
geometry="$(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
[ "$geometry" = 521x330 ] || { echo "FAIL: window is $geometry, not 521x330"; exit 1; }

xdotool windowfocus --sync "$main"
xdotool key Escape
wait_window quintor >/dev/null
xdotool key Return

for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        exit $?
    fi
    sleep 0.1
done
echo "FAIL: the program did not end after Esc and Enter"
exit 1
