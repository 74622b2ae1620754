#!/usr/bin/env bash
# Builds the project and starts the program. The window needs a display: without one it says how
# to run it on a virtual X server instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Quintor opens a window, but there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run it from a desktop session, or on a virtual X server:" >&2
    echo "    xvfb-run -a bash scripts/run.sh" >&2
    exit 2
fi
bash "$root/scripts/build.sh"
exec "$build/app/quintor" "$@"
