#!/usr/bin/env bash
# Checks the Debian package given (a path to quintor_<version>_<arch>.deb) with lintian, which
# must report no error and no warning, then installs it with apt-get, runs the installed programs
# and removes the package again: quintor-match plays 2 games between the installed sample engines
# and 2 more with the line one, the engine guide is there, quintor-doctor examines one, and the
# window starts offscreen.
set -euo pipefail
deb="$(realpath "$1")"
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (scripts/deps.sh)" >&2; exit 1; }
if ! lintian --fail-on error,warning "$deb"; then
    echo "FAIL: lintian reports errors or warnings on $deb" >&2
    exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
scratch="$(mktemp -d)"
cleanup() {
    $sudo apt-get -o DPkg::Lock::Timeout=600 remove -y -q quintor >/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "$deb" >/dev/null
engine=/usr/bin/quintor-sample-engine
cd "$scratch"
TMPDIR="$scratch" /usr/bin/quintor-match -q -n 2 --settle-ms 0 "$engine" "$engine-easy"
TMPDIR="$scratch" /usr/bin/quintor-match -q -n 2 --settle-ms 0 line:/usr/bin/quintor-sample-line-engine \
    "$engine-easy"
for guide in engine-protocol.md line-engines.md; do
    [ -s "/usr/share/doc/quintor/$guide" ] || { echo "FAIL: the package has no $guide" >&2; exit 1; }
done
TMPDIR="$scratch" /usr/bin/quintor-doctor -q "$engine" | tail -n 3
# The window: started offscreen, it must still run once it has made its exchange directory.
TMPDIR="$scratch" QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch" /usr/bin/quintor &
window=$!
for _ in $(seq 200); do
    if compgen -G "$scratch/quintor-*/pid-$window" >/dev/null; then
        break
    fi
    kill -0 "$window" 2>/dev/null || break
    sleep 0.05
done
if ! kill -0 "$window" 2>/dev/null || ! compgen -G "$scratch/quintor-*/pid-$window" >/dev/null; then
    echo "FAIL: the installed window did not start" >&2
    exit 1
fi
kill -TERM "$window"
wait "$window" || true
echo "installed package: match, doctor and window ran"
