// The page's online play against a real zolt2-server serving the built site on a loopback port:
// the page makes a room and shows its code and link, zolt2-script joins it by the code as
// player 2 and plays, a second page follows the link and watches, and the page, the watcher,
// the headless peer and the server's recording agree on the match's keys; a page watching two
// headless peers' whole match plays it live to the same final picture as the recording's replay.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { Script, Site, Width, closeClean, decodePng, firstDifference, launchBrowser, openGame } from './page_harness.mjs';

const Server = process.env.ZOLT_SERVER;
const WaitMs = 20000;
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-page-online-'));
let server, url, browser;

// A child process with its standard error gathered; resolves when a line matches pattern.
function startChild(program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderrText = '';
  child.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  child.stderr.on('data', (chunk) => { child.stderrText += chunk.toString('latin1'); });
  return child;
}

async function waitForLine(child, pattern) {
  const deadline = Date.now() + WaitMs;
  for (;;) {
    const found = child.stderrText.match(pattern);
    if (found) return found;
    if (child.exitCode !== null || Date.now() > deadline) throw new Error(`no ${pattern} in: ${child.stderrText}`);
    await new Promise((resolve) => child.stderr.once('data', resolve).once('close', resolve));
  }
}

async function waitForFile(file) {
  const deadline = Date.now() + WaitMs;
  while (!fs.existsSync(file)) {
    if (Date.now() > deadline) throw new Error(`${file} was not written`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return fs.readFileSync(file, 'latin1');
}

before(async () => {
  server = startChild(Server, ['--listen', '127.0.0.1:0', '--site', Site, '--recordings', folder, '--rejoin-wait', '1']);
  const [, address] = await waitForLine(server, /listening (\S+)/);
  url = `http://${address}/`;
  browser = await launchBrowser();
});

after(async () => {
  await browser.close();
  server.kill('SIGTERM');
  await server.exited;
  fs.rmSync(folder, { recursive: true, force: true });
});

// What the page's online box holds: its state's keys, role and line.
const onlineOf = (page) => page.evaluate(() => {
  const online = window.zoltPage.online;
  return { role: online.state.role, code: online.state.code, keys: online.state.keys, line: online.line };
});

test('a page makes a room, a headless peer joins by its code, a page follows its link and watches, and all agree', async () => {
  // The host's choices on its address are the match's.
  const host = await openGame(browser, url, { query: '?colours=distinct' });
  await host.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: url.replace(/\/$/, '') });
  await host.page.waitForFunction(() => window.zoltPage && window.zoltPage.online);
  await host.page.click('#online');
  await host.page.click('#onlinecreate');
  await host.page.waitForFunction(() => /^[0-9a-hjkmnp-tv-z]{10}$/.test(document.getElementById('onlineroomcode').textContent));
  const code = await host.page.textContent('#onlineroomcode');
  assert.equal(await host.page.inputValue('#onlinelink'), `${url}?room=${code}`);
  assert.equal((await onlineOf(host.page)).line, 'Room made: waiting for player 2 to join.');
  await host.page.click('#onlinecopy');
  await host.page.waitForFunction(() => document.getElementById('onlinestatus').textContent.endsWith('The link is copied.'));
  assert.equal(await host.page.evaluate(() => navigator.clipboard.readText()), `${url}?room=${code}`);

  // Player 2 steers in the setup screen's only way, Escape, which ends the match for the peer.
  const keysFile = path.join(folder, 'guest.keys');
  fs.writeFileSync(keysFile, '900 Esc\n');
  const trace = path.join(folder, 'guest.trace');
  const guest = startChild(Script, ['--online', `ws://${url.slice('http://'.length)}`, '--join', code, '--trace', trace, keysFile]);
  await waitForLine(guest, /seat 2 [0-9a-f]{32}/);
  await host.page.waitForFunction(() => window.zoltPage.online.state.started && window.zoltPage.online.state.keys.length === 1,
    null, { timeout: WaitMs });
  await guest.exited;
  const hosted = await onlineOf(host.page);
  assert.equal(hosted.role, 'host');
  assert.equal(hosted.keys[0].seat, 2);
  assert.ok(hosted.keys[0].time >= 900000, 'a key takes effect after it was typed');

  // A link with the code after # joins; both seats are taken, so the page watches, and catches up.
  const watcher = await openGame(browser, url, { query: `#room=${code}` });
  await watcher.page.waitForFunction((count) => window.zoltPage && window.zoltPage.online
    && window.zoltPage.online.state.role === 'watcher' && window.zoltPage.online.state.keys.length === count,
    hosted.keys.length, { timeout: WaitMs });
  assert.equal(await watcher.page.inputValue('#onlinecode'), code);
  assert.deepEqual((await onlineOf(watcher.page)).keys, hosted.keys);

  // The host leaves: its seat is kept a second, then the match ends for the watcher and the
  // server writes the recording, whose replay is the peer's own trace and whose keys the pages had.
  // The watcher's notices as they come and go.
  await watcher.page.evaluate(() => {
    const notice = document.getElementById('notice');
    window.noticesSeen = [];
    new MutationObserver(() => window.noticesSeen.push(notice.hidden ? null : notice.textContent))
      .observe(notice, { attributes: true, childList: true, characterData: true, subtree: true });
  });
  await closeClean(host);
  await watcher.page.waitForFunction(() => window.zoltPage.online.line === 'The match is over: player 1 did not come back.',
    null, { timeout: WaitMs });
  const notices = await watcher.page.evaluate(() => window.noticesSeen);
  assert.ok(notices.includes('Waiting: player 1 is gone; the seat is kept for 1 s'), JSON.stringify(notices));
  assert.equal(notices.at(-1), null, 'the notice goes as the match ends');
  const recording = await waitForFile(path.join(folder, `${code}.keys`));
  assert.ok(recording.startsWith('#! --colours=distinct\n'), recording);
  const replayTrace = path.join(folder, 'replay.trace');
  try {
    execFileSync(Script, ['--trace', replayTrace, path.join(folder, `${code}.keys`)], { stdio: 'ignore' });
  } catch { /* the replay ends as the match did, with its status */ }
  assert.equal(fs.readFileSync(replayTrace, 'latin1'), fs.readFileSync(trace, 'latin1'));
  const recordedTimes = recording.split('\n').filter((line) => /^\d/.test(line)).map((line) => line.split(' ')[0]);
  assert.deepEqual(recordedTimes, hosted.keys.map((key) => String(key.time / 1000)), recording);
  await closeClean(watcher);
});

// The canvas's picture, read back from its context (the text screen covers it once the game
// has ended), as { width, height, rgb }.
const canvasPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = [];
  for (let i = 0; i < data.length; i += 4) rgb.push(data[i], data[i + 1], data[i + 2]);
  return { width: canvas.width, height: canvas.height, rgb };
});

test('a page that watches two headless peers plays their match live to the recording\'s final picture', async () => {
  // The host starts the match, both steer, Escape ends it and a key leaves the thank-you screen.
  const hostKeys = path.join(folder, 'host2.keys');
  const guestKeys = path.join(folder, 'guest2.keys');
  fs.writeFileSync(hostKeys, '#! --colours distinct\n1600 Enter\n2300 y\n3400 x\n4300 Esc\n');
  fs.writeFileSync(guestKeys, '2400 Right\n3300 s\n5200 Esc\n');
  const ws = `ws://${url.slice('http://'.length)}`;
  const hostPeer = startChild(Script, ['--online', ws, hostKeys]);
  const [, code] = await waitForLine(hostPeer, /room (\S+)/);
  const guestPeer = startChild(Script, ['--online', ws, '--join', code, guestKeys]);
  await waitForLine(guestPeer, /seat 2 /);
  const watcher = await openGame(browser, url, { query: `?room=${code}` });
  await watcher.page.waitForFunction(() => window.zoltPage && window.zoltPage.online && window.zoltPage.online.state.role === 'watcher',
    null, { timeout: WaitMs });
  await watcher.page.waitForFunction(() => window.zoltPage.exitStatus !== undefined, null, { timeout: 60000 });
  const [hostStatus, guestStatus] = [await hostPeer.exited, await guestPeer.exited];
  const recordingFile = path.join(folder, `${code}.keys`);
  await waitForFile(recordingFile);
  const finalFile = path.join(folder, 'final2.png');
  let replayStatus = 0;
  try {
    execFileSync(Script, ['--final', finalFile, recordingFile], { stdio: 'ignore' });
  } catch (error) { replayStatus = error.status; }
  assert.deepEqual([hostStatus, guestStatus], [replayStatus, replayStatus], 'both peers end as the replay does');
  assert.equal(await watcher.page.evaluate(() => window.zoltPage.exitStatus), replayStatus);
  const picture = await canvasPixels(watcher.page);
  picture.rgb = Uint8Array.from(picture.rgb);
  assert.equal(firstDifference(picture, decodePng(fs.readFileSync(finalFile)), picture.width / Width), null);
  await closeClean(watcher);
});
