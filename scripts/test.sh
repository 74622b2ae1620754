#!/usr/bin/env bash
# Builds everything and runs every test through CTest; fails when any test fails.
#  1. The layers without Qt, built with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
#     with the fuzz targets, which run briefly as tests (build dir: <build>-asan). Generated for
#     Ninja, so the build keeps working with both generators.
#  2. The whole project with g++, window included, generated for Make (build dir: ./build or
#     $QUINTOR_BUILD_DIR).
#  3. The Windows programs for 32-bit and 64-bit Windows, cross-built with mingw-w64 and tested
#     under Wine (scripts/test-windows.sh; build dirs: ./build-windows-i686 and ./build-windows;
#     the 32-bit build's tests only where the machine runs 32-bit programs). Steps 1 and 2 do not
#     depend on it.
# Set QUINTOR_SKIP_SANITIZE=1 to leave out step 1 while working, QUINTOR_SKIP_WINDOWS=1 step 3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
bash "$root/scripts/deps.sh"

if [ "${QUINTOR_SKIP_SANITIZE:-0}" != 1 ]; then
    echo "== sanitizer build (no Qt, Ninja) =="
    # A build directory left by another generator cannot be reused: start it afresh.
    if [ -f "$build-asan/CMakeCache.txt" ] &&
        ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build-asan/CMakeCache.txt"; then
        rm -rf "$build-asan"
    fi
    CXX=clang++ cmake -G Ninja -S "$root" -B "$build-asan" -DCMAKE_BUILD_TYPE=Debug \
        -DQUINTOR_WITH_QT=OFF -DQUINTOR_SANITIZE=ON -DQUINTOR_FUZZ=ON >/dev/null
    cmake --build "$build-asan" -j"$jobs"
    (cd "$build-asan" &&
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --output-on-failure -j"$jobs" --timeout 600)
fi

echo "== full build =="
bash "$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== Debian package: built, installed, run, removed =="
(cd "$build" && cpack -G DEB >/dev/null)
bash "$root/scripts/check-package.sh" "$build/quintor_$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")_$(dpkg --print-architecture).deb"

if [ "${QUINTOR_SKIP_WINDOWS:-0}" != 1 ]; then
    echo "== Windows build, tested under Wine =="
    bash "$root/scripts/test-windows.sh"
fi
