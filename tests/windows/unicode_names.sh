#!/usr/bin/env bash
# File names that the ANSI code page cannot spell reach the Windows tools intact, both ways: the
# engines in a folder "hráč", the records, the summary, the SGF and the engine logs under Czech
# names, and the doctor on such an engine.
#   unicode_names.sh <quintor-match.exe> <quintor-doctor.exe> <sample-engine.exe> <trivial-engine.exe>
set -euo pipefail
# Wine reads the command line in the locale's encoding.
export LANG=C.UTF-8
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/hráč" "$work/logy-ž"
cp "$3" "$4" "$work/hráč/"
cd "$work"
engines=("hráč/$(basename "$3")" "hráč/$(basename "$4")")

out="$(wine "$1" --games 2 -q --json výsledky-č.jsonl --sgf hry-ř.sgf --summary-json souhrn-ů.json \
    --engine-log logy-ž "${engines[@]}" 2>&1)" || { echo "$out"; exit 1; }
echo "$out"
grep -q "Games: 2 of 2 finished" <<<"$out"
[ "$(wc -l <výsledky-č.jsonl)" -eq 2 ]
[ -s hry-ř.sgf ] && [ -s souhrn-ů.json ]
[ "$(ls logy-ž | wc -l)" -eq 2 ]

# The same records read back: the finished match resumes to nothing left to play.
wine "$1" --games 2 -q --json výsledky-č.jsonl --resume "${engines[@]}" >/dev/null
[ "$(wc -l <výsledky-č.jsonl)" -eq 2 ]

out="$(wine "$2" "${engines[0]}" 2>&1)" || { echo "$out"; exit 1; }
grep -q "0 FAIL" <<<"$out" || { echo "$out"; exit 1; }
echo "Czech file names work in the Windows tools"
