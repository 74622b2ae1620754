#!/usr/bin/env bash
# The runner's man page, made from its --help text by the build, names every option of --help
# and formats without a warning.
# Usage: man_page_test.sh <path of quintor-match> <path of the made quintor-match.1>
set -euo pipefail
exe="$1"
page="$2"
[ -f "$page" ] || { echo "FAIL: $page was not made (the man-pages target)"; exit 1; }
text="$(sed -e 's/\\-/-/g' -e 's/\\e/\\/g' "$page")"
missing=0
for option in $("$exe" --help | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | tr -d ' ,' | sort -u); do
    if ! grep -qF -- "$option" <<<"$text"; then
        echo "FAIL: $option is in --help but not in the man page"
        missing=1
    fi
done
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
if [ -n "$warnings" ]; then
    echo "FAIL: the man page formats with warnings:"
    echo "$warnings"
    exit 1
fi
[ "$missing" -eq 0 ]
echo "the man page names every option"
