/*
 * Joins a constant style sheet, a constant script and the caller's finished fragments into one
 * HTML page that loads no other file. In the browser the script parses the JSON in the element
 * `data`, draws the charts, then fills the game list and shows a game. Clicks, the slider, the
 * arrow keys and the location's fragment all end in go(), which clamps the game and move, stores
 * them in `state` and redraws the board and move list. Element ids and class names tie markup,
 * style and script together, so renaming one means changing it in all three.
 */
#include "match/report/ReportPage.h"

namespace quintor::match {

namespace ReportPage {

namespace {

// A raw string literal ends at the first closing parenthesis followed by a double quote, so the
// style text must not contain that pair. Order matters for the move list: an opening move not yet
// on the board carries both `opening` and `later`, the two rules weigh the same, and the later one
// wins, which greys it. The bounded height of `.list` lets listMoves() scroll the list without
// moving the page. `#game-info` reserves two lines (2 * 1.45 = 2.9em), so short texts do not shift
// the layout. The legend's 58px margin repeats the chart's left inset L.
constexpr const char* kStyle = R"(
:root { --ink: #1f2328; --muted: #59636e; --line: #d1d9e0; --card: #ffffff; --bg: #f4f6f8;
        --accent: #0969da; --bad: #cf222e; --good: #1a7f37; --wood: #e8c27a; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--bg); color: var(--ink);
       font: 15px/1.45 system-ui, -apple-system, "Segoe UI", "DejaVu Sans", sans-serif; }
header { background: #24292f; color: #fff; padding: 18px 28px; }
header h1 { margin: 0; font-size: 22px; font-weight: 600; overflow-wrap: anywhere; }
header p { margin: 4px 0 0; color: #c9d1d9; }
main { max-width: 1100px; margin: 0 auto; padding: 18px 20px 40px; }
section { background: var(--card); border: 1px solid var(--line); border-radius: 8px;
          padding: 14px 20px 18px; margin: 16px 0; }
section.warn { background: #fff8c5; border-color: #d4a72c; }
section.warn ul { margin: 0; padding-left: 20px; }
h2 { font-size: 18px; margin: 0 0 10px; }
h3 { font-size: 15px; margin: 16px 0 6px; }
.meta { color: var(--muted); margin: 0 0 6px; }
.hint { border-bottom: 1px dotted var(--muted); cursor: help; }
.note { color: var(--muted); font-size: 13px; margin: 4px 0 8px; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; margin-bottom: 8px; }
th, td { padding: 5px 10px; border-bottom: 1px solid var(--line); text-align: right; }
th { background: #f6f8fa; font-weight: 600; }
th.name, td.name { text-align: left; max-width: 320px; overflow-wrap: anywhere; }
table.figures th { text-align: left; font-weight: 500; white-space: nowrap; }
table.figures td { text-align: left; }
td.self { background: #eef1f4; }
td.bad { color: var(--bad); font-weight: 600; }
td small, th small { color: var(--muted); }
.unbounded { color: var(--bad); font-weight: 600; }
.charts { display: grid; grid-template-columns: 1fr; gap: 10px; }
.legend { font-size: 13px; margin: 0 0 8px 58px; }
.legend span { display: inline-block; margin-right: 14px; overflow-wrap: anywhere; }
.legend i { display: inline-block; width: 12px; height: 12px; margin-right: 4px;
            vertical-align: -1px; }
svg text { font: 12px system-ui, "DejaVu Sans", sans-serif; fill: var(--muted); }
svg .title { fill: var(--ink); font-weight: 600; font-size: 13px; }
.replay { display: grid; grid-template-columns: minmax(280px, 500px) minmax(300px, 1fr);
          gap: 20px; align-items: start; }
.list { max-height: 560px; overflow-y: auto; border: 1px solid var(--line); border-radius: 6px; }
.list table { width: 100%; margin: 0; }
.list th { position: sticky; top: 0; }
.list tr.current td { background: #ddf4ff; }
.list tbody tr { cursor: pointer; }
.list tbody tr:hover td { background: #f3f8ff; }
#games { margin-top: 16px; max-height: 480px; }
#games td.name { overflow-wrap: anywhere; }
#moves td, #moves th { padding: 3px 8px; }
#moves tr.opening td { color: var(--accent); }
#moves tr.later td { color: #8c959f; }
#board-box { outline: none; }
#board-box:focus svg { box-shadow: 0 0 0 3px #54aeff66; border-radius: 4px; }
.controls { display: flex; align-items: center; gap: 8px; margin: 8px 0; }
.controls input[type=range] { flex: 1; }
.controls button { font: inherit; padding: 2px 10px; }
#game-info { min-height: 2.9em; margin: 4px 0; overflow-wrap: anywhere; }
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
  function html(tag, parent, text, cls) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (cls) e.className = cls;
    if (parent) parent.appendChild(e);
    return e;
  }
  const num = (v) => typeof v === 'number' ? v : v === 'inf' ? Infinity : v === '-inf' ? -Infinity : null;
  const signed = (v) => !isFinite(v) ? (v > 0 ? '+inf' : '\u2212inf') : (v > 0 ? '+' : v < 0 ? '\u2212' : '') + Math.abs(v).toFixed(1);
  function niceTicks(lo, hi, n) {
    const span = hi - lo || 1, raw = span / n, mag = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((m) => m * mag).find((s) => s >= raw);
    const out = [];
    for (let t = Math.ceil(lo / step) * step; t <= hi + 1e-9; t += step) out.push(+t.toFixed(10));
    return out;
  }
  // A long name in lines of at most `width` characters, broken after - _ . / or a space where
  // one is near.
  function wrap(text, width) {
    const lines = [];
    let rest = text;
    while (rest.length > width) {
      let cut = -1;
      for (let i = width; i > width / 2; i--) if ('-_./ '.includes(rest[i - 1])) { cut = i; break; }
      if (cut < 0) cut = width;
      lines.push(rest.slice(0, cut)); rest = rest.slice(cut);
    }
    lines.push(rest);
    return lines;
  }

  // A line chart: lines [{ys, color, label}], an optional band {lo, hi} whose infinite ends run
  // to the chart's edge (marked there), and level lines.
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
    const Y = (y) => y === Infinity ? T : y === -Infinity ? H - B : T + (hi - y) / (hi - lo) * (H - T - B);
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
                  'L' + pts.slice().reverse().map((p) => X(p[0]).toFixed(1) + ' ' + Y(p[1]).toFixed(1)).join('L') + 'Z';
        el('path', {d: d, fill: spec.band.color, 'fill-opacity': 0.15, stroke: 'none', class: 'band'}, svg);
        // Where an end is infinite the band reaches the edge: a dashed line there says so.
        [[2, Infinity, '+inf'], [1, -Infinity, '\u2212inf']].forEach(([k, edge, text]) => {
          const run = pts.filter((p) => p[k] === edge);
          if (!run.length) return;
          const y = Y(edge), first = X(run[0][0]), last = X(run[run.length - 1][0]);
          el('line', {x1: first, x2: Math.max(last, first + 4), y1: y, y2: y, stroke: spec.band.color,
            'stroke-width': 3, 'stroke-dasharray': '4 3', class: 'unbounded-edge'}, svg);
          el('text', {x: first + 4, y: edge > 0 ? y + 14 : y - 5, fill: spec.band.color, class: 'unbounded-label'}, svg,
             'interval to ' + text);
        });
      }
    }
    (spec.levels || []).forEach((h) => {
      el('line', {x1: L, x2: W - R, y1: Y(h.y), y2: Y(h.y), stroke: h.color, 'stroke-dasharray': '6 4', class: 'level'}, svg);
      el('text', {x: W - R - 4, y: Y(h.y) - 5, 'text-anchor': 'end', fill: h.color}, svg, h.label);
    });
    spec.lines.forEach((l) => {
      el('path', {d: path(l.ys), fill: 'none', stroke: l.color, 'stroke-width': 2, class: 'series'}, svg);
    });
    if (spec.legend) {
      const legend = html('div', box, undefined, 'legend');
      spec.lines.forEach((l) => {
        const item = html('span', legend);
        html('i', item).style.background = l.color;
        item.appendChild(document.createTextNode(l.label));
      });
    }
  }

  // The Elo rows with their intervals; an infinite end runs to the chart's edge with an arrow.
  function eloChart(box) {
    const rows = D.ratings, W = 1000, L = 300, R = 40, T = 30, width = 34;
    const lines = rows.map((r) => wrap(r.label + (r.prior ? ' *' : ''), width));
    const heights = lines.map((ls) => Math.max(30, ls.length * 15 + 12));
    const H = T + heights.reduce((a, b) => a + b, 0) + 30;
    const svg = el('svg', {viewBox: `0 0 ${W} ${H}`, width: '100%', class: 'chart', id: 'elo-chart'});
    box.appendChild(svg);
    el('text', {x: 8, y: 16, class: 'title'}, svg, D.eloTitle);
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
    let top = T;
    rows.forEach((r, k) => {
      const y = top + heights[k] / 2, c = color(r.color);
      const label = el('text', {x: L - 10, y: y + 4 - (lines[k].length - 1) * 7.5, 'text-anchor': 'end', fill: '#1f2328', class: 'row-label'}, svg);
      lines[k].forEach((line, i) => el('tspan', {x: L - 10, dy: i === 0 ? 0 : 15}, label, line));
      top += heights[k];
      const e = num(r.elo), a = num(r.low), b = num(r.high);
      if (e === null) { el('text', {x: L + 4, y: y + 4}, svg, 'no rating'); return; }
      if (a !== null && b !== null) {
        el('line', {x1: X(a), x2: X(b), y1: y, y2: y, stroke: c, 'stroke-width': 3, 'stroke-opacity': 0.45, class: 'interval'}, svg);
        [a, b].forEach((v) => {
          if (isFinite(v)) { el('line', {x1: X(v), x2: X(v), y1: y - 7, y2: y + 7, stroke: c, 'stroke-width': 2}, svg); return; }
          // An arrow at the edge, and the bound named.
          const x = X(v), s = v > 0 ? 1 : -1;
          el('path', {d: `M${x} ${y}L${x - 10 * s} ${y - 6}L${x - 10 * s} ${y + 6}Z`, fill: c, class: 'unbounded'}, svg);
          el('text', {x: x + 4 * s, y: y + 4, 'text-anchor': v > 0 ? 'start' : 'end', fill: c}, svg, v > 0 ? '+inf' : '\u2212inf');
        });
      }
      el('circle', {cx: X(e), cy: y, r: 6, fill: c, class: 'elo'}, svg);
      const right = X(e) > W - 150;
      el('text', {x: X(e) + (right ? -10 : 10), y: y - 8, 'text-anchor': right ? 'end' : 'start', fill: '#1f2328'}, svg, signed(e));
    });
  }

  function charts() {
    eloChart(document.getElementById('elo-box'));
    const box = document.getElementById('series-box');
    if (!D.series.x.length) { box.textContent = 'No game yet.'; return; }
    const col = (i) => D.series.v.map((v) => v[i] === undefined ? null : num(v[i]));
    const pct = (t) => Math.round(t * 100) + ' %';
    if (D.engines.length === 2) {
      lineChart(box, {id: 'score-chart', title: 'Score of ' + D.engines[0] + ' as games go on', fmt: pct,
        fixed: [0.4, 0.6], lines: [{ys: col(0), color: color(0), label: D.engines[0]}],
        levels: [{y: 0.5, label: 'even', color: '#8c959f'}]});
      lineChart(box, {id: 'elo-series-chart', title: 'Elo difference of ' + D.engines[0] + ' by games, with its 95 % interval, as games go on',
        lines: [{ys: col(1), color: color(0), label: 'Elo'}], band: {lo: col(2), hi: col(3), color: color(0)},
        levels: [{y: 0, label: '0', color: '#8c959f'}]});
      if (D.sprt) {
        lineChart(box, {id: 'llr-chart', title: `SPRT log-likelihood ratio over complete pairs (elo0 ${D.sprt.elo0}, elo1 ${D.sprt.elo1})`,
          fmt: (t) => t.toFixed(1), lines: [{ys: col(4), color: color(2), label: 'LLR'}],
          levels: [{y: D.sprt.upper, label: 'H1 ' + D.sprt.upper.toFixed(2), color: '#1a7f37'},
                   {y: D.sprt.lower, label: 'H0 ' + D.sprt.lower.toFixed(2), color: '#cf222e'}]});
      }
    } else {
      lineChart(box, {id: 'score-chart', title: 'Score of each engine as games go on', fmt: pct,
        legend: true, lines: D.engines.map((n, i) => ({ys: col(i), color: color(i), label: n}))});
    }
  }

  // The replay: one board, its moves, the game list, a slider and the arrow keys.
  const state = {game: 0, move: 0};
  const letter = (x) => String.fromCharCode(97 + x);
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
      el('text', {x: p, y: 12, 'text-anchor': 'middle', style: 'font-size:10px;fill:#6b4f1d'}, svg, letter(i));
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
  // The moves of the game shown: number, side, the board's letters, the protocol's x,y (0-based,
  // as the records and tah.dat) and the time; the moves not yet on the board greyed.
  function listMoves(g) {
    const body = document.querySelector('#moves tbody');
    body.textContent = '';
    if (!g) return;
    g.moves.forEach(([x, y], k) => {
      const tr = html('tr', body);
      const opening = k < g.openingMoves;
      tr.className = (opening ? 'opening' : '') + (k >= state.move ? ' later' : '') + (k === state.move - 1 ? ' current' : '');
      const ms = g.ms && g.ms[k] !== undefined ? g.ms[k] : null;
      [String(k + 1), k % 2 === 0 ? 'X' : 'O', letter(x) + (y + 1), x + ',' + y,
       opening ? 'opening' : ms === null ? '' : ms + ' ms'].forEach((t) => html('td', tr, t));
      tr.addEventListener('click', () => go(state.game, k + 1));
    });
    // The list scrolls to the move, the page stays where it is.
    const current = body.querySelector('tr.current'), list = document.getElementById('moves');
    if (current) list.scrollTop = Math.max(0, current.offsetTop - list.clientHeight / 2);
  }
  function showGame() {
    const g = D.replay[state.game];
    const slider = document.getElementById('move');
    const info = document.getElementById('game-info');
    document.querySelectorAll('#games tbody tr').forEach((tr, i) => tr.classList.toggle('current', i === state.game));
    if (!g) { info.textContent = 'No game to replay.'; slider.max = 0; drawBoard(); listMoves(g); return; }
    slider.max = g.moves.length; slider.value = state.move;
    const from = D.openingsFile ? ' of ' + D.openingsFile : ' of the openings file';
    info.textContent = `Game ${g.game}: ${D.engines[g.x]} (X) – ${D.engines[g.o]} (O), ${g.result}, ${g.end}` +
      (g.reason ? ` (${g.reason})` : '') + `. Move ${state.move} of ${g.moves.length}` +
      (g.openingMoves ? `; the first ${g.openingMoves} from the opening on line ${g.opening}${from}.` : '.');
    drawBoard();
    listMoves(g);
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
      const tr = html('tr', body);
      const time = g.ms ? g.ms.reduce((a, b) => a + b, 0) : 0;
      [String(g.game), D.engines[g.x], D.engines[g.o], g.result, g.end, String(g.moves.length),
       g.openingMoves ? 'line ' + g.opening : '', (time / 1000).toFixed(1) + ' s'].forEach((t, k) => {
        html('td', tr, t, k === 1 || k === 2 ? 'name' : k === 4 ? 'end' : undefined);
      });
      tr.title = 'Game ' + g.game + ': ' + D.engines[g.x] + ' – ' + D.engines[g.o];
      tr.addEventListener('click', () => { go(i, 'end'); document.getElementById('board-box').focus(); });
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

// The fields of `s` are inserted exactly as they are, so the caller must supply finished markup,
// with names already escaped; the title appears twice, in the head and in the heading. `dataJson`
// has to be valid JSON and must not contain a closing script tag, which would end the data element
// early. The script expects infinite values as the strings "inf" and "-inf", because JSON has no
// number for them. With two engines the columns of `series.v` are score, Elo, lower end, upper end
// and LLR; otherwise column i is the score of engine i.
std::string Page(const Sections& s) {
    // The whole section is left out when there are no warnings, so no empty yellow box is shown.
    // The text is placed inside a list and therefore has to consist of list items. The other
    // sections are written even when their content is empty, because the script looks up elements
    // such as `elo-box`, `series-box` and `board-box` without testing that they exist.
    const std::string warnings =
        s.warnings.empty() ? std::string()
                           : "<section id=\"warnings\" class=\"warn\">\n<h2>Warnings</h2>\n<ul>\n" +
                                 s.warnings + "</ul>\n</section>\n";
    // The two script elements stand last, data before code: the code runs as soon as it is parsed
    // and needs both the JSON and the elements above it. The table bodies and boxes start empty
    // and are filled there. The slider starts with a maximum of 0; showGame() raises the maximum
    // before it sets the value, since a range input clamps its value to the maximum. `board-box`
    // has a tabindex so that a click on a game can give it the focus. A fragment naming an unknown
    // game opens the first one kept, and one without a move opens at the final position.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"quintor-match\">\n<title>" +
           s.title + " &ndash; Quintor match report</title>\n<style>" + kStyle +
           "</style>\n</head>\n<body>\n<header><h1>" + s.title +
           "</h1><p>Quintor match report</p></header>\n<main>\n" + warnings +
           "<section id=\"summary\">\n<h2>Standings</h2>\n<p class=\"meta\">" + s.meta + "</p>\n" +
           s.standings +
           "</section>\n<section id=\"elo\">\n<h2>Elo</h2>\n<p class=\"note\">" + s.eloNote +
           "</p>\n<div id=\"elo-box\"></div>\n"
           "</section>\n<section id=\"progress\">\n<h2>As games go on</h2>\n"
           "<p class=\"note\">Points are thinned as the run grows; the last point is the latest "
           "game.</p>\n<div id=\"series-box\" class=\"charts\"></div>\n</section>\n"
           "<section id=\"failure-section\">\n<h2>Failures</h2>\n" +
           s.failures +
           "</section>\n<section id=\"time-section\">\n<h2>Move times</h2>\n"
           "<p class=\"note\">The engines' own moves (an opening's are nobody's), as the "
           "records time them, against the limit per move each game gave the engine (a line "
           "engine's, a file engine's wait); records made before the limits were kept give "
           "none.</p>\n" +
           s.times + "</section>\n<section id=\"replay\">\n<h2>Games</h2>\n<p class=\"note\">" +
           s.replayNote +
           " Click a game or a move; &larr; &rarr; step through the moves, &uarr; &darr; change "
           "the game, Home and End jump. The opening's stones carry a blue square, the last move "
           "a red dot. Each move is given as on the board (letter and row) and as the engines "
           "get it (x,y from 0, as in the records and tah.dat).</p>\n<div class=\"replay\">\n"
           "<div>\n<div id=\"board-box\" tabindex=\"0\"></div>\n"
           "<div class=\"controls\"><button id=\"prev\" type=\"button\">&larr;</button>"
           "<input id=\"move\" type=\"range\" min=\"0\" max=\"0\" value=\"0\" "
           "aria-label=\"move\"><button id=\"next\" type=\"button\">&rarr;</button></div>\n"
           "<p id=\"game-info\"></p>\n</div>\n<div id=\"moves\" class=\"list\"><table><thead>"
           "<tr><th>#</th><th>Side</th><th>Cell</th><th>x,y</th><th>Time</th></tr></thead>"
           "<tbody></tbody></table></div>\n</div>\n"
           "<div id=\"games\" class=\"list\"><table><thead><tr><th>#</th>"
           "<th class=\"name\">X</th><th class=\"name\">O</th><th>Result</th><th>End</th>"
           "<th>Moves</th><th>Opening</th><th>Time</th></tr></thead><tbody></tbody></table>"
           "</div>\n</section>\n"
           "</main>\n<script id=\"data\" type=\"application/json\">" +
           s.dataJson + "</script>\n<script>" + kScript + "</script>\n</body>\n</html>\n";
}

}  // namespace ReportPage

}  // namespace quintor::match
