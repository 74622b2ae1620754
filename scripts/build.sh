#!/usr/bin/env bash
# Configures and builds the project into ./build (or $QUINTOR_BUILD_DIR) in release mode with
# debug info. It shows what it builds and every warning and error, and nothing when everything is
# up to date: the lines of targets that needed nothing are left out. A configured build directory
# is configured again only when arguments for cmake are given (they are passed to cmake); the
# build itself configures again whenever a CMakeLists.txt has changed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/deps.sh"
if [ $# -gt 0 ] || [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
# Make's lines for targets with nothing to do, and Qt's automatic moc checks that run at every
# build; errors and warnings come on standard error, which is not filtered.
cmake --build "$build" -j"$(nproc)" | sed -u -E \
    -e '/^\[ *[0-9]+%\] (Built target|Automatic (MOC|RCC|UIC) for target) /d' \
    -e '/^Consolidate compiler generated dependencies of target /d'
