#include "match/report/ReportPage.h"

namespace quintor::match {

namespace ReportPage {

namespace {

constexpr const char* kStyle = R"(
:root { --ink: #1f2328; --muted: #59636e; --line: #d1d9e0; --card: #ffffff; --bg: #f4f6f8;
        --accent: #0969da; --bad: #cf222e; --good: #1a7f37; --wood: #e8c27a; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--bg); color: var(--ink);
       font: 15px/1.45 system-ui, -apple-system, "Segoe UI", "DejaVu Sans", sans-serif; }
header { background: #24292f; color: #fff; padding: 18px 28px; }
header h1 { margin: 0; font-size: 22px; font-weight: 600; }
header p { margin: 4px 0 0; color: #c9d1d9; }
main { max-width: 1100px; margin: 0 auto; padding: 18px 20px 40px; }
section { background: var(--card); border: 1px solid var(--line); border-radius: 8px;
          padding: 14px 20px 18px; margin: 16px 0; }
h2 { font-size: 18px; margin: 0 0 10px; }
h3 { font-size: 15px; margin: 16px 0 6px; }
.meta { color: var(--muted); margin: 0 0 6px; }
.score { margin: 0; }
.note { color: var(--muted); font-size: 13px; margin: 4px 0 8px; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 5px 10px; border-bottom: 1px solid var(--line); text-align: right; }
th { background: #f6f8fa; font-weight: 600; }
th.name, td.name { text-align: left; max-width: 320px; overflow-wrap: anywhere; }
td.self { background: #eef1f4; }
td.bad { color: var(--bad); font-weight: 600; }
td small { color: var(--muted); }
.charts { display: grid; grid-template-columns: 1fr; gap: 10px; }
svg text { font: 12px system-ui, "DejaVu Sans", sans-serif; fill: var(--muted); }
svg .title { fill: var(--ink); font-weight: 600; font-size: 13px; }
.replay { display: grid; grid-template-columns: minmax(280px, 560px) minmax(320px, 1fr);
          gap: 20px; align-items: start; }
#games { max-height: 560px; overflow-y: auto; border: 1px solid var(--line); border-radius: 6px; }
#games table { width: 100%; table-layout: fixed; }
#games th:nth-child(1) { width: 48px; } #games th:nth-child(4) { width: 66px; }
#games th:nth-child(5) { width: 104px; } #games th:nth-child(6) { width: 62px; }
#games td { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
#games td.name { overflow-wrap: normal; }
#games th { position: sticky; top: 0; }
#games tr { cursor: pointer; }
#games tr:hover td { background: #f3f8ff; }
#games tr.current td { background: #ddf4ff; }
#board-box { outline: none; }
#board-box:focus svg { box-shadow: 0 0 0 3px #54aeff66; border-radius: 4px; }
.controls { display: flex; align-items: center; gap: 8px; margin: 8px 0; }
.controls input[type=range] { flex: 1; }
.controls button { font: inherit; padding: 2px 10px; }
#game-info { min-height: 2.9em; margin: 4px 0; }
.legend span { margin-right: 14px; white-space: nowrap; }
)";

// Draws from the JSON in #data: no library, SVG made with the DOM, texts set as text (never as
// markup). The replay reads and writes the location's fragment: #game=N&move=K|end.
constexpr const char* kScript = R"(
(function () {
  'use strict';
  const D = JSON.parse(document.getElementById('data').textContent);
  const NS = 'http://www.w3.org/2000/svg';
  const COLORS = ['#0969da', '#cf222e', '#1a7f37', '#8250df', '#bf8700', '#1b7c83', '#e16f24',
                  '#6e7781', '#d03592', '#4d2d00'];
  const color = (i) => COLORS[i % COLORS.length];
  function el(tag, attrs, parent, text) {
    const e = document.createElementNS(NS, tag);
    for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }
  const num = (v) => typeof v === 'number' ? v : v === 'inf' ? Infinity : v === '-inf' ? -Infinity : null;
  function niceTicks(lo, hi, n) {
    const span = hi - lo || 1, raw = span / n, mag = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((m) => m * mag).find((s) => s >= raw);
    const out = [];
    for (let t = Math.ceil(lo / step) * step; t <= hi + 1e-9; t += step) out.push(+t.toFixed(10));
    return out;
  }

  // A line chart: lines [{ys, color, label}], an optional band {lo, hi} and level lines.
  function lineChart(box, spec) {
    const W = 1000, H = 256, L = 58, R = 16, T = 28, B = 42;
    const svg = el('svg', {viewBox: `0 0 ${W} ${H}`, width: '100%', class: 'chart', id: spec.id});
    box.appendChild(svg);
    el('text', {x: L, y: 16, class: 'title'}, svg, spec.title);
    const xs = D.series.x;
    let lo = Infinity, hi = -Infinity;
    const take = (v) => { if (v !== null && isFinite(v)) { lo = Math.min(lo, v); hi = Math.max(hi, v); } };
    spec.lines.forEach((l) => l.ys.forEach(take));
    if (spec.band) { spec.band.lo.forEach(take); spec.band.hi.forEach(take); }
    (spec.levels || []).forEach((h) => take(h.y));
    if (spec.fixed) { lo = Math.min(lo, spec.fixed[0]); hi = Math.max(hi, spec.fixed[1]); }
    if (!isFinite(lo)) { lo = -1; hi = 1; }
    if (hi - lo < 1e-9) { lo -= 1; hi += 1; }
    const pad = (hi - lo) * 0.06; lo -= pad; hi += pad;
    const x0 = xs.length ? xs[0] : 0, x1 = xs.length ? Math.max(xs[xs.length - 1], x0 + 1) : 1;
    const X = (x) => L + (x - Math.min(x0, 0)) / (x1 - Math.min(x0, 0)) * (W - L - R);
    const Y = (y) => T + (hi - y) / (hi - lo) * (H - T - B);
    niceTicks(lo, hi, 5).forEach((t) => {
      el('line', {x1: L, x2: W - R, y1: Y(t), y2: Y(t), stroke: '#eaeef2'}, svg);
      el('text', {x: L - 6, y: Y(t) + 4, 'text-anchor': 'end'}, svg, spec.fmt ? spec.fmt(t) : String(t));
    });
    niceTicks(Math.min(x0, 0), x1, 8).forEach((t) => {
      el('text', {x: X(t), y: H - B + 16, 'text-anchor': 'middle'}, svg, String(t));
    });
    el('text', {x: (L + W - R) / 2, y: H - 4, 'text-anchor': 'middle'}, svg, 'games');
    el('rect', {x: L, y: T, width: W - L - R, height: H - T - B, fill: 'none', stroke: '#d1d9e0'}, svg);
    const path = (ys) => {
      let d = '', pen = false;
      ys.forEach((y, i) => {
        if (y === null || !isFinite(y)) { pen = false; return; }
        d += (pen ? 'L' : 'M') + X(xs[i]).toFixed(1) + ' ' + Y(y).toFixed(1); pen = true;
      });
      return d;
    };
    if (spec.band) {
      const pts = [];
      xs.forEach((x, i) => { if (spec.band.lo[i] !== null && spec.band.hi[i] !== null) pts.push([x, spec.band.lo[i], spec.band.hi[i]]); });
      if (pts.length) {
        const d = 'M' + pts.map((p) => X(p[0]).toFixed(1) + ' ' + Y(p[2]).toFixed(1)).join('L') +
                  'L' + pts.reverse().map((p) => X(p[0]).toFixed(1) + ' ' + Y(p[1]).toFixed(1)).join('L') + 'Z';
        el('path', {d: d, fill: spec.band.color, 'fill-opacity': 0.15, stroke: 'none', class: 'band'}, svg);
      }
    }
    (spec.levels || []).forEach((h) => {
      el('line', {x1: L, x2: W - R, y1: Y(h.y), y2: Y(h.y), stroke: h.color, 'stroke-dasharray': '6 4', class: 'level'}, svg);
      el('text', {x: W - R - 4, y: Y(h.y) - 5, 'text-anchor': 'end', fill: h.color}, svg, h.label);
    });
    spec.lines.forEach((l) => {
      el('path', {d: path(l.ys), fill: 'none', stroke: l.color, 'stroke-width': 2, class: 'series'}, svg);
    });
    if (spec.lines.length > 1 || spec.legend) {
      let lx = L + 7.2 * spec.title.length + 24;
      spec.lines.forEach((l) => {
        el('rect', {x: lx, y: 7, width: 12, height: 12, fill: l.color}, svg);
        const t = el('text', {x: lx + 16, y: 17}, svg, l.label);
        lx += 30 + 7 * l.label.length;
      });
    }
  }

  // Each engine's Elo with its interval, one row per engine; infinite ends run to the edge.
  function eloChart(box) {
    const rows = D.ratings, W = 1000, row = 30, L = 260, R = 30, T = 30;
    const H = T + rows.length * row + 30;
    const svg = el('svg', {viewBox: `0 0 ${W} ${H}`, width: '100%', class: 'chart', id: 'elo-chart'});
    box.appendChild(svg);
    el('text', {x: 8, y: 16, class: 'title'}, svg, 'Elo relative to the field, with its 95 % interval');
    let lo = -10, hi = 10;
    rows.forEach((r) => [r.elo, r.low, r.high].map(num).forEach((v) => {
      if (v !== null && isFinite(v)) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
    }));
    const pad = (hi - lo) * 0.08; lo -= pad; hi += pad;
    const X = (v) => v === Infinity ? W - R : v === -Infinity ? L : L + (v - lo) / (hi - lo) * (W - L - R);
    niceTicks(lo, hi, 8).forEach((t) => {
      el('line', {x1: X(t), x2: X(t), y1: T - 4, y2: H - 26, stroke: t === 0 ? '#8c959f' : '#eaeef2'}, svg);
      el('text', {x: X(t), y: H - 10, 'text-anchor': 'middle'}, svg, (t > 0 ? '+' : '') + t);
    });
    rows.forEach((r, k) => {
      const y = T + k * row + row / 2, c = color(r.engine);
      const name = D.engines[r.engine];
      el('text', {x: L - 10, y: y + 4, 'text-anchor': 'end', fill: '#1f2328'}, svg,
         name.length > 34 ? name.slice(0, 33) + '…' : name);
      const e = num(r.elo), a = num(r.low), b = num(r.high);
      if (e === null) { el('text', {x: L + 4, y: y + 4}, svg, 'no rating'); return; }
      if (a !== null && b !== null) {
        el('line', {x1: X(a), x2: X(b), y1: y, y2: y, stroke: c, 'stroke-width': 3, 'stroke-opacity': 0.45, class: 'interval'}, svg);
        [a, b].forEach((v) => isFinite(v) && el('line', {x1: X(v), x2: X(v), y1: y - 7, y2: y + 7, stroke: c, 'stroke-width': 2}, svg));
      }
      el('circle', {cx: X(e), cy: y, r: 6, fill: c, class: 'elo'}, svg);
      const label = !isFinite(e) ? (e > 0 ? '+inf' : '-inf') : (e > 0 ? '+' : '') + e.toFixed(1);
      el('text', {x: X(e) + (X(e) > W - 90 ? -10 : 10), y: y - 8, 'text-anchor': X(e) > W - 90 ? 'end' : 'start', fill: '#1f2328'}, svg, label);
    });
  }

  function charts() {
    eloChart(document.getElementById('elo-box'));
    const box = document.getElementById('series-box');
    if (!D.series.x.length) { box.textContent = 'No game yet.'; return; }
    const col = (i) => D.series.v.map((v) => v[i] === undefined ? null : v[i]);
    const pct = (t) => Math.round(t * 100) + ' %';
    if (D.engines.length === 2) {
      lineChart(box, {id: 'score-chart', title: 'Score of ' + D.engines[0] + ' as games go on', fmt: pct,
        fixed: [0.4, 0.6], lines: [{ys: col(0), color: color(0), label: D.engines[0]}],
        levels: [{y: 0.5, label: 'even', color: '#8c959f'}]});
      lineChart(box, {id: 'elo-series-chart', title: 'Elo difference with its 95 % interval as games go on',
        lines: [{ys: col(1), color: color(0), label: 'Elo'}], band: {lo: col(2), hi: col(3), color: color(0)},
        levels: [{y: 0, label: '0', color: '#8c959f'}]});
      if (D.sprt) {
        lineChart(box, {id: 'llr-chart', title: `SPRT log-likelihood ratio (elo0 ${D.sprt.elo0}, elo1 ${D.sprt.elo1})`,
          fmt: (t) => t.toFixed(1), lines: [{ys: col(4), color: color(2), label: 'LLR'}],
          levels: [{y: D.sprt.upper, label: 'H1 ' + D.sprt.upper.toFixed(2), color: '#1a7f37'},
                   {y: D.sprt.lower, label: 'H0 ' + D.sprt.lower.toFixed(2), color: '#cf222e'}]});
      }
    } else {
      lineChart(box, {id: 'score-chart', title: 'Score of each engine as games go on', fmt: pct,
        legend: true, lines: D.engines.map((n, i) => ({ys: col(i), color: color(i), label: n}))});
    }
  }

  // The replay: one board, the game list, a slider and the arrow keys.
  const state = {game: 0, move: 0};
  function drawBoard() {
    const box = document.getElementById('board-box');
    const g = D.replay[state.game];
    const N = D.board, S = 30, M = 26, W = M * 2 + S * (N - 1);
    box.textContent = '';
    const svg = el('svg', {viewBox: `0 0 ${W} ${W}`, width: '100%', id: 'board',
      'data-game': g ? g.game : 0, 'data-move': state.move, 'data-moves': g ? g.moves.length : 0}, box);
    el('rect', {x: 0, y: 0, width: W, height: W, rx: 6, fill: '#e8c27a'}, svg);
    for (let i = 0; i < N; i++) {
      const p = M + i * S;
      el('line', {x1: M, x2: W - M, y1: p, y2: p, stroke: '#6b4f1d', 'stroke-width': 1}, svg);
      el('line', {y1: M, y2: W - M, x1: p, x2: p, stroke: '#6b4f1d', 'stroke-width': 1}, svg);
      el('text', {x: p, y: 12, 'text-anchor': 'middle', style: 'font-size:10px;fill:#6b4f1d'}, svg, String.fromCharCode(97 + i));
      el('text', {x: 8, y: p + 4, 'text-anchor': 'middle', style: 'font-size:10px;fill:#6b4f1d'}, svg, String(i + 1));
    }
    if (!g) return;
    for (let k = 0; k < state.move; k++) {
      const [x, y] = g.moves[k], cx = M + x * S, cy = M + y * S, black = k % 2 === 0;
      el('circle', {cx: cx, cy: cy, r: S * 0.44, fill: black ? '#1f2328' : '#fbfbfb',
        stroke: '#1f2328', 'stroke-width': 1, class: 'stone ' + (black ? 'x' : 'o') + (k < g.openingMoves ? ' opening' : '')}, svg);
      if (k < g.openingMoves) {
        el('rect', {x: cx - 5, y: cy - 5, width: 10, height: 10, fill: 'none', stroke: '#54aeff', 'stroke-width': 2.5, class: 'opening-mark'}, svg);
      }
      if (k === state.move - 1) {
        el('circle', {cx: cx, cy: cy, r: 5, fill: '#e5534b', class: 'last-move'}, svg);
      }
    }
  }
  function showGame() {
    const g = D.replay[state.game];
    const slider = document.getElementById('move');
    const info = document.getElementById('game-info');
    document.querySelectorAll('#games tbody tr').forEach((tr, i) => tr.classList.toggle('current', i === state.game));
    if (!g) { info.textContent = 'No game to replay.'; slider.max = 0; drawBoard(); return; }
    slider.max = g.moves.length; slider.value = state.move;
    info.textContent = `Game ${g.game}: ${D.engines[g.x]} (X) – ${D.engines[g.o]} (O), ${g.result}, ${g.end}` +
      (g.reason ? ` (${g.reason})` : '') + `. Move ${state.move} of ${g.moves.length}` +
      (g.openingMoves ? `, the first ${g.openingMoves} from opening ${g.opening}.` : '.');
    drawBoard();
  }
  function go(game, move, keepHash) {
    state.game = Math.max(0, Math.min(D.replay.length - 1, game));
    const g = D.replay[state.game];
    const n = g ? g.moves.length : 0;
    state.move = move === 'end' ? n : Math.max(0, Math.min(n, move));
    showGame();
    if (!keepHash && g) history.replaceState(null, '', `#game=${g.game}&move=${state.move}`);
  }
  function fromHash() {
    const p = new URLSearchParams(location.hash.replace(/^#/, ''));
    const want = parseInt(p.get('game'), 10);
    let index = D.replay.findIndex((g) => g.game === want);
    if (index < 0) index = 0;
    const m = p.get('move');
    go(index, m === 'end' ? 'end' : m === null ? 'end' : parseInt(m, 10) || 0, true);
  }
  function replay() {
    const body = document.querySelector('#games tbody');
    D.replay.forEach((g, i) => {
      const tr = document.createElement('tr');
      [String(g.game), D.engines[g.x], D.engines[g.o], g.result, g.end, String(g.moves.length)].forEach((t, k) => {
        const td = document.createElement('td'); td.textContent = t;
        if (k === 1 || k === 2) td.className = 'name';
        tr.appendChild(td);
      });
      tr.title = 'Game ' + g.game + ': ' + D.engines[g.x] + ' – ' + D.engines[g.o];
      tr.addEventListener('click', () => { go(i, 'end'); document.getElementById('board-box').focus(); });
      body.appendChild(tr);
    });
    document.getElementById('move').addEventListener('input', (e) => go(state.game, +e.target.value));
    document.getElementById('prev').addEventListener('click', () => go(state.game, state.move - 1));
    document.getElementById('next').addEventListener('click', () => go(state.game, state.move + 1));
    document.addEventListener('keydown', (e) => {
      if (e.target.tagName === 'INPUT' && e.target.type !== 'range') return;
      const keys = {ArrowLeft: () => go(state.game, state.move - 1), ArrowRight: () => go(state.game, state.move + 1),
        Home: () => go(state.game, 0), End: () => go(state.game, 'end'),
        ArrowUp: () => go(state.game - 1, 'end'), ArrowDown: () => go(state.game + 1, 'end')};
      if (keys[e.key]) { keys[e.key](); e.preventDefault(); }
    });
    window.addEventListener('hashchange', fromHash);
    fromHash();
  }
  charts();
  replay();
  document.body.setAttribute('data-ready', '1');
})();
)";

}  // namespace

std::string Page(const std::string& title, const std::string& heading, const std::string& standings,
                 const std::string& failures, const std::string& replayNote,
                 const std::string& dataJson) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"quintor-match\">\n<title>" +
           title + " &ndash; Quintor match report</title>\n<style>" + kStyle +
           "</style>\n</head>\n<body>\n<header><h1>" + title +
           "</h1><p>Quintor match report</p></header>\n<main>\n<section id=\"summary\">\n"
           "<h2>Standings</h2>\n" +
           heading + standings +
           "</section>\n<section id=\"elo\">\n<h2>Elo</h2>\n<div id=\"elo-box\"></div>\n"
           "</section>\n<section id=\"progress\">\n<h2>As games go on</h2>\n"
           "<p class=\"note\">Points are thinned as the run grows; the last point is the latest "
           "game.</p>\n<div id=\"series-box\" class=\"charts\"></div>\n</section>\n"
           "<section id=\"failure-section\">\n<h2>Failures</h2>\n" +
           failures + "</section>\n<section id=\"replay\">\n<h2>Games</h2>\n<p class=\"note\">" +
           replayNote +
           " Click a game; &larr; &rarr; step through its moves, &uarr; &darr; change the game, "
           "Home and End jump. The opening's stones carry a blue square, the last move a red "
           "dot.</p>\n<div class=\"replay\">\n<div>\n<div id=\"board-box\" tabindex=\"0\"></div>\n"
           "<div class=\"controls\"><button id=\"prev\" type=\"button\">&larr;</button>"
           "<input id=\"move\" type=\"range\" min=\"0\" max=\"0\" value=\"0\" "
           "aria-label=\"move\"><button id=\"next\" type=\"button\">&rarr;</button></div>\n"
           "<p id=\"game-info\"></p>\n</div>\n<div id=\"games\"><table><thead><tr><th>#</th>"
           "<th class=\"name\">X</th><th class=\"name\">O</th><th>Result</th><th>End</th>"
           "<th>Moves</th></tr></thead><tbody></tbody></table></div>\n</div>\n</section>\n"
           "</main>\n<script id=\"data\" type=\"application/json\">" +
           dataJson + "</script>\n<script>" + kScript + "</script>\n</body>\n</html>\n";
}

}  // namespace ReportPage

}  // namespace quintor::match
