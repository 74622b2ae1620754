#!/usr/bin/env bash
# Builds the project and starts the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
exec "$build/app/quintor" "$@"
