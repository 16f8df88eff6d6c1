// A page seat's way back into its match against a real zolt2-server serving the built site: the
// page joins a headless host's room by its link, its connection drops and it rejoins by itself,
// then it is reloaded and takes its seat again from the token the tab kept; the match ends with the
// host's trace and the page's final picture those of the replay of the server's recording, and
// both seats' hashes compared at every move.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { Script, Site, Width, closeClean, decodePng, firstDifference, launchBrowser, openGame } from './page_harness.mjs';
import * as Helpers from './child_helpers.mjs';
import { startChild } from './child_helpers.mjs';

const Server = process.env.ZOLT_SERVER;
const WaitMs = 30000;
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-page-rejoin-'));
let server, url, browser;

function waitForLines(child, pattern, count = 1) { return Helpers.waitForLines(child, pattern, count, WaitMs); }

function waitForFile(file) { return Helpers.waitForFile(file, WaitMs); }

before(async () => {
  server = startChild(Server, ['--listen', '127.0.0.1:0', '--site', Site, '--recordings', folder]);
  const [, address] = await waitForLines(server, /listening (\S+)/g);
  url = `http://${address}/`;
  browser = await launchBrowser();
});

after(async () => {
  await browser.close();
  server.kill('SIGTERM');
  await server.exited;
  fs.rmSync(folder, { recursive: true, force: true });
});

// Waits until the page's seat has typed count keys that came back as the match's.
const waitForOwnKeys = (page, count) => page.waitForFunction(
  (n) => window.zoltPage.online.state.keys.filter((key) => key.seat === 2).length >= n, count, { timeout: WaitMs });

// Waits until the page's game time passes ms, then types key.
async function typeAt(page, ms, key) {
  await page.waitForFunction((t) => window.zoltPage.now() > t, ms, { timeout: WaitMs });
  await page.focus('#screen');
  await page.keyboard.press(key);
}

test('a page seat that drops its connection and is reloaded takes its seat again each time, and the match ends as its recording', async () => {
  const hostKeys = path.join(folder, 'host.keys');
  const hostTrace = path.join(folder, 'host.trace');
  fs.writeFileSync(hostKeys, '#! --colours distinct\n1600 Enter\n2300 y\n12000 Esc\n13000 Esc\n');
  const host = startChild(Script, ['--online', `ws://${url.slice('http://'.length)}`, '--trace', hostTrace, hostKeys]);
  const [, code] = await waitForLines(host, /room (\S+)/g);

  const game = await openGame(browser, url, { query: `?room=${code}` });
  const { page } = game;
  await page.waitForFunction(() => window.zoltPage && window.zoltPage.online && window.zoltPage.online.state.started,
    null, { timeout: WaitMs });
  const token = await page.evaluate(() => window.zoltPage.online.state.token);
  assert.match(token, /^[0-9a-f]{32}$/);
  assert.deepEqual(await page.evaluate(() => JSON.parse(sessionStorage.getItem('zolt2-online-seat'))), { code, token });
  assert.ok(!(await page.evaluate(() => document.body.innerText + location.href)).includes(token), 'the token is never shown');
  await page.evaluate(() => {
    window.linesSeen = [];
    const status = document.getElementById('onlinestatus');
    new MutationObserver(() => window.linesSeen.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
  });
  await typeAt(page, 2600, 'ArrowRight');
  await waitForOwnKeys(page, 1);

  // The connection drops while the round runs, a frame every few ticks, so that the page's game
  // shows frames whose hashes the server only gets once the seat is taken again.
  await page.waitForFunction(() => window.zoltPage.now() > 3700, null, { timeout: WaitMs });
  await page.evaluate(() => window.zoltPage.online.state.socket.close());
  await waitForLines(host, /the match goes on/g, 1);
  await page.waitForFunction(() => window.zoltPage.online.line === 'The match goes on.', null, { timeout: WaitMs });
  assert.ok((await page.evaluate(() => window.linesSeen)).includes('Rejoining…'));
  await typeAt(page, 4400, 's');
  await waitForOwnKeys(page, 2);

  // A reload: the tab's kept token takes the seat again, and the page catches up from the start.
  await page.reload();
  await waitForLines(host, /the match goes on/g, 2);
  await page.waitForFunction(() => window.zoltPage && window.zoltPage.online && window.zoltPage.online.state.role === 'seat'
    && window.zoltPage.online.state.started, null, { timeout: WaitMs });
  await waitForOwnKeys(page, 2);
  await typeAt(page, 5000, 'ArrowLeft');
  await waitForOwnKeys(page, 3);

  const hostStatus = await host.exited;
  const recordingFile = path.join(folder, `${code}.keys`);
  const recording = await waitForFile(recordingFile);
  const replayTrace = path.join(folder, 'replay.trace');
  const replayFinal = path.join(folder, 'replay.png');
  const frames = path.join(folder, 'frames');
  fs.mkdirSync(frames);
  let replayStatus = 0;
  try {
    execFileSync(Script, ['--trace', replayTrace, '--final', replayFinal, recordingFile], { stdio: 'ignore' });
  } catch (error) { replayStatus = error.status; }
  // The frames of the replay: each a move whose hash both seats send.
  execFileSync(Script, ['--frames', path.join(frames, 'f'), recordingFile], { stdio: 'ignore' });
  assert.equal(fs.readFileSync(hostTrace, 'latin1'), fs.readFileSync(replayTrace, 'latin1'), 'the host\'s trace is the replay\'s');
  await page.waitForFunction(() => window.zoltPage.exitStatus !== undefined, null, { timeout: 60000 });
  assert.deepEqual([hostStatus, await page.evaluate(() => window.zoltPage.exitStatus)], [replayStatus, replayStatus]);
  const picture = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, rgb: Array.from(data.filter((_, i) => i % 4 !== 3)) };
  });
  picture.rgb = Uint8Array.from(picture.rgb);
  assert.equal(firstDifference(picture, decodePng(fs.readFileSync(replayFinal)), picture.width / Width), null, 'the page\'s final picture');
  // Every move's hashes of both seats compared: the page's before the drop, after it and after the reload.
  assert.ok(recording.includes(`\n# both seats' hashes compared up to move ${fs.readdirSync(frames).length}\n`), recording);
  const keys = await page.evaluate(() => window.zoltPage.online.state.keys);
  assert.equal(keys.filter((key) => key.seat === 2).length, 3);
  assert.deepEqual(recording.split('\n').filter((line) => /^\d/.test(line)).map((line) => line.split(' ')[0]),
    keys.map((key) => String(key.time / 1000)), recording);
  // The match is over: the tab keeps no seat.
  assert.equal(await page.evaluate(() => sessionStorage.getItem('zolt2-online-seat')), null);
  await closeClean(game);
});
