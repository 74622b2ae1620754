#!/usr/bin/env bash
# Cross-builds Quintor for Windows with mingw-w64, for 32-bit Windows (i686) into
# ./build-windows-i686 and for 64-bit Windows (x86_64) into ./build-windows (or
# $QUINTOR_WINDOWS_BUILD_DIR-i686 and $QUINTOR_WINDOWS_BUILD_DIR), and packs
# dist/quintor-windows-i686.zip and dist/quintor-windows-x86_64.zip: the window, the match
# runner, the doctor, the sample engine and a short README. Installs what is missing first:
# scripts/packages.txt, then scripts/packages-windows.txt (the cross compilers, and Wine for the
# tests). QUINTOR_WINDOWS_ARCHS="x86_64" (or "i686") builds one of the two only, while working.
# Arguments are passed to cmake.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_WINDOWS_BUILD_DIR:-$root/build-windows}"
bash "$root/scripts/deps.sh"
bash "$root/scripts/deps.sh" "$root/scripts/packages-windows.txt"

# The build directory of an architecture.
build_dir() {
    if [ "$1" = x86_64 ]; then echo "$build"; else echo "$build-$1"; fi
}

for arch in ${QUINTOR_WINDOWS_ARCHS:-i686 x86_64}; do
    dir="$(build_dir "$arch")"
    toolchain="$root/cmake/mingw-w64-$arch.cmake"
    if [ ! -f "$toolchain" ]; then
        echo "No Windows build for \"$arch\": i686 and x86_64 are made." >&2
        exit 1
    fi
    echo "== Windows $arch build in $dir =="
    # A build directory made with another toolchain keeps its compiler whatever the command line
    # says: start it afresh.
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qx "CMAKE_TOOLCHAIN_FILE:[A-Z]*=$toolchain" "$dir/CMakeCache.txt"; then
        rm -rf "$dir"
    fi
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"

    name="quintor-windows-$arch"
    stage="$dir/zip/$name"
    rm -rf "$dir/zip"
    mkdir -p "$stage" "$root/dist"
    for exe in ui/win32/quintor.exe cli/quintor-match.exe doctor/quintor-doctor.exe \
        engines/sample-engine.exe; do
        if [ ! -f "$dir/$exe" ]; then
            echo "The Windows $arch build made no $exe." >&2
            exit 1
        fi
        cp "$dir/$exe" "$stage/"
    done
    if [ "$arch" = i686 ]; then
        bits=32 windows="32-bit or 64-bit Windows"
    else
        bits=64 windows="64-bit Windows"
    fi
    sed -e "s/@BITS@/$bits/g" -e "s/@WINDOWS@/$windows/g" -e 's/$/\r/' \
        "$root/docs/README-windows.txt" >"$stage/README.txt"
    rm -f "$root/dist/$name.zip"
    (cd "$dir/zip" && zip -q -r "$root/dist/$name.zip" "$name")
    echo "Made dist/$name.zip"
done
