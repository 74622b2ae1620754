#!/usr/bin/env bash
# Builds the Windows programs for 32-bit and 64-bit Windows (scripts/build-windows.sh) and runs
# the tests of each build under Wine through CTest: the game, engine and platform tests built for
# Windows, a match and the doctor with the Windows engines, and the native window driven on a
# virtual X server. The Linux build, when there is one, plays the Windows engines too. The 32-bit
# build is tested where the machine runs 32-bit programs, and skipped with one line saying why
# elsewhere. The two builds' suites run at the same time, each in a Wine prefix of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="$(nproc)"
bash "$root/scripts/build-windows.sh"

# The build directory and the Wine prefix of an architecture.
build_dir() {
    if [ "$1" = x86_64 ]; then echo "$build"; else echo "$build-$1"; fi
}
prefix_of() {
    if [ -n "${QUINTOR_WINEPREFIX:-}" ]; then
        if [ "$1" = x86_64 ]; then echo "$QUINTOR_WINEPREFIX"; else echo "$QUINTOR_WINEPREFIX-$1"; fi
    else
        echo "$(build_dir "$1")/wine"
    fi
}

# The 32-bit programs run where Wine's 32-bit loader (Debian's wine32:i386) starts: a machine
# without 32-bit support cannot even start the loader.
loader32=/usr/lib/wine/wine
loader64=/usr/lib/wine/wine64
skip32=""
if [ ! -x "$loader32" ]; then
    skip32="Wine's 32-bit half is not installed (wine32:i386)"
elif ! "$loader32" --version >/dev/null 2>&1; then
    skip32="this machine cannot run 32-bit programs"
fi
archs=(x86_64)
[ -n "$skip32" ] || archs=(i686 x86_64)

# Where the 32-bit loader cannot start, Debian's `wine` still takes it whenever wine32 is
# installed: Wine's 64-bit loader is `wine` there, for the tests, their scripts and the Linux
# build's engines.
if [ -n "$skip32" ] && [ -x "$loader64" ]; then
    mkdir -p "$build/wine-bin"
    # A script, not a link: started under the name `wine` the 64-bit loader cannot start a
    # program ("could not exec the wine loader").
    printf '#!/bin/sh\nexec %s "$@"\n' "$loader64" > "$build/wine-bin/wine"
    chmod +x "$build/wine-bin/wine"
    export PATH="$build/wine-bin:$PATH" WINELOADER="$loader64"
fi

# No Mono or Gecko to offer; no debug chatter.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's servers and the services they start outlive the programs they run, holding whatever
# descriptors they inherited: they are started here with the null device only, and stopped at
# the end, so that no pipe of a caller's stays open behind us.
stop_wine() {
    for arch in "${archs[@]}"; do
        WINEPREFIX="$(prefix_of "$arch")" wineserver -k >/dev/null 2>&1 || true
    done
}
trap stop_wine EXIT
for arch in "${archs[@]}"; do
    export WINEPREFIX="$(prefix_of "$arch")"
    mkdir -p "$WINEPREFIX"  # the server starts in the prefix: on a fresh clone it does not exist yet
    # A persistent server still running for this prefix (an earlier run that was killed
    # outright) makes the start fail without a word: say so, stop it and start afresh.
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

    # A Wine that cannot run the programs (without the half they need) may "run" one by doing
    # nothing and exiting with 0, which would pass every test that only looks at exit codes: a
    # real run has to leave its answer.
    check="$(mktemp -d)"
    printf 'x' > "$check/tah.dat"
    for _ in $(seq 20); do printf -- '--------------------\r\n'; done > "$check/plocha.dat"
    (cd "$check" && wine "$(build_dir "$arch")/engines/trivial-engine.exe" </dev/null >/dev/null 2>&1) || true
    answer="$(cat "$check/tah.dat")"
    rm -rf "$check"
    if [ "$answer" != "0,0" ]; then
        echo "Wine cannot run the $arch Windows programs (the trivial engine left \"$answer\")." >&2
        if [ "$arch" = x86_64 ]; then
            echo "Install its 64-bit half: apt-get install wine64" >&2
        else
            echo "Install its 32-bit half: apt-get install wine32:i386" >&2
        fi
        exit 1
    fi
done
unset WINEPREFIX
if [ -n "$skip32" ]; then
    echo "== Windows i686 tests: skipped, $skip32 (the i686 zip is built all the same) =="
fi

# Windows engines on Linux: the Linux build (when there is one, as in scripts/test.sh) runs the
# Windows-built engines of each build through Wine, in its engine tests and in a match.
linux_build="${QUINTOR_BUILD_DIR:-$root/build}"
if [ -x "$linux_build/cli/quintor-match" ] && [ -x "$linux_build/tests/engine/engine_tests" ]; then
    for arch in "${archs[@]}"; do
        echo "== $arch Windows engines in the Linux build =="
        engines="$(build_dir "$arch")/engines"
        export WINEPREFIX="$(prefix_of "$arch")"
        QUINTOR_WINDOWS_ENGINES="$engines" "$linux_build/tests/engine/engine_tests" \
            --gtest_filter='WineEngineTest.*' --gtest_brief=1
        out="$("$linux_build/cli/quintor-match" --games 2 "$engines/sample-engine.exe" \
            "$linux_build/engines/trivial-engine")"
        echo "$out"
        grep -q "Score of sample-engine.exe vs trivial-engine: 2 - 0 - 0" <<<"$out"
        # Inside the sandbox: the hostile Windows engines reach nothing, and the doctor passes
        # the sample line engine (nothing of it left running: Wine's server and services are
        # its own, and end with it).
        if command -v bwrap >/dev/null; then
            QUINTOR_WINDOWS_ENGINES="$engines" "$linux_build/tests/cli/cli_tests" \
                --gtest_filter='SandboxWine.*' --gtest_brief=1
            "$linux_build/doctor/quintor-doctor" --sandbox --quiet \
                "line:$engines/sample-line-engine.exe" |
                tail -1 | grep -q " 0 FAIL$"
        fi
    done
    unset WINEPREFIX
else
    echo "== Windows engines in the Linux build: skipped (no Linux build in $linux_build) =="
fi

# The builds' suites at the same time (their tests mostly wait for Wine), each into a log that
# is shown when both have ended.
pids=()
for arch in "${archs[@]}"; do
    dir="$(build_dir "$arch")"
    (cd "$dir" && WINEPREFIX="$(prefix_of "$arch")" \
        ctest --output-on-failure -j"$jobs" --timeout 600 >"$dir/ctest.log" 2>&1) &
    pids+=($!)
done
status=0
for i in "${!archs[@]}"; do
    failed=0
    wait "${pids[$i]}" || failed=1
    echo "== Windows ${archs[$i]} tests under Wine =="
    cat "$(build_dir "${archs[$i]}")/ctest.log"
    [ "$failed" = 0 ] || status=1
done
exit "$status"
