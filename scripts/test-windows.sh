#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs their tests under Wine through
# CTest: the game, engine and platform tests built for Windows, a match and the doctor with the
# Windows engines, and the native window driven on a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_WINDOWS_BUILD_DIR:-$root/build-windows}"
bash "$root/scripts/build-windows.sh"

# Wine's 64-bit loader as `wine`, for the tests, their scripts and the Linux build's engines:
# Debian's `wine` takes the 32-bit loader whenever wine32 is installed, even on a machine that
# cannot run 32-bit programs, and the programs are 64-bit.
loader64=/usr/lib/wine/wine64
if [ -x "$loader64" ]; then
    mkdir -p "$build/wine-bin"
    # A script, not a link: started under the name `wine` the 64-bit loader cannot start a
    # program ("could not exec the wine loader").
    printf '#!/bin/sh\nexec %s "$@"\n' "$loader64" > "$build/wine-bin/wine"
    chmod +x "$build/wine-bin/wine"
    export PATH="$build/wine-bin:$PATH" WINELOADER="$loader64"
fi

# A prefix of the build's own; no Mono or Gecko to offer; no debug chatter.
export WINEPREFIX="${QUINTOR_WINEPREFIX:-$build/wine}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's server and the services it starts outlive the programs they run, holding whatever
# descriptors they inherited: they are started here with the null device only, and stopped at
# the end, so that no pipe of a caller's stays open behind us.
stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT
mkdir -p "$WINEPREFIX"  # the server starts in the prefix: on a fresh clone it does not exist yet
# A persistent server still running for this prefix (an earlier run that was killed outright)
# makes the start fail without a word: say so, stop it and start afresh.
if ! wineserver -p </dev/null >/dev/null 2>&1; then
    echo "A Wine server was still running for $WINEPREFIX (left by an earlier run?): restarting it." >&2
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    if ! wineserver -p </dev/null >/dev/null 2>&1; then
        echo "Cannot start a Wine server for $WINEPREFIX." >&2
        exit 1
    fi
fi
wine wineboot </dev/null >/dev/null 2>&1

# A Wine that cannot run the programs (without its 64-bit half) may "run" one by doing nothing
# and exiting with 0, which would pass every test that only looks at exit codes: a real run has
# to leave its answer.
check="$(mktemp -d)"
printf 'x' > "$check/tah.dat"
for _ in $(seq 20); do printf -- '--------------------\r\n'; done > "$check/plocha.dat"
(cd "$check" && wine "$build/engines/trivial-engine.exe" </dev/null >/dev/null 2>&1) || true
answer="$(cat "$check/tah.dat")"
rm -rf "$check"
if [ "$answer" != "0,0" ]; then
    echo "Wine cannot run 64-bit Windows programs (the trivial engine left \"$answer\")." >&2
    echo "Install its 64-bit half: apt-get install wine64" >&2
    exit 1
fi

# Windows engines on Linux: the Linux build (when there is one, as in scripts/test.sh) runs the
# Windows-built engines through Wine, in its engine tests and in a match.
linux_build="${QUINTOR_BUILD_DIR:-$root/build}"
if [ -x "$linux_build/cli/quintor-match" ] && [ -x "$linux_build/tests/engine/engine_tests" ]; then
    echo "== Windows engines in the Linux build =="
    QUINTOR_WINDOWS_ENGINES="$build/engines" "$linux_build/tests/engine/engine_tests" \
        --gtest_filter='WineEngineTest.*' --gtest_brief=1
    out="$("$linux_build/cli/quintor-match" --games 2 "$build/engines/sample-engine.exe" \
        "$linux_build/engines/trivial-engine")"
    echo "$out"
    grep -q "Score of sample-engine.exe vs trivial-engine: 2 - 0 - 0" <<<"$out"
else
    echo "== Windows engines in the Linux build: skipped (no Linux build in $linux_build) =="
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
