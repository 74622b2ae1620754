#!/usr/bin/env bash
# Builds the project (installing what is missing) and makes the Debian package
# quintor_<version>_<arch>.deb in ./build (or $QUINTOR_BUILD_DIR); prints its path.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" "$@" >&2
(cd "$build" && cpack -G DEB >&2)
ls -t "$build"/quintor_*.deb | head -n 1
