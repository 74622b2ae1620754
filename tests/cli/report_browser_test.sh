#!/usr/bin/env bash
# The HTML report in a real browser: Debian's chromium, headless, opens the report of a short
# match with a sequential test, and the page is checked as the browser rendered it (its DOM
# after the script ran, and a screenshot), not only as text: the charts' SVG is there, the board
# is there, and a game asked for by the fragment (#game=N&move=end) stands at its final position
# with its opening stones and its last move marked; a move asked for stands at that move. The
# report written during the run (--report) and the one made from the records afterwards are the
# same file.
#
#   report_browser_test.sh QUINTOR_MATCH ENGINES_DIR
set -euo pipefail
match="$1"
engines="$2"

browser="$(command -v chromium || true)"
[ -n "$browser" ] || { echo "FAIL: chromium is missing (scripts/packages.txt)"; exit 1; }
for tool in python3 timeout; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

tmp="$(mktemp -d /tmp/quintor-report-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

"$match" --settle-ms 0 --quiet -n 12 -j 2 --openings default --sprt elo0=0 elo1=20 \
    --json games.jsonl --report live.html \
    "line:$engines/sample-line-engine" "line:$engines/line-fill-engine" >run.txt
"$match" report --sprt elo0=0 elo1=20 -o report.html games.jsonl >report.txt
grep -q "^Report of 12 games written to report.html$" report.txt || { cat report.txt; exit 1; }
cmp live.html report.html || { echo "FAIL: --report and report differ"; exit 1; }

# Chromium in a profile of its own, so that nothing of the user's is read or written.
chrome() {
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
        --no-first-run --user-data-dir="$tmp/profile" --virtual-time-budget=10000 \
        --run-all-compositor-stages-before-draw "$@" 2>>chromium.log
}
chrome --dump-dom "file://$tmp/report.html#game=3&move=end" >end.html
chrome --dump-dom "file://$tmp/report.html#game=3&move=2" >two.html
chrome --screenshot="$tmp/shot.png" --window-size=1200,2000 \
    "file://$tmp/report.html#game=3&move=end" >/dev/null

python3 - "$tmp" <<'PY'
import json, re, struct, sys, zlib

tmp = sys.argv[1]
records = [json.loads(line) for line in open(f"{tmp}/games.jsonl")]
game = next(r for r in records if r["game"] == 3)
moves = len(game["moves"])
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)

def board(dom):
    m = re.search(r'<svg[^>]*\bid="board"[^>]*>', dom)
    return m.group(0) if m else ""

end = open(f"{tmp}/end.html").read()
check('data-ready="1"' in end, "the script did not run to its end")
for chart in ("elo-chart", "score-chart", "elo-series-chart", "llr-chart"):
    m = re.search(r'<svg[^>]*\bid="%s".*?</svg>' % chart, end, re.S)
    check(m is not None, f"no SVG chart {chart}")
    if m:
        check(re.search(r"<(path|circle|line)\b", m.group(0)) is not None, f"{chart} is empty")
check(re.search(r'class="series"[^>]*d="M[0-9.]+ [0-9.]+L', end) or
      re.search(r'd="M[0-9.]+ [0-9.]+L[^"]*"[^>]*class="series"', end), "no line drawn")
tag = board(end)
check(tag != "", "no board")
check(f'data-game="3"' in tag, f"the board shows another game: {tag}")
check(f'data-move="{moves}"' in tag and f'data-moves="{moves}"' in tag,
      f"game 3 is not at its final position ({moves} moves): {tag}")
stones = end.count('class="stone ')
check(stones == moves, f"{stones} stones, not {moves}")
check(end.count('class="last-move"') == 1, "the last move is not marked once")
marks = end.count('class="opening-mark"')
check(game["opening_moves"] > 0 and marks == game["opening_moves"],
      f"{marks} opening stones marked, not {game['opening_moves']}")
rows = re.search(r'<div id="games">.*?<tbody>(.*?)</tbody>', end, re.S)
check(rows is not None and rows.group(1).count("<tr") == len(records), "the game list is not whole")
check(re.search(r'<tr[^>]*class="current"[^>]*>\s*<td>3</td>', end) is not None,
      "the game shown is not marked in the list")

two = open(f"{tmp}/two.html").read()
check('data-move="2"' in board(two) and two.count('class="stone ') == 2,
      "#move=2 does not stand at move 2")

# The screenshot: a PNG decoded by hand (8-bit RGB or RGBA), with many colours and no colour
# covering nearly all of it.
data = open(f"{tmp}/shot.png", "rb").read()
check(data[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is no PNG")
pos, idat, width, height = 8, b"", 0, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        check(depth == 8 and ctype in (2, 6), f"unexpected PNG type {depth}/{ctype}")
        bpp = 3 if ctype == 2 else 4
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * bpp
prev = bytearray(stride)
counts = {}
for y in range(height):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    if y % 4 == 0:
        for i in range(0, stride, bpp * 4):
            key = bytes(line[i:i + 3])
            counts[key] = counts.get(key, 0) + 1
    prev = line
total = sum(counts.values())
check(width == 1200 and height == 2000, f"screenshot is {width}x{height}")
check(len(counts) > 50, f"only {len(counts)} colours: blank")
check(max(counts.values()) < 0.9 * total, "one colour covers nearly all the screenshot")

if failures:
    print("FAIL:\n  " + "\n  ".join(failures))
    sys.exit(1)
print(f"report checked in chromium: game 3 at move {moves}, {len(counts)} colours")
PY
