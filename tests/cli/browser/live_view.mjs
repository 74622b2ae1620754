// Drives Debian's chromium through the DevTools protocol (puppeteer-core) on the live view of a
// running match: a running game's board gains stones, a finished game reaches the report's
// standings, the page asks nothing of any other server, a request without the token is refused;
// a screenshot of the whole page is left for a person to look at.
//   node live_view.mjs CHROMIUM PROFILE_DIR URL SCREENSHOT
// Prints "ok: ..." and exits 0, or prints what failed and exits 1.
import puppeteer from 'puppeteer-core';

const [chromium, profile, url, screenshot] = process.argv.slice(2);
const origin = new URL(url).origin;
const patience = {timeout: 120000, polling: 100};
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--hide-scrollbars'],
});
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1200, height: 1400});
  const elsewhere = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(origin + '/') && !r.url().startsWith('data:')) elsewhere.push(r.url());
  });
  const opened = await page.goto(url, {waitUntil: 'domcontentloaded'});
  check(opened.status() === 200, `the page answered ${opened.status()}`);

  // A game being played: its board, and later the same board with more stones, each drawn.
  const first = await (await page.waitForFunction(() => {
    const b = document.querySelector('.card:not(.done) svg.live-board');
    return b && +b.dataset.moves > 0 && {game: b.dataset.game, moves: +b.dataset.moves};
  }, patience)).jsonValue();
  const later = await (await page.waitForFunction((game, moves) => {
    const card = document.getElementById('game-' + game);
    const b = card && card.querySelector('svg.live-board');
    return b && +b.dataset.moves >= moves + 4 &&
      {moves: +b.dataset.moves, stones: b.querySelectorAll('.stone').length,
       done: card.classList.contains('done')};
  }, patience, first.game, first.moves)).jsonValue();
  check(later.stones === later.moves, `${later.stones} stones drawn for ${later.moves} moves`);
  check(!later.done || later.moves > first.moves, 'the board gained no stone while it was played');

  // A finished game: among the latest boards with its result, and in the report's standings.
  const done = await (await page.waitForFunction(() => {
    const c = document.querySelector('.card.done');
    return c && c.querySelector('.result') && c.querySelector('.result').textContent;
  }, patience)).jsonValue();
  check(/1-0|0-1|1\/2-1\/2/.test(done), `a finished game without its result: ${done}`);
  // Every game on show as finished is in the report's count soon after (at most a second), the
  // two first games too, which end together (-j 2) and so are not on one page at first.
  const finished = Math.max(2, await page.evaluate(() => document.querySelectorAll('.card.done').length));
  await page.waitForFunction((finished) => {
    const f = document.querySelector('#frames iframe:not(.back)');
    const d = f && f.contentDocument;
    const meta = d && d.querySelector('#summary .meta');
    return meta && parseInt(meta.textContent, 10) >= finished;
  }, patience, finished);
  const report = await page.evaluate(() => {
    const d = document.querySelector('#frames iframe:not(.back)').contentDocument;
    return {meta: d.querySelector('#summary .meta').textContent,
            rows: d.querySelectorAll('#summary table tr').length,
            games: d.querySelectorAll('#games tbody tr').length,
            ready: d.body.getAttribute('data-ready'),
            height: d.documentElement.scrollHeight,
            frame: document.querySelector('#frames iframe:not(.back)').getBoundingClientRect().height};
  });
  check(report.ready === '1', 'the report\'s script did not run to its end');
  check(report.rows >= 3, `no standings in the report: ${report.rows} rows`);
  check(report.games >= 1, 'no finished game in the report\'s list');
  check(Math.abs(report.frame - report.height) < 2, `the report is cut: ${report.frame} of ${report.height} px`);
  await new Promise((r) => setTimeout(r, 300));  // the boards are drawn at most every 50 ms
  await page.screenshot({path: screenshot, fullPage: true});
  check(elsewhere.length === 0, 'requests to other servers: ' + elsewhere.join(' '));

  // Without the token: refused.
  const bare = new URL(url);
  bare.search = '';
  const refused = await page.goto(bare.href);
  check(refused.status() === 403, `without the token: ${refused.status()}`);
  check((await page.content()).includes('needs its token'), 'the refusal does not say why');
  console.log(`ok: game ${first.game} went from ${first.moves} to ${later.moves} stones; ` +
              `finished: ${done.trim()}; report: ${report.meta.trim()}`);
} finally {
  await browser.close();
}
if (failures.length) {
  console.log('FAIL:\n  ' + failures.join('\n  '));
  process.exit(1);
}
