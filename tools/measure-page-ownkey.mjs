// The page's own-key delay online (a measurement, not a test): a page in headless Chromium joins
// a zolt2-script host through zolt2-server on loopback (which serves the site), and both type a
// key every 0.4 to 1.2 s for SECONDS (the page with Playwright, at its own game's times), then
// Escape; each run prints the page's and the host's `online: ...` lines, and the last line sums
// up the runs. RUNS runs, one after the other, each on a server of its own.
// Usage: node tools/measure-page-ownkey.mjs SITE ZOLT2_SERVER ZOLT2_SCRIPT [RUNS] [SECONDS]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const { chromium } = require('playwright-core');
const [site, serverProgram, scriptProgram, runsText = '3', secondsText = '25'] = process.argv.slice(2);
if (!site || !serverProgram || !scriptProgram) {
  console.error('usage: node tools/measure-page-ownkey.mjs SITE ZOLT2_SERVER ZOLT2_SCRIPT [RUNS] [SECONDS]');
  process.exit(2);
}
const runs = Number(runsText);
const seconds = Number(secondsText);
const WaitMs = 120000;

// A small generator of its own, so that a run's keys are the same each time.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

// Key times every 0.4 to 1.2 s from 2.5 s to the end, each one of keys.
function keyTimes(seed, keys) {
  const next = random(seed);
  const times = [];
  for (let t = 2500 + next() * 500; t < seconds * 1000; t += 400 + next() * 800) times.push([Math.floor(t), keys[Math.floor(next() * keys.length)]]);
  return times;
}

// A child with its standard error gathered; line(pattern) waits for a match of it.
function start(program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  child.text = '';
  child.exited = new Promise((resolve) => child.on('exit', resolve));
  child.stderr.on('data', (chunk) => { child.text += chunk; });
  child.line = async (pattern) => {
    const deadline = Date.now() + WaitMs;
    for (;;) {
      const found = child.text.match(pattern);
      if (found) return found;
      if (child.exitCode !== null || Date.now() > deadline) throw new Error(`no ${pattern} in: ${child.text}`);
      await new Promise((resolve) => child.stderr.once('data', resolve).once('close', resolve));
    }
  };
  return child;
}

// One run: the page's figures ({ ownKeys, delayMedianMs, ... }) and the host's line.
async function run(browser, index, folder) {
  const server = start(serverProgram, ['--listen', '127.0.0.1:0', '--site', site]);
  try {
    const [, address] = await server.line(/listening (\S+)/);
    const hostKeys = keyTimes(2 * index + 1, ['s', 'y', 'x', 'c']);
    const script = ['#! --colours distinct', '1600 Enter', ...hostKeys.map(([t, key]) => `${t} ${key}`),
      `${seconds * 1000} Esc`, `${seconds * 1000 + 1500} Esc`].join('\n');
    const scriptFile = path.join(folder, `host${index}.keys`);
    fs.writeFileSync(scriptFile, `${script}\n`);
    const host = start(scriptProgram, ['--online', `ws://${address}/`, scriptFile]);
    const [, code] = await host.line(/room (\S+)/);
    const context = await browser.newContext({ viewport: { width: 1300, height: 980 } });
    const page = await context.newPage();
    await page.goto(`http://${address}/?room=${code}`);
    await page.waitForFunction(() => window.zoltPage && window.zoltPage.online && window.zoltPage.online.state.started,
      null, { timeout: WaitMs });
    await page.focus('#screen');
    const pageKeys = keyTimes(2 * index + 2, ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight']);
    pageKeys.push([seconds * 1000 + 600, 'Escape']);
    for (const [t, key] of pageKeys) {
      await page.waitForFunction((ms) => window.zoltPage.now() > ms, t, { timeout: WaitMs, polling: 10 });
      await page.keyboard.press(key);
    }
    await page.waitForFunction(() => window.zoltPage.onlineFigures !== null, null, { timeout: WaitMs });
    const figures = await page.evaluate(() => ({ ...window.zoltPage.onlineFigures,
      matched: window.zoltPage.online.state.keys.filter((key) => key.seat === 2).length }));
    await host.exited;
    await context.close();
    return { figures, typed: pageKeys.length, host: (host.text.match(/^online: .*$/m) || ['(no line)'])[0] };
  } finally {
    server.kill('SIGTERM');
    await server.exited;
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-page-ownkey-'));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--headless=new'] });
const results = [];
try {
  for (let index = 0; index < runs; ++index) {
    const result = await run(browser, index, folder);
    results.push(result);
    console.log(`run ${index + 1}: page ${result.figures.line} (${result.typed} typed, ${result.figures.matched} in the match); host ${result.host}`);
  }
} finally {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
const pages = results.map((result) => result.figures);
console.log(`${runs} runs of ${seconds} s: the page's own keys ${pages.reduce((sum, f) => sum + f.ownKeys, 0)}, ` +
  `median of the runs' medians ${median(pages.map((f) => f.delayMedianMs)).toFixed(1)} ms, ` +
  `largest ${Math.max(...pages.map((f) => f.delayMaxMs)).toFixed(1)} ms, stalls ${pages.reduce((sum, f) => sum + f.stalls, 0)}, ` +
  `round trip median ${median(pages.map((f) => f.roundTripMedianMs)).toFixed(1)} ms; load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
