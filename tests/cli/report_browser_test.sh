#!/usr/bin/env bash
# The HTML report in a real browser: Debian's chromium, headless, opens the pages of four runs
# and checks them as the browser rendered them (the DOM after the script ran, the layout it
# measured in a 1280-pixel window, and a screenshot), not only as text:
#   - a 20-game match (its page written during the run and the one made from the records are
#     the same file, and merge's summary is the run's): every figure of the console summary
#     (among them the moves past the limit of an engine under 1 ms), the head-to-head Elo
#     labelled, the interval drawn to the edge where a bound is infinite, no "round-robin", the
#     openings named by file, a replayed game with its moves listed (number, cell, x,y, time,
#     the opening's);
#   - a 4-engine tournament whose names share a long prefix: the names whole, the title naming
#     the engines, no "inf" among the ratings, the unbounded ones said;
#   - a run with a sequential test, reported without --sprt: the LLR drawn from the records'
#     settings, its line as the console's;
#   - a run full of failures: the failure counts as the console's, the first reasons, and the
#     console's warnings (an engine that never started, one warned of a spoilt directory).
# Each page fits 1280 pixels: nothing wider than the window, no table wider than its box, no
# cell whose text is cut. With QUINTOR_REPORT_SHOTS=DIR the screenshots are kept there.
#
#   report_browser_test.sh QUINTOR_MATCH ENGINES_DIR
set -euo pipefail
match="$1"
engines="$2"

browser="$(command -v chromium || true)"
[ -n "$browser" ] || { echo "FAIL: chromium is missing (scripts/packages.txt)"; exit 1; }
for tool in python3 timeout cmp; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

tmp="$(mktemp -d /tmp/quintor-report-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

line="$engines/sample-line-engine"
# The line engine under a limit of 1 ms, which it takes no notice of: most of its moves go past
# the limit, and the margin lets them all count.
"$match" --settle-ms 0 -q -n 20 -j 2 --openings default --json match.jsonl --report live.html \
    --tc-margin 10000 --engine cmd="$line" protocol=line tc=1 "$engines/sample-engine-easy" \
    >match.txt
"$match" report -o match.html match.jsonl >report.txt
grep -q "^Report of 20 games written to match.html$" report.txt || { cat report.txt; exit 1; }
cmp live.html match.html || { echo "FAIL: --report and report differ"; exit 1; }
# merge's summary of the records is the console's, move times and all (the run says first which
# openings it plays).
"$match" merge match.jsonl >merge.txt
grep -v '^Openings: ' match.txt >run.txt
diff run.txt merge.txt || { echo "FAIL: merge's summary is not the run's"; exit 1; }

"$match" --settle-ms 0 -q -n 2 -j 2 --openings default --json tour.jsonl \
    --engine cmd="$line" protocol=line name=sample-line-engine-with-a-rather-long-name-alpha \
    --engine cmd="$line" protocol=line name=sample-line-engine-with-a-rather-long-name-beta \
    "$engines/sample-engine-easy" "line:$engines/line-fill-engine" >tour.txt
"$match" report -o tour.html tour.jsonl >/dev/null

"$match" --settle-ms 0 -q -n 200 -j 2 --openings default --sprt elo0=0 elo1=40 \
    --json sprt.jsonl "line:$line" "$engines/sample-engine-easy" >sprt.txt
"$match" report -o sprt.html sprt.jsonl >/dev/null

printf 'not an engine\n' >not-an-engine
chmod 644 not-an-engine
"$match" --settle-ms 0 -q -n 2 -j 4 --tc 300 --json fail.jsonl "$engines/sample-engine-easy" \
    "line:$engines/line/test-crash" "$engines/test/test-garbage" "line:$engines/line/test-hang" \
    "$engines/test/test-spoil" ./not-an-engine >fail.txt 2>fail.err || true
"$match" report -o fail.html fail.jsonl >/dev/null

# Chromium in a profile of its own, so that nothing of the user's is read or written.
chrome() {
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
        --no-first-run --user-data-dir="$tmp/profile" --virtual-time-budget=10000 \
        --run-all-compositor-stages-before-draw "$@" 2>>chromium.log
}
# What the page's layout came to, measured in the browser by a script the test adds to a copy.
measure='<script>
window.addEventListener("load", () => {
  const out = {width: window.innerWidth, page: document.documentElement.scrollWidth, cut: []};
  document.querySelectorAll("table").forEach((t) => {
    const box = t.parentElement;
    if (t.getBoundingClientRect().right > box.getBoundingClientRect().right + 1 ||
        box.scrollWidth > box.clientWidth + 1) out.cut.push("table " + (t.id || box.id));
  });
  document.querySelectorAll("td, th, h1, #game-info").forEach((c) => {
    if (c.scrollWidth > c.clientWidth + 1) out.cut.push(c.tagName + " " + c.textContent.slice(0, 40));
  });
  document.body.setAttribute("data-layout", JSON.stringify(out));
});
</script>'
for page in match tour sprt fail; do
    python3 -c 'import sys; p = open(sys.argv[1]).read(); i = p.rindex("</body>"); open(sys.argv[2], "w").write(p[:i] + sys.argv[3] + p[i:])' \
        "$page.html" "$page-measure.html" "$measure"
    chrome --window-size=1280,1000 --dump-dom "file://$tmp/$page-measure.html" >"$page-layout.html"
    chrome --window-size=1280,1000 --dump-dom "file://$tmp/$page.html" >"$page-dom.html"
    chrome --screenshot="$tmp/$page.png" --window-size=1280,3600 "file://$tmp/$page.html" >/dev/null
done
chrome --dump-dom "file://$tmp/match.html#game=3&move=end" >end.html
chrome --dump-dom "file://$tmp/match.html#game=3&move=2" >two.html
if [ -n "${QUINTOR_REPORT_SHOTS:-}" ]; then
    mkdir -p "$QUINTOR_REPORT_SHOTS"
    cp match.png tour.png sprt.png fail.png "$QUINTOR_REPORT_SHOTS"/
fi

python3 - "$tmp" <<'PY'
import html as htmllib, json, re, struct, sys, zlib

tmp = sys.argv[1]
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)

def read(name):
    return open(f"{tmp}/{name}", encoding="utf-8").read()

def records(name):
    return [json.loads(line) for line in open(f"{tmp}/{name}")]

def text(fragment):
    """The text of an HTML fragment, tags dropped and references resolved."""
    return re.sub(r"\s+", " ", htmllib.unescape(re.sub(r"<[^>]+>", "", fragment))).strip()

def element(dom, pattern):
    m = re.search(pattern, dom, re.S)
    return m.group(0) if m else ""

def row(dom, rid):
    return " ".join(text(c) for c in re.findall(r"<t[hd]>(.*?)</t[hd]>",
                                                 element(dom, r'<tr id="%s">.*?</tr>' % rid), re.S))

def figure(value):
    # The page writes a true minus sign.
    return value.replace("-", "\u2212")

def cells(dom, table):
    body = element(dom, r'<table id="%s".*?</table>' % table)
    rows = [[text(c) for c in re.findall(r"<td[^>]*>(.*?)</td>", r, re.S)]
            for r in re.findall(r"<tr>(.*?)</tr>", body, re.S)]
    return [r for r in rows if r]

def board(dom):
    return element(dom, r'<svg[^>]*\bid="board"[^>]*>')

# Every page: the script ran, the layout fits a 1280-pixel window, the screenshot is no blank.
for page in ("match", "tour", "sprt", "fail"):
    dom = read(f"{page}-dom.html")
    check('data-ready="1"' in dom, f"{page}: the script did not run to its end")
    m = re.search(r'data-layout="([^"]*)"', read(f"{page}-layout.html"))
    check(m is not None, f"{page}: the layout was not measured")
    if m:
        layout = json.loads(htmllib.unescape(m.group(1)))
        check(layout["width"] == 1280, f"{page}: measured in a window {layout['width']} wide")
        check(layout["page"] <= layout["width"], f"{page}: {layout['page']} pixels wide, a scroll bar")
        check(not layout["cut"], f"{page}: cut or overflowing: {layout['cut']}")
    names = json.loads(htmllib.unescape(element(dom, r'(?<=<script id="data" type="application/json">).*?(?=</script>)')))["engines"]
    listed = element(dom, r'<div id="games".*?</table>')
    for name in names:
        check(f'<td class="name">{name}</td>' in listed, f"{page}: {name} not whole in the game list")
    for chart in ("elo-chart", "score-chart"):
        m = re.search(r'<svg[^>]*\bid="%s".*?</svg>' % chart, dom, re.S)
        check(m is not None and re.search(r"<(path|circle|line)\b", m.group(0)) is not None,
              f"{page}: no chart {chart}")

def console_figures(page, console):
    """The figures of the console's match summary, each in its row of the page."""
    dom = read(f"{page}-dom.html")
    patterns = {
        "score": r"Score of \S+ vs \S+: (\d+) - (\d+) - (\d+)",
        "elo-games": r"Elo difference: (\S+) \+/- (\S+) \(95 % interval (\S+) to (\S+)\)",
        "los-games": r"Likelihood of superiority: (\S+ %)",
        "pairs": r"Pairs of \S+: (LL \d+, LD \d+, WL\+DD \d+, WD \d+, WW \d+) \((\d+) complete\)",
        "elo-pairs": r"Pair Elo difference: (\S+) \+/- (\S+) \(95 % interval (\S+) to (\S+)\)",
        "nelo": r"nElo (\S+) \+/- (\S+)",
        "los-pairs": r"Pair LOS: (\S+ %)",
        "draws-pairs": r"draw ratio (\S+ %)",
        "pairs-ratio": r"pairs ratio (\S+)",
    }
    for rid, pattern in patterns.items():
        m = re.search(pattern, console)
        if m is None:
            continue  # an infinite estimate is said otherwise, on both
        shown = row(dom, rid)
        for value in m.groups():
            check(value in shown or figure(value) in shown,
                  f"{page}: the console's {value} is not in the row {rid}: {shown!r}")
    # The move times: each engine's longest move, its limit and the moves past it as the
    # console's.
    times = {r[0]: r for r in cells(dom, "times")}
    past = 0
    for name, longest, over, limit in re.findall(
            r"^  (\S+)\s+longest (\d+) ms, (\d+) past the limit of (\d+ ms)", console, re.M):
        want = [f"{longest} ms", limit, over]
        check(times.get(name, [])[3:6] == want,
              f"{page}: {name}'s move times are not {want}: {times.get(name)}")
        past += int(over)
    return past

# The match.
console = read("match.txt")
dom = read("match-dom.html")
check(console_figures("match", console) > 0, "match: no move went past its limit")
check("<h1>sample-line-engine vs sample-engine-easy</h1>" in dom, "match: the title names not the engines")
summary = element(dom, r'<section id="summary">.*?</section>')
check("round-robin" not in summary, "match: a round-robin named for a match of two")
opening = element(dom, r'<span id="openings"[^>]*>[^<]*</span>')
check(re.search(r'title="default: 120 openings, fnv1a64 [0-9a-f]{16}">default<', opening) is not None,
      f"match: the openings not named by file with the fingerprint on hover: {opening}")
check("head-to-head" in row(dom, "elo-games") + text(element(dom, r'<svg[^>]*id="elo-chart".*?</svg>')),
      "match: the Elo is not said to be head-to-head")
data = json.loads(htmllib.unescape(element(dom, r'(?<=<script id="data" type="application/json">).*?(?=</script>)')))
unbounded = any(v[3] == "inf" or v[2] == "-inf" for v in data["series"]["v"])
check(not unbounded or 'class="unbounded-edge"' in dom,
      "match: an infinite bound of the Elo interval is not drawn to the edge")

end = read("end.html")
game = next(r for r in records("match.jsonl") if r["game"] == 3)
moves = len(game["moves"])
tag = board(end)
check('data-game="3"' in tag, f"the board shows another game: {tag}")
check(f'data-move="{moves}"' in tag and f'data-moves="{moves}"' in tag,
      f"game 3 is not at its final position ({moves} moves): {tag}")
check(end.count('class="stone ') == moves, "not a stone for every move")
check(end.count('class="last-move"') == 1, "the last move is not marked once")
check(game["opening_moves"] > 0 and end.count('class="opening-mark"') == game["opening_moves"],
      "the opening's stones are not marked")
listed = re.findall(r"<tr[^>]*>(.*?)</tr>", element(end, r'<div id="moves".*?</tbody>').split("<tbody>")[-1], re.S)
check(len(listed) == moves, f"{len(listed)} moves listed, not {moves}")
for k, (r, (x, y), ms) in enumerate(zip(listed, game["moves"], game["move_ms"])):
    got = [text(c) for c in re.findall(r"<td[^>]*>(.*?)</td>", r, re.S)]
    want = [str(k + 1), "XO"[k % 2], chr(97 + x) + str(y + 1), f"{x},{y}",
            "opening" if k < game["opening_moves"] else f"{ms} ms"]
    check(got == want, f"move {k + 1} listed as {got}, not {want}")
info = text(element(end, r'<p id="game-info">.*?</p>'))
check(f"from the opening on line {game['opening']} of default" in info,
      f"the opening is not named as a line of its file: {info!r}")
check(re.search(r'<tr[^>]*class="current"[^>]*>\s*<td>3</td>', end) is not None,
      "the game shown is not marked in the list")
two = read("two.html")
check('data-move="2"' in board(two) and two.count('class="stone ') == 2,
      "#move=2 does not stand at move 2")

# The tournament.
dom = read("tour-dom.html")
check("<h1>Round-robin: sample-line-engine-with-a-rather-long-name-alpha, "
      "sample-line-engine-with-a-rather-long-name-beta, sample-engine-easy, line-fill-engine</h1>" in dom,
      "tour: the title names not the tournament and its engines")
standings = cells(dom, "standings")
check(len(standings) == 4, f"tour: {len(standings)} rows of standings")
for r in standings:
    check("inf" not in r[5], f"tour: an unbounded rating shown: {r}")
marked = [r[1] for r in standings if r[5].endswith("*")]
note = text(element(dom, r'<p class="note" id="rating-note">.*?</p>'))
for name in marked:
    check(name in note, f"tour: {name} is marked unbounded but the note says not why: {note!r}")
check(bool(marked) == bool(note), "tour: a note without marks, or marks without a note")
check("round-robin, 2 games per pairing" in text(element(dom, r'<p class="meta">.*?</p>')),
      "tour: the schedule is not said")

# The SPRT, from the records alone.
console = read("sprt.txt")
dom = read("sprt-dom.html")
console_figures("sprt", console)
sprt = re.search(r"^SPRT: (.*)$", console, re.M)
check(sprt is not None and row(dom, "sprt") == "SPRT " + sprt.group(1),
      f"sprt: the page's test is not the console's: {row(dom, 'sprt')!r}")
m = re.search(r'<svg[^>]*\bid="llr-chart".*?</svg>', dom, re.S)
check(m is not None and 'class="series"' in m.group(0), "sprt: no LLR drawn")

# The failures.
console = read("fail.txt")
dom = read("fail-dom.html")
shown = {r[0]: r[1:] for r in cells(dom, "failures")}
for name, counts in re.findall(r"^  (\S+)((?:\s+\d+){6})$", console, re.M):
    check(shown.get(name) == counts.split(), f"fail: {name}'s failures {shown.get(name)}, not {counts.split()}")
reasons = text(element(dom, r'<ul id="reasons">.*?</ul>'))
for name, kind, reason in re.findall(r"^  (\S+) (\w+): (.*)$", console.split("First reasons\n")[1], re.M):
    check(f"{name}, {kind}: {reason}" in reasons, f"fail: the first reason of {name} {kind} is missing")
warnings = text(element(dom, r'<section id="warnings".*?</section>'))
check("not-an-engine could not be started: no run permission" in warnings,
      f"fail: the engine that never started is not warned of: {warnings!r}")
check("test-spoil was warned" in warnings, f"fail: the spoilt directory is not warned of: {warnings!r}")

# The screenshots: PNGs decoded by hand (8-bit RGB or RGBA), with many colours and no colour
# covering nearly all of them.
def colours(path):
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG")
    pos, idat, width, height, bpp = 8, b"", 0, 0, 4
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
        if y % 8 == 0:
            for i in range(0, stride, bpp * 8):
                key = bytes(line[i:i + 3])
                counts[key] = counts.get(key, 0) + 1
        prev = line
    check((width, height) == (1280, 3600), f"{path} is {width}x{height}")
    total = sum(counts.values())
    check(len(counts) > 50, f"{path}: only {len(counts)} colours: blank")
    check(max(counts.values()) < 0.9 * total, f"{path}: one colour covers nearly all of it")
    return len(counts)

shades = [colours(f"{tmp}/{page}.png") for page in ("match", "tour", "sprt", "fail")]

if failures:
    print("FAIL:\n  " + "\n  ".join(failures))
    sys.exit(1)
print(f"four reports checked in chromium: game 3 at move {moves}, {shades} colours")
PY
