// What the page tests share: the built site served over HTTP, the system's Chromium through
// playwright-core, PNG pictures read back, and the native scripted runner for the expected outputs.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

export const Site = process.env.ZOLT_SITE;
export const Script = process.env.ZOLT_SCRIPT;
const ChromiumPath = process.env.ZOLT_CHROMIUM || '/usr/bin/chromium';
export const Width = 640;
export const Height = 480;

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json' };

// Serves the site folder on 127.0.0.1 (a free port); resolves to { url, close }.
export function serveSite() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(Site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(Site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() }));
  });
}

export function launchBrowser() {
  return chromium.launch({ executablePath: ChromiumPath, args: ['--no-sandbox', '--headless=new', '--autoplay-policy=user-gesture-required'] });
}

// A new page of the game with its console watched: errors (console.error and uncaught ones) are
// collected in errors.
// touch: a phone's touch screen.
export async function openGame(browser, url, { width = 1300, height = 980, scaleFactor = 1, initScript = null, query = '', touch = false } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scaleFactor, hasTouch: touch, isMobile: touch });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url + query);
  return { page, context, errors };
}

// Clicks the page's corner, which starts the sound and is no key of the game, and waits until
// the sound runs and the game takes keys.
export async function startSound(page) {
  await page.mouse.click(2, 2);
  await page.waitForFunction(() => window.zoltPage && window.zoltPage.started && window.zoltPage.soundStarted);
}

// ---- pictures ----

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG (8-bit RGB, RGBA or palette, not interlaced) as { width, height, rgb } with three bytes a
// pixel; a palette PNG also gives its palette (three bytes an entry) and indices (one a pixel).
export function decodePng(bytes) {
  let width = 0, height = 0, type = 0, palette = null;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const size = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + size);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNG is read');
      type = body[9];
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'IDAT') data.push(body);
    at += 12 + size;
  }
  const channels = { 2: 3, 6: 4, 3: 1 }[type];
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const plain = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? plain[y * stride + x - channels] : 0;
      const b = y > 0 ? plain[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? plain[(y - 1) * stride + x - channels] : 0;
      const value = [line[x], line[x] + a, line[x] + b, line[x] + ((a + b) >> 1), line[x] + paeth(a, b, c)][filter];
      plain[y * stride + x] = value & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) {
    for (let k = 0; k < 3; ++k)
      rgb[i * 3 + k] = type === 3 ? palette[plain[i] * 3 + k] : plain[i * channels + k];
  }
  return type === 3 ? { width, height, rgb, palette, indices: plain } : { width, height, rgb };
}

// The first pixel where picture (scale times the surface) differs from the surface picture
// expected, each surface pixel a block of scale x scale, in rows from top to bottom
// (only rows top..bottom - 1 of the surface); null when they are the same.
export function firstDifference(picture, expected, scale, top = 0, bottom = Height) {
  if (picture.width !== Width * scale || picture.height !== Height * scale)
    return `the picture is ${picture.width} x ${picture.height}, not ${Width * scale} x ${Height * scale}`;
  for (let y = top * scale; y < bottom * scale; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      const at = (y * picture.width + x) * 3;
      const from = ((Math.floor(y / scale)) * Width + Math.floor(x / scale)) * 3;
      for (let k = 0; k < 3; ++k) {
        if (picture.rgb[at + k] !== expected.rgb[from + k])
          return `screen pixel (${x}, ${y}) is ${[...picture.rgb.subarray(at, at + 3)]}, the scripted picture's (${Math.floor(x / scale)}, ${Math.floor(y / scale)}) is ${[...expected.rgb.subarray(from, from + 3)]}`;
      }
    }
  }
  return null;
}

// The canvas as the screen shows it, in the screen's own pixels.
export async function canvasPicture(page) {
  return decodePng(await page.locator('#screen').screenshot({ scale: 'device', animations: 'disabled' }));
}

// The canvas's own 640 x 480 pixels, whatever its size on the screen (and whatever lies over it).
export async function canvasPixels(page) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// Waits until the canvas shows expected (the first difference of the last look when it never does).
export async function waitForPicture(page, expected, scale, { top = 0, bottom = Height, timeoutMs = 8000 } = {}) {
  const end = Date.now() + timeoutMs;
  let difference = null;
  do {
    difference = firstDifference(await canvasPicture(page), expected, scale, top, bottom);
    if (difference === null) return null;
    await page.waitForTimeout(100);
  } while (Date.now() < end);
  return difference;
}

// ---- the native scripted runner ----

// Runs zolt2-script on the script text; returns { status, stdout, stderr, trace, shots } with
// the shots (at the times asked for, ms) as decoded pictures.
export function runScript(text, shotTimes = [], options = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-page-test-'));
  const scriptFile = path.join(folder, 'keys.script');
  fs.writeFileSync(scriptFile, text);
  const args = ['--trace', path.join(folder, 'trace')];
  shotTimes.forEach((t, i) => args.push('--shot', `${t}=${path.join(folder, `shot${i}.png`)}`));
  let status = 0, stdout = '', stderr = '';
  try {
    stdout = execFileSync(Script, args.concat(options, [scriptFile]), { encoding: 'latin1', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    status = error.status;
    stdout = error.stdout;
    stderr = error.stderr;
  }
  const trace = fs.readFileSync(path.join(folder, 'trace'), 'latin1').trim().split('\n');
  const shots = shotTimes.map((_, i) => decodePng(fs.readFileSync(path.join(folder, `shot${i}.png`))));
  fs.rmSync(folder, { recursive: true, force: true });
  return { status, stdout, stderr, trace, shots };
}

// The speaker changes of a trace as [time ms, frequency] (0 for silence).
export function speakerChanges(trace) {
  return trace
    .map((line) => line.split(' '))
    .filter(([, kind]) => kind === 'sound' || kind === 'nosound')
    .map(([us, kind, hz]) => [Number(us) / 1000, kind === 'sound' ? Number(hz) : 0]);
}

// After the title's fade: the setup screen stands still until a key.
export const SetupShotMs = 3000;
// An Escape late enough that the scripted run shows the picture wanted first.
export const LateEscape = '60000 Esc\n';

// The served site and the browser a test file's tests share, started before its first test and
// closed after its last (live bindings: read them inside the tests).
export let server;
export let browser;

export function shareSiteAndBrowser() {
  before(async () => {
    server = await serveSite();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser.close();
    server.close();
  });
}

// Ends a game's page, which must have logged no error.
export async function closeClean(game) {
  assert.deepEqual(game.errors, [], 'the page logged errors');
  await game.context.close();
}

// The views end above this row; the scoreboard is below it.
export const ScoreboardTop = 300;

// The columns of the left (player 1, red) or right (player 2, green) view holding a pixel of that
// player's bright trail in the classic colours: how wide the trail lies across the view.
export function trailWidth(picture, scale, player) {
  const half = picture.width / 2;
  let left = Infinity;
  let right = -Infinity;
  for (let y = 0; y < ScoreboardTop * scale; ++y) {
    for (let x = player === 0 ? 0 : half; x < (player === 0 ? half : picture.width); ++x) {
      const [r, g, b] = picture.rgb.subarray((y * picture.width + x) * 3, (y * picture.width + x) * 3 + 3);
      const bright = player === 0 ? r > 200 && g < 120 && b < 120 : g > 200 && r < 150 && b < 150;
      if (!bright) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
    }
  }
  return right >= left ? (right - left + 1) / scale : 0;
}
