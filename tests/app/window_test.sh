# What the tests of the real program on a virtual X server share (sourced): `window_test <tool>...`
# skips the test (status 77) when a tool is missing, makes the work directory $work, points the
# program's settings, runtime and temporary directories into it (XDG_CONFIG_HOME=$work/config,
# TMPDIR=$work/tmp), takes the xcb platform at a scale of 1, and starts a virtual X server of the
# test's own (tests/support/xvfb.sh). At the end the program ($pid, when set), the server and
# $work go. The program's standard error belongs in $work/stderr: `fail <words>` ends the test
# with them and with what the program wrote there.
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

window_test() {
    for tool in Xvfb "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    work="$(mktemp -d)"
    pid=""
    trap window_test_end EXIT
    mkdir -m 700 "$work/runtime" "$work/tmp"
    : >"$work/stderr"
    export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
    export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
    start_xvfb 800x600x24
}

window_test_end() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
    fi
    stop_xvfb
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    if [ -s "$work/stderr" ]; then
        echo "The program's standard error:"
        cat "$work/stderr"
    fi
    xvfb_messages
    exit 1
}
