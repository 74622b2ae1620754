#!/usr/bin/env bash
# Builds everything and runs every test through CTest; fails when any test fails.
#  1. The layers without Qt, built with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
#     with the fuzz targets, which run briefly as tests (build dir: <build>-asan).
#  2. The whole project with g++, window included (build dir: ./build or $QUINTOR_BUILD_DIR).
# Set QUINTOR_SKIP_SANITIZE=1 to leave out step 1 while working.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
bash "$root/scripts/deps.sh"

if [ "${QUINTOR_SKIP_SANITIZE:-0}" != 1 ]; then
    echo "== sanitizer build (no Qt) =="
    CXX=clang++ cmake -S "$root" -B "$build-asan" -DCMAKE_BUILD_TYPE=Debug \
        -DQUINTOR_WITH_QT=OFF -DQUINTOR_SANITIZE=ON -DQUINTOR_FUZZ=ON >/dev/null
    cmake --build "$build-asan" -j"$jobs"
    (cd "$build-asan" &&
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --output-on-failure -j"$jobs" --timeout 600)
fi

echo "== full build =="
bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 600
