#!/usr/bin/env bash
# Installs what is missing, builds the project and starts the window. Without a display it says
# so after the build and gives a command that works now: the virtual X server (xvfb-run) is
# installed with everything else.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUINTOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Quintor is built, but there is no display for its window (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run it from a desktop session, or now on a virtual X server:" >&2
    echo "    xvfb-run -a bash '$root/scripts/run.sh'" >&2
    exit 2
fi
exec "$build/app/quintor" "$@"
