#!/usr/bin/env bash
# --affinity in the Windows runner: two games at once, each engine on a CPU of its own, which the
# test engine reads back from Windows (GetProcessAffinityMask) and writes to its log; the two
# engines never report the same CPU. -j asking for more games than CPUs is refused before any
# engine starts.
#   affinity_under_wine.sh <quintor-match.exe> <line/test-cpus.exe>
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$2" "$work/"
cd "$work"
engine="$(basename "$2")"
if [ "$(nproc)" -lt 4 ]; then
    echo "skipped: needs four CPUs"
    exit 0
fi

out="$(wine "$1" -n 8 -j 2 -q --settle-ms 0 --affinity --engine-log logs "line:$engine" \
    --engine "cmd=$engine" protocol=line name=again 2>&1)" || { echo "$out"; exit 1; }
echo "$out" | head -1
header="$(head -1 <<<"$out" | tr -d '\r')"
[[ "$header" =~ ^"Affinity: each engine of the games played at once on a CPU of its own: "[0-9]+\+[0-9]+,\ [0-9]+\+[0-9]+$ ]] ||
    { echo "FAIL: $header"; exit 1; }
reported() { grep '^cpus ' "$1" | tr -d '\r' | sed 's/^cpus //' | sort -u; }
first="$(reported logs/1-test-cpus.exe.log)"
second="$(reported logs/2-again.log)"
for cpus in $first $second; do
    [[ "$cpus" =~ ^[0-9]+$ ]] || { echo "FAIL: an engine may use CPUs $cpus"; exit 1; }
    grep -qE "(: |\+|, )$cpus(\+|,|$)" <<<"$header" || { echo "FAIL: CPU $cpus is not in: $header"; exit 1; }
done
[ -n "$first" ] && [ -n "$second" ]
shared="$(comm -12 <(echo "$first") <(echo "$second"))"
[ -z "$shared" ] || { echo "FAIL: both engines reported CPU $shared"; exit 1; }

# -j goes to 64 at most.
if [ "$(nproc)" -lt 64 ]; then
    status=0
    refused="$(wine "$1" -j 64 --affinity --engine-log refused "line:$engine" "line:$engine" 2>&1)" ||
        status=$?
    [ "$status" -eq 2 ] || { echo "FAIL: status $status: $refused"; exit 1; }
    grep -q -- "--affinity: -j 64 plays 64 games at once, but this machine lets us use" <<<"$refused" ||
        { echo "FAIL: $refused"; exit 1; }
    [ ! -e refused ] || { echo "FAIL: an engine was started"; exit 1; }
fi
echo "each engine of two games at once runs on a CPU of its own"
