# A virtual X server of the test's own, for the tests that need a display: source this file,
# then `start_xvfb <width>x<height>x<depth>` starts Xvfb and sets DISPLAY to it, and `stop_xvfb`
# (call it from the test's exit trap) ends it. The server chooses a free display number itself
# (-displayfd) and holds it from its start, so tests that run at once, and any other X server on
# the machine starting or stopping meanwhile, never race for a number (`xvfb-run -a` picks one
# from the lock files before its server starts, and such a server leaves no lock file). It
# writes the number when it accepts connections. It listens on its local sockets only, asks no cookie, and
# does not reset when its last client leaves (a test's tools come and go around the program).
# The server's own messages go to a file; start_xvfb prints them when the server fails.

xvfb_pid=""
xvfb_dir=""

# start_xvfb <screen>: starts the server with screen 0 of that size; status 1, with the
# server's messages, when it does not come up within 60 s (far more than a loaded machine needs).
start_xvfb() {
    xvfb_dir="$(mktemp -d)"
    : >"$xvfb_dir/display"
    # Started with the null device as its input and without our descriptors but the one for the
    # number, so that a caller reading our output does not wait for the server's end.
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset \
        3>"$xvfb_dir/display" </dev/null >"$xvfb_dir/log" 2>&1 &
    xvfb_pid=$!
    local end=$((SECONDS + 60)) number
    until number="$(cat "$xvfb_dir/display")" && [[ "$number" =~ ^[0-9]+$ ]] &&
        [ "$(wc -l <"$xvfb_dir/display")" -ge 1 ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
            echo "FAIL: the virtual X server did not start; its last messages:" >&2
            tail -n 20 "$xvfb_dir/log" >&2
            stop_xvfb
            return 1
        fi
        sleep 0.05
    done
    export DISPLAY=":$number"
}

# xvfb_messages: prints what the server has written so far (for a test that fails).
xvfb_messages() {
    if [ -n "$xvfb_dir" ] && [ -s "$xvfb_dir/log" ]; then
        echo "The virtual X server's messages:"
        tail -n 20 "$xvfb_dir/log"
    fi
}

# stop_xvfb: ends the server (if one runs) and removes its files.
stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
    if [ -n "$xvfb_dir" ]; then
        rm -rf "$xvfb_dir"
        xvfb_dir=""
    fi
}
