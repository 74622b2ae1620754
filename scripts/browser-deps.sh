#!/usr/bin/env bash
# Installs what the browser tests drive Debian's chromium with (puppeteer-core, from the npm
# registry, at the versions tests/cli/browser/package-lock.json pins) into DIR/node_modules, with
# `npm ci`; Debian's npm first when there is no npm. Does nothing when DIR already holds the
# packages of that lock file. Tests that run at once wait for each other here.
#   browser-deps.sh DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
spec="$here/../tests/cli/browser"
dir="$1"
mkdir -p "$dir"
exec 9>"$dir/.install-lock"
flock 9
stamp="$(cat "$spec/package.json" "$spec/package-lock.json" | sha256sum | cut -d' ' -f1)"
if [ -f "$dir/node_modules/.quintor-stamp" ] && [ "$(cat "$dir/node_modules/.quintor-stamp")" = "$stamp" ]; then
    exit 0
fi
if ! command -v npm >/dev/null; then
    bash "$here/deps.sh" <(printf 'nodejs\nnpm\n')
fi
cp "$spec/package.json" "$spec/package-lock.json" "$dir/"
# puppeteer-core downloads no browser: the tests use Debian's chromium.
(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
echo "$stamp" >"$dir/node_modules/.quintor-stamp"
