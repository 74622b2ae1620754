#!/usr/bin/env bash
# Cross-builds Quintor for 64-bit Windows with mingw-w64 into ./build-windows (or
# $QUINTOR_WINDOWS_BUILD_DIR) and packs dist/quintor-windows-x86_64.zip: the window, the match
# runner, the doctor, the sample engine and a short README. Installs what is missing first:
# scripts/packages.txt, then scripts/packages-windows.txt (the cross compiler, and Wine for the
# tests). Arguments are passed to cmake.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_WINDOWS_BUILD_DIR:-$root/build-windows}"
bash "$root/scripts/deps.sh"
bash "$root/scripts/deps.sh" "$root/scripts/packages-windows.txt"

# A build directory made with another toolchain (the former 32-bit one) keeps its compiler
# whatever the command line says: start it afresh.
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qx "CMAKE_TOOLCHAIN_FILE:[A-Z]*=$toolchain" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"

stage="$build/zip/quintor-windows-x86_64"
rm -rf "$build/zip"
mkdir -p "$stage" "$root/dist"
for exe in ui/win32/quintor.exe cli/quintor-match.exe doctor/quintor-doctor.exe \
    engines/sample-engine.exe; do
    if [ ! -f "$build/$exe" ]; then
        echo "The Windows build made no $exe." >&2
        exit 1
    fi
    cp "$build/$exe" "$stage/"
done
sed 's/$/\r/' "$root/docs/README-windows.txt" > "$stage/README.txt"
rm -f "$root/dist/quintor-windows-x86_64.zip"
(cd "$build/zip" && zip -q -r "$root/dist/quintor-windows-x86_64.zip" quintor-windows-x86_64)
echo "Made dist/quintor-windows-x86_64.zip"
