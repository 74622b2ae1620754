#!/usr/bin/env bash
# `quintor --help` and `quintor --version` answer on standard output and end with status 0
# without a display, and, with one set, without connecting to it (a display that no server
# serves would make a window fail); they write nothing else and leave no exchange directory.
# Usage: help_without_display_test.sh <path of quintor>
set -euo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" XDG_CONFIG_HOME="$work/config" HOME="$work"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

check() {  # check <what> <first line wanted> <arguments...>
    local what="$1" first="$2"
    shift 2
    local status=0
    timeout 30 "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "$what: exit status $status; standard error: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$what wrote to standard error: $(cat "$work/err")"
    [ "$(head -n 1 "$work/out")" = "$first" ] || fail "$what printed: $(cat "$work/out")"
}

for option in --help -h; do
    check "$option without a display" "Usage: quintor [--help | --version]" \
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" "$option"
    check "$option with an unserved display" "Usage: quintor [--help | --version]" \
        env DISPLAY=:4242 QT_QPA_PLATFORM=xcb "$exe" "$option"
done
for option in --version -V; do
    check "$option without a display" "quintor 1.0" \
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" "$option"
    grep -qx "Copyright (c) 2026 The Quintor developers" "$work/out" ||
        fail "$option names no copyright: $(cat "$work/out")"
    check "$option with an unserved display" "quintor 1.0" \
        env DISPLAY=:4242 QT_QPA_PLATFORM=xcb "$exe" "$option"
done
if compgen -G "$work/quintor*" >/dev/null; then
    fail "an exchange directory was made: $(ls "$work")"
fi
echo "help and version answered without a window"
