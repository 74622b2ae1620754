#!/usr/bin/env bash
# Installs, with apt-get, every package of scripts/packages.txt (or of the list given as the
# argument) that is not installed yet. A package of another architecture (name:i386) makes dpkg
# take that architecture first. Safe to run again: it does nothing when everything is present.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
missing=()
while read -r pkg; do
    pkg="${pkg%%#*}"
    pkg="${pkg//[[:space:]]/}"
    [ -n "$pkg" ] || continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done < "${1:-$here/packages.txt}"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    for pkg in "${missing[@]}"; do
        arch="${pkg#*:}"
        if [ "$arch" != "$pkg" ] && [ "$arch" != "$(dpkg --print-architecture)" ] &&
            ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            $sudo dpkg --add-architecture "$arch"
        fi
    done
    # Waits for another apt-get (a second checkout installing its packages) instead of failing.
    lock=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${lock[@]}" update -q
    $sudo apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi
