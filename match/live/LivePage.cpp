/*
 * Builds the whole HTML page of the live view as one string: a fixed style and script around the
 * escaped title and a note. The page starts with no games. Its script opens the event stream,
 * takes the state event as its starting point, applies later events to its map of running games,
 * and gathers the redraws they ask for over 50 ms. A report event only raises the version wanted:
 * if versions 3, 4 and 5 come while 2 is loading, just 5 is fetched next. Element ids and class
 * names tie the markup, style and script together, so they must change together.
 */
#include "match/live/LivePage.h"

#include "match/report/HtmlText.h"

namespace quintor::match {

namespace LivePage {

namespace {

// The back frame is hidden with visibility rather than display because it must keep a layout: the
// script reads its scrollHeight once it has loaded and sets its height before showing it. Being
// absolute inside #frames, it takes no room below the front one. The minimum of 400px holds a
// place until a height is set. Breaking anywhere keeps a long engine name or MESSAGE line inside a
// card that may be only 250px wide. A raw string without a delimiter ends at the first closing
// parenthesis followed by a double quote, so neither the style nor the script may contain that
// pair.
constexpr const char* kStyle = R"(
:root { --ink: #1f2328; --muted: #59636e; --line: #d1d9e0; --card: #ffffff; --bg: #f4f6f8; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--bg); color: var(--ink);
       font: 15px/1.45 system-ui, -apple-system, "Segoe UI", "DejaVu Sans", sans-serif; }
header { background: #24292f; color: #fff; padding: 14px 28px; display: flex; gap: 18px;
         align-items: baseline; flex-wrap: wrap; }
header h1 { margin: 0; font-size: 20px; font-weight: 600; }
#status { color: #c9d1d9; }
#status.live::before { content: ""; display: inline-block; width: 9px; height: 9px;
                       border-radius: 50%; background: #3fb950; margin-right: 6px; }
main { max-width: 1140px; margin: 0 auto; padding: 12px 20px 0; }
section { background: var(--card); border: 1px solid var(--line); border-radius: 8px;
          padding: 12px 18px 16px; margin: 12px 0; }
h2 { font-size: 18px; margin: 0 0 8px; }
.note { color: var(--muted); font-size: 13px; margin: 2px 0 8px; }
#boards { display: grid; grid-template-columns: repeat(auto-fill, minmax(250px, 1fr)); gap: 14px; }
.card { border: 1px solid var(--line); border-radius: 6px; padding: 8px; }
.card.done { background: #f6f8fa; }
.card h3 { font-size: 14px; margin: 0 0 2px; }
.card .names, .card .info, .card .said { font-size: 13px; margin: 2px 0; overflow-wrap: anywhere; }
.card .info, .card .said { color: var(--muted); }
.card .result { font-weight: 600; color: var(--ink); }
#frames { position: relative; }
#frames iframe { display: block; width: 100%; border: 0; min-height: 400px; }
#frames iframe.back { position: absolute; top: 0; left: 0; visibility: hidden; }
)";

// Follows the events of the view (EventSource), draws the boards with the DOM (texts set as
// text, never as markup) and loads the report again into the hidden one of two frames, shown
// once loaded, so that the page never flickers.
constexpr const char* kScript = R"(
(function () {
  'use strict';
  const NS = 'http://www.w3.org/2000/svg';
  const token = new URLSearchParams(location.search).get('token');
  const query = (extra) => {
    const p = new URLSearchParams(extra || {});
    if (token !== null) p.set('token', token);
    const s = p.toString();
    return s ? '?' + s : '';
  };
  const running = new Map();
  let recent = [], watching = false, ended = false;
  const RECENT = 6;
  function el(tag, attrs, parent, text) {
    const e = document.createElementNS(NS, tag);
    for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }
  function add(tag, cls, parent, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    parent.appendChild(e);
    return e;
  }
  function clock(ms) {
    if (ms === undefined || ms < 0) return '';
    const s = ms / 1000;
    return s >= 60 ? Math.floor(s / 60) + ':' + String(Math.floor(s % 60)).padStart(2, '0')
                   : s.toFixed(1) + ' s';
  }
  function board(g) {
    const N = g.size, S = 16, M = 12, W = M * 2 + S * (N - 1);
    const svg = el('svg', {viewBox: `0 0 ${W} ${W}`, width: '100%', class: 'live-board',
      'data-game': g.game, 'data-moves': g.moves.length});
    el('rect', {x: 0, y: 0, width: W, height: W, rx: 4, fill: '#e8c27a'}, svg);
    for (let i = 0; i < N; i++) {
      const p = M + i * S;
      el('line', {x1: M, x2: W - M, y1: p, y2: p, stroke: '#6b4f1d', 'stroke-width': 0.7}, svg);
      el('line', {y1: M, y2: W - M, x1: p, x2: p, stroke: '#6b4f1d', 'stroke-width': 0.7}, svg);
    }
    g.moves.forEach(([x, y], k) => {
      const black = k % 2 === 0;
      el('circle', {cx: M + x * S, cy: M + y * S, r: S * 0.44, fill: black ? '#1f2328' : '#fbfbfb',
        stroke: '#1f2328', 'stroke-width': 0.8, class: 'stone ' + (black ? 'x' : 'o') +
        (k < g.opening ? ' opening' : '')}, svg);
    });
    if (g.moves.length) {
      const [x, y] = g.moves[g.moves.length - 1];
      el('circle', {cx: M + x * S, cy: M + y * S, r: 3, fill: '#e5534b', class: 'last-move'}, svg);
    }
    return svg;
  }
  function card(g) {
    const box = document.createElement('div');
    box.className = 'card' + (g.result ? ' done' : '');
    box.id = 'game-' + g.game;
    add('h3', '', box, 'Game ' + g.game);
    add('p', 'names', box, g.x + ' (X) \u2013 ' + g.o + ' (O)');
    box.appendChild(board(g));
    const info = add('p', 'info', box, 'Move ' + g.moves.length);
    const clocks = [0, 1].map((s) => clock(g.clock[s]));
    if (clocks[0] || clocks[1]) info.textContent += ', clocks X ' + (clocks[0] || '\u2013') + ', O ' + (clocks[1] || '\u2013');
    if (g.result) {
      add('span', 'result', info, ': ' + g.result + ', ' + g.end + (g.reason ? ' (' + g.reason + ')' : ''));
    }
    [0, 1].forEach((s) => {
      if (g.said[s]) add('p', 'said', box, (s === 0 ? 'X' : 'O') + ' says: ' + g.said[s]);
    });
    return box;
  }
  let drawing = null;
  function draw() {
    drawing = null;
    const box = document.getElementById('boards');
    box.textContent = '';
    const games = [...running.values()].sort((a, b) => a.game - b.game).concat(recent);
    games.forEach((g) => box.appendChild(card(g)));
    if (!games.length) add('p', 'note', box, watching ? 'No game in the records yet.' : 'No game is being played.');
    document.body.dataset.running = running.size;
  }
  const later = () => { if (!drawing) drawing = setTimeout(draw, 50); };
  function finished(g) {
    recent = [g].concat(recent.filter((r) => r.game !== g.game)).slice(0, RECENT);
  }

  // The report in two frames: the new page loads into the hidden one, which is then shown.
  const frames = [document.getElementById('report-a'), document.getElementById('report-b')];
  let front = 0, shown = -1, wanted = 0, loading = false;
  function fit(frame) {
    try { frame.style.height = frame.contentDocument.documentElement.scrollHeight + 'px'; } catch (e) {}
  }
  function loadReport() {
    if (loading || wanted <= shown) return;
    loading = true;
    const version = wanted, back = frames[1 - front];
    let hash = '';
    try { hash = frames[front].contentWindow.location.hash; } catch (e) {}
    back.onload = () => {
      fit(back);
      back.classList.remove('back');
      frames[front].classList.add('back');
      front = 1 - front;
      shown = version;
      loading = false;
      document.body.dataset.report = version;
      loadReport();
    };
    back.src = 'report' + query({v: version}) + hash;
  }
  window.addEventListener('resize', () => fit(frames[front]));

  const status = document.getElementById('status');
  function say(text, live) { status.textContent = text; status.classList.toggle('live', live); }
  const source = new EventSource('events' + query());
  const on = (name, f) => source.addEventListener(name, (e) => { f(JSON.parse(e.data)); later(); });
  on('state', (s) => {
    watching = s.mode === 'watch';
    running.clear();
    s.running.forEach((g) => running.set(g.game, g));
    recent = s.recent.slice(0, RECENT);
    wanted = Math.max(wanted, s.report);
    ended = s.ended;
    say(ended ? 'The run has ended.' : watching ? 'Watching the records' : 'Live', !ended);
    loadReport();
  });
  on('start', (g) => running.set(g.game, g));
  on('move', (m) => {
    const g = running.get(m.game);
    if (!g) return;
    g.moves.push(m.cell);
    g.clock[m.side] = m.clock;
  });
  on('said', (m) => { const g = running.get(m.game); if (g) g.said[m.side] = m.text; });
  on('over', (g) => {
    running.delete(g.game);
    if (!g.dropped) finished(g);
  });
  on('report', (r) => { wanted = Math.max(wanted, r.version); loadReport(); });
  on('ended', () => {
    ended = true;
    source.close();
    say(watching ? 'The watch has stopped.' : 'The run has ended; the report below is its last.', false);
  });
  source.onerror = () => { if (!ended) say('Connection lost; trying again\u2026', false); };
  source.onopen = () => { if (!ended) say(watching ? 'Watching the records' : 'Live', true); };
  draw();
})();
)";

}  // namespace

std::string Page(const std::string& title, bool watching) {
    // The title is plain text but lands between tags, in both the title element and the h1, so it
    // is escaped once here and only the escaped form is used below. Text that comes later by
    // events needs no such step, since the script sets it as textContent.
    const std::string heading = HtmlText::Escape(title);
    // Either text goes into the page unescaped, so a change to it must stay valid HTML. It is
    // fixed for the life of the page, unlike the status beside the heading and the line shown when
    // there are no boards, which the script rewrites as events come.
    const std::string note =
        watching ? "Watching record files: a game shows here once it has ended and its record is "
                   "written; the games being played are not seen until then. The latest "
                   "finished games are shown."
                 : "The games being played, move by move, and the latest finished ones.";
    // The script comes last in the body because it runs as soon as it is parsed and looks up
    // status, boards and the two report frames at once; placed earlier, it would find null.
    // Report-b alone starts with the class back, which matches the script's initial front of 0.
    // The frames have no src: the script sets it after the first state event, since the address
    // needs the token the page was opened with. Its v parameter makes each version a new address,
    // so a frame that carries a hash loads again instead of merely scrolling. Style and script
    // stay inline, as the server's policy permits no other source for them.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"quintor-match\">\n<title>" +
           heading + " &ndash; Quintor live view</title>\n<style>" + kStyle +
           "</style>\n</head>\n<body data-running=\"0\">\n<header><h1>" + heading +
           "</h1><span>Quintor live view</span><span id=\"status\">Connecting&hellip;</span>"
           "</header>\n<main>\n<section id=\"live\">\n<h2>" +
           (watching ? "Latest games" : "Games being played") +
           "</h2>\n<p class=\"note\" id=\"note\">" + note +
           "</p>\n<div id=\"boards\"></div>\n</section>\n</main>\n<div id=\"frames\">"
           "<iframe id=\"report-a\" title=\"Report\"></iframe>"
           "<iframe id=\"report-b\" class=\"back\" title=\"Report\"></iframe></div>\n<script>" +
           kScript + "</script>\n</body>\n</html>\n";
}

}  // namespace LivePage

}  // namespace quintor::match
