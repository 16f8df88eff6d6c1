// The page's load figures (a measurement, not a test): the time from navigation to the first
// picture on the canvas in headless Chromium, served by tools/serve_web.py, on loopback and over
// an emulated slow link (DevTools network conditions), each the median of RUNS fresh visits.
// Usage: node tools/measure-page-load.mjs SITE [RUNS]
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const { chromium } = require('playwright-core');
const [site, runsText = '7'] = process.argv.slice(2);
const runs = Number(runsText);

const server = spawn('python3', [path.join(root, 'tools/serve_web.py'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => server.stdout.on('data', (c) => { const m = String(c).match(/http:\S+\//); if (m) resolve(m[0]); }));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--headless=new'] });

// 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trips (a slow mobile link); null: loopback.
const links = { loopback: null, 'slow (1.6 Mbit/s, 150 ms RTT)': { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 } };
for (const [name, link] of Object.entries(links)) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (link) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...link });
    await page.goto(url, { waitUntil: 'commit' });
    await page.waitForFunction(() => window.zoltPage && window.zoltPage.firstPictureMs !== undefined, null, { timeout: 60000, polling: 10 });
    times.push(await page.evaluate(() => window.zoltPage.firstPictureMs));
    await context.close();
  }
  times.sort((a, b) => a - b);
  console.log(`${name}: first picture median ${Math.round(times[runs >> 1])} ms (min ${Math.round(times[0])}, max ${Math.round(times[runs - 1])}, ${runs} visits)`);
}
await browser.close();
server.kill();
