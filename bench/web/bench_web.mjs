// The web build's figures (a benchmark, not a test): the rasterizer's worst case in Chromium's
// WebAssembly against the plain baseline, the CPU the page's processes use over a minute of play
// (keys pressed now and then, and the computer against itself) and of the idle setup screen,
// the site's size compressed, and the time from navigation to the first picture.
// Usage: node bench_web.mjs SITE_FOLDER BENCH_FOLDER [PLAY_SECONDS]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require(path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../tests/web/node_modules/playwright-core'));

const [site, benchFolder, playArg = '60'] = process.argv.slice(2);
const Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };

function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname;
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ url: `http://127.0.0.1:${server.address().port}/`, server })));
}

function siteSize() {
  let raw = 0, gzip = 0, brotli = 0;
  const files = {};
  // The site's own files: their .gz and .br beside them are what a server sends, not more files.
  for (const name of fs.readdirSync(site).filter((n) => !/\.(gz|br)$/.test(n))) {
    const bytes = fs.readFileSync(path.join(site, name));
    const g = gzipSync(bytes, { level: 9 }).length;
    const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    files[name] = { bytes: bytes.length, gzip: g, brotli: b };
    raw += bytes.length; gzip += g; brotli += b;
  }
  return { files, totalBytes: raw, totalGzip: gzip, totalBrotli: brotli };
}

async function cpuTimes(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

// Each process type's CPU between two readings seconds apart, as a percentage of one core, and
// their sum.
function cpuShares(before, after, seconds) {
  let total = 0;
  const share = {};
  for (const type of Object.keys(after)) {
    share[type] = ((after[type] - (before[type] || 0)) / seconds) * 100;
    total += share[type];
  }
  return { share, total };
}

// The CPU of every Chromium process while until() runs, the time it took and the frames the
// page counted meanwhile (framesOf, evaluated in the page).
async function cpuWhile(page, cdp, until, framesOf) {
  const before = await cpuTimes(cdp);
  const frames = await page.evaluate(framesOf);
  const start = Date.now();
  await until();
  const seconds = (Date.now() - start) / 1000;
  const after = await cpuTimes(cdp);
  const { share, total } = cpuShares(before, after, seconds);
  const shown = (await page.evaluate(framesOf)) - frames;
  return { seconds, framesShown: shown, cpuPercentOfOneCoreAll: total, cpuPercentOfOneCoreByProcess: share };
}

// Resolves once the game's own clock (zoltPage.now(), in ms) has reached end; the page checks it
// every `every` ms, little work beside what is measured.
const PlayMs = Number(playArg) * 1000;
const gameClockAt = (page) => page.evaluate(() => window.zoltPage.now());
const gameTimeReached = (page, end, every = 1000) =>
  page.waitForFunction((at) => window.zoltPage.now() >= at, end, { polling: every, timeout: PlayMs * 4 + 60000 });
// The stretch a measure of the page's own work lasts: PLAY_SECONDS of the game's time.
const playStretch = (page) => async () => gameTimeReached(page, (await gameClockAt(page)) + PlayMs);
const GameFrames = () => window.zoltPage.frames;

// The CPU of every Chromium process over PLAY_SECONDS of the setup screen, no key pressed.
async function idleSetup(url) {
  const page = await browser.newPage({ viewport: { width: 1300, height: 980 } });
  const cdp = await browser.newBrowserCDPSession();
  await page.goto(url);
  // The title has faded into the setup screen (its game time past 3.2 s).
  await page.waitForFunction(() => window.zoltPage && window.zoltPage.now && window.zoltPage.now() > 3200);
  const figures = await cpuWhile(page, cdp, playStretch(page), GameFrames);
  await page.close();
  return figures;
}

// Space (which starts the sound), then the setup screen once the title has faded into it.
async function reachSetup(page) {
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.zoltPage && window.zoltPage.started && window.zoltPage.soundStarted &&
    window.zoltPage.now && window.zoltPage.now() > 3200, null, { timeout: 60000 });
}

// The CPU of every Chromium process over PLAY_SECONDS of a match of the computer against itself.
async function computerMatch(url) {
  const page = await browser.newPage({ viewport: { width: 1300, height: 980 } });
  const cdp = await browser.newBrowserCDPSession();
  await page.goto(url + '?computer=both&level=hard');
  await reachSetup(page);
  await page.keyboard.press('Enter');
  const figures = await cpuWhile(page, cdp, playStretch(page), GameFrames);
  const moves = await page.evaluate(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length);
  await page.close();
  return { moves, ...figures };
}

// The CPU of every Chromium process while frames_floor.html shows as many frames as the match
// did, at its rate, with its sound and gamepad listener: what Chromium itself takes to show them,
// the floor under the game's page.
async function framesFloor(match) {
  const framesPerSecond = Math.max(1, Math.round(match.framesShown / match.seconds));
  const here = path.dirname(new URL(import.meta.url).pathname);
  const { url, server } = await serve(here);
  const page = await browser.newPage({ viewport: { width: 1300, height: 980 } });
  const cdp = await browser.newBrowserCDPSession();
  await page.goto(`${url}frames_floor.html?fps=${framesPerSecond}`);
  await page.mouse.click(2, 2);
  await page.evaluate(() => window.startSound());
  await page.waitForFunction(() => window.framesShown > 10);
  const until = async () => {
    const target = (await page.evaluate(() => window.framesShown)) + Math.max(1, match.framesShown);
    await page.waitForFunction((n) => window.framesShown >= n, target, { timeout: match.seconds * 4000 + 60000 });
  };
  const figures = await cpuWhile(page, cdp, until, () => window.framesShown);
  await page.close();
  server.close();
  return { framesPerSecond, ...figures };
}

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--headless=new'] });
const results = { size: siteSize() };

// The rasterizer.
{
  const { url, server } = await serve(benchFolder);
  const page = await browser.newPage();
  await page.goto(url + 'render_bench.html');
  await page.waitForFunction(() => document.getElementById('out').textContent.includes('}'), null, { timeout: 120000 });
  results.rasterizer = JSON.parse(await page.locator('#out').textContent());
  await page.close();
  server.close();
}

// The page: first picture, then a minute of play.
{
  const { url, server } = await serve(site);
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.zoltPage && window.zoltPage.firstPictureMs !== undefined);
    firsts.push(await page.evaluate(() => window.zoltPage.firstPictureMs));
    await page.close();
  }
  results.firstPictureMs = { runs: firsts, median: firsts.slice().sort((a, b) => a - b)[2] };

  const page = await browser.newPage({ viewport: { width: 1300, height: 980 } });
  const cdp = await browser.newBrowserCDPSession();
  await page.goto(url);
  await reachSetup(page);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  const before = await cpuTimes(cdp);
  const start = Date.now();
  const keys = ['KeyS', 'KeyZ', 'KeyX', 'KeyC', 'ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight'];
  // A key every 700 ms of the game's time, for PLAY_SECONDS of it.
  const first = await gameClockAt(page);
  for (let n = 1; n * 700 < PlayMs; ++n) {
    await gameTimeReached(page, first + n * 700, 100);
    await page.keyboard.press(keys[((n - 1) * 3) % keys.length]);
  }
  await gameTimeReached(page, first + PlayMs);
  const seconds = (Date.now() - start) / 1000;
  const after = await cpuTimes(cdp);
  const { share } = cpuShares(before, after, seconds);
  const moves = await page.evaluate(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length);
  results.play = { seconds, moves, cpuPercentOfOneCoreByProcess: share };
  await page.close();

  // The computer against the computer for as long, no keys pressed after the start.
  results.computerPlay = await computerMatch(url);
  results.framesFloor = await framesFloor(results.computerPlay);
  // The setup screen left alone for as long.
  results.idleSetup = await idleSetup(url);
  server.close();
}

await browser.close();
console.log(JSON.stringify(results, null, 2));
