// The site as it is served and kept: the project's server (tools/serve_web.py) sends each file
// precompressed with its encoding, and the compressed files decode to the originals; it refuses
// paths outside the site; tools/serve-web.sh says in one line when its port is no port or taken;
// after the first visit the page plays with no server at all, and a new version of the site
// replaces the old one in the browser's cache.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { Site, closeClean, launchBrowser, openGame } from './page_harness.mjs';

const Root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// tools/serve_web.py on a free port for the folder; resolves to { url, stop() }.
function serve(folder) {
  const child = spawn('python3', [path.join(Root, 'tools/serve_web.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve({ url: found[0], stop: () => new Promise((done) => { child.once('exit', done); child.kill(); }) });
    });
    child.once('exit', (status) => reject(new Error(`the server ended (${status}): ${text}`)));
  });
}

// A GET of the raw path (sent as it is written), with headers; resolves to { status, headers, body }.
function get(url, rawPath, headers = {}) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const request = http.request({ hostname, port, path: rawPath, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

const Decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
const Suffixes = { br: '.br', gzip: '.gz' };

test('each file is sent compressed where the browser takes it, with its encoding, and decodes to the original', async () => {
  const server = await serve(Site);
  const originals = fs.readdirSync(Site).filter((name) => !/\.(gz|br)$/.test(name));
  for (const name of ['index.html', 'zolt2-page.js', 'zolt2-web.js', 'zolt2-web.wasm'])
    for (const suffix of Object.values(Suffixes)) assert.ok(originals.includes(name) && fs.existsSync(path.join(Site, name + suffix)), name + suffix);
  const types = { '.html': /^text\/html/, '.js': /^text\/javascript/, '.wasm': /^application\/wasm$/, '.png': /^image\/png$/ };
  for (const name of originals) {
    const original = fs.readFileSync(path.join(Site, name));
    for (const [accept, coding] of [['br, gzip', 'br'], ['gzip, deflate', 'gzip'], ['br;q=0, gzip', 'gzip'], ['identity', null]]) {
      const reply = await get(server.url, '/' + name, { 'Accept-Encoding': accept });
      assert.equal(reply.status, 200, name);
      const packed = coding && fs.existsSync(path.join(Site, name + Suffixes[coding]));
      assert.equal(reply.headers['content-encoding'], packed ? coding : undefined, `${name} for ${accept}`);
      assert.deepEqual(packed ? Decoders[coding](reply.body) : reply.body, original, `${name} for ${accept} decodes to the original`);
      if (types[path.extname(name)]) assert.match(reply.headers['content-type'], types[path.extname(name)], name);
      assert.equal(reply.headers['cache-control'], 'no-cache', name);
      // The same version again costs no bytes.
      const again = await get(server.url, '/' + name, { 'Accept-Encoding': accept, 'If-None-Match': reply.headers.etag });
      assert.equal(again.status, 304, name);
    }
  }
  const index = await get(server.url, '/?computer=2', { 'Accept-Encoding': 'br' });
  assert.deepEqual(Decoders.br(index.body), fs.readFileSync(path.join(Site, 'index.html')), 'the address with settings is the page');
  // Paths out of the site, however written, are refused with nothing of the file sent.
  for (const out of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/..%2fCMakeCache.txt', '/%2e%2e%2f%2e%2e%2fCMakeLists.txt', '//etc/passwd', '/index.html%00.png']) {
    const reply = await get(server.url, out);
    assert.ok(reply.status === 403 || reply.status === 404, `${out}: ${reply.status}`);
    assert.ok(!reply.body.includes('CMAKE') && !reply.body.includes('root:'), out);
  }
  await server.stop();
});

test('tools/serve-web.sh refuses a port that is none, and says in one line when its port is taken', async () => {
  const run = (port) => spawnSync(path.join(Root, 'tools/serve-web.sh'), [port], { encoding: 'utf8', timeout: 60000 });
  for (const port of ['0', '99999', '-1', 'http']) {
    const result = run(port);
    assert.equal(result.status, 2, port);
    assert.equal(result.stderr, `serve-web: the port "${port}" is no port (a whole number from 1 to 65535)\n`);
  }
  const taken = net.createServer();
  await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
  const port = taken.address().port;
  const result = run(String(port));
  taken.close();
  assert.equal(result.status, 1);
  assert.match(result.stderr, new RegExp(`^serve-web: the port ${port} is taken [^\\n]*\\n$`));
});

// The site in a folder of its own, for a test that changes it.
function siteCopy() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-site-'));
  for (const name of fs.readdirSync(Site)) fs.copyFileSync(path.join(Site, name), path.join(folder, name));
  return folder;
}

// Waits until the service worker keeps the site and controls the page.
async function waitForKeeping(page) {
  await page.waitForFunction(async () => {
    const ready = await navigator.serviceWorker.ready;
    return ready.active && navigator.serviceWorker.controller !== null && (await caches.keys()).length > 0;
  }, null, { timeout: 30000, polling: 200 });
}

const siteVersion = (folder) => fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8').match(/const Version = '([0-9a-f]+)'/)[1];

test('after the first visit the page loads and plays with no server; a new version replaces the old', async () => {
  const folder = siteCopy();
  let server = await serve(folder);
  const port = new URL(server.url).port;
  const game = await openGame(browser, server.url);
  const { page } = game;
  await waitForKeeping(page);
  const first = siteVersion(folder);
  assert.deepEqual(await page.evaluate(() => caches.keys()), ['zolt2-' + first]);
  // No server at all: the reload, with an address setting, comes from the cache, and plays.
  await server.stop();
  await page.reload();
  await page.waitForFunction(() => window.zoltPage && window.zoltPage.started, null, { timeout: 30000 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zoltPage.playing, null, { timeout: 30000 });
  await page.goto(server.url + '?colours=distinct');
  await page.waitForFunction(() => window.zoltPage && window.zoltPage.started, null, { timeout: 30000 });

  // A new version of the site (here its page changed, and so its version): served again on the
  // same address, the next visit takes it, and the cache of the old one is gone.
  const html = fs.readFileSync(path.join(folder, 'index.html'), 'utf8').replace('<title>ZOLT 2</title>', '<title>ZOLT 2 (new)</title>');
  fs.writeFileSync(path.join(folder, 'index.html'), html);
  for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(folder, 'index.html' + suffix));
  const second = 'f'.repeat(16);
  const worker = fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8').replace(first, second);
  fs.writeFileSync(path.join(folder, 'service-worker.js'), worker);
  for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(folder, 'service-worker.js' + suffix), { force: true });
  server = await new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(Root, 'tools/serve_web.py'), folder, port], { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.once('data', () => resolve({ url: `http://127.0.0.1:${port}/`, stop: () => new Promise((done) => { child.once('exit', done); child.kill(); }) }));
    child.once('exit', (status) => reject(new Error(`the server ended (${status})`)));
  });
  await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.update()));
  await page.waitForFunction(async (name) => (await caches.keys()).join() === name, 'zolt2-' + second, { timeout: 30000, polling: 200 });
  // A visit under way while the new worker took over may still be the old site, whole; the
  // next one is the new.
  const titles = [];
  for (let visit = 0; visit < 2; ++visit) {
    await page.goto(server.url);
    await page.waitForFunction(() => window.zoltPage && window.zoltPage.started, null, { timeout: 30000 });
    titles.push(await page.title());
  }
  assert.equal(titles[1], 'ZOLT 2 (new)', titles.join());
  await server.stop();
  await closeClean(game);
  fs.rmSync(folder, { recursive: true, force: true });
});
