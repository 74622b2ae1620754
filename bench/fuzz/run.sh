#!/usr/bin/env bash
# Long fuzz runs: builds the fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 600), keeping its corpus between runs in
# build-fuzz/corpus/<target>. Prints executions and new inputs per target; any crash is saved as
# build-fuzz/<target>-crash-* and makes the script fail.
#   bash bench/fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${QUINTOR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
shift || true
bash "$root/scripts/deps.sh"
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUINTOR_WITH_QT=OFF \
    -DQUINTOR_SANITIZE=ON -DQUINTOR_FUZZ=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(cd "$root/tests/fuzz" && ls corpus)
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
status=0
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    log="$build/$t.log"
    if ! "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/$t-" \
        "$build/corpus/$t" "$root/tests/fuzz/corpus/$t" >"$log" 2>&1; then
        status=1
        echo "$t: FAILED, see $log"
    fi
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    added=$(grep -m1 'stat::new_units_added' "$log" | awk '{print $2}')
    echo "$t: ${runs:-?} executions in ${seconds} s, ${added:-?} new inputs"
done
exit $status
