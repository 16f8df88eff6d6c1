// The page's online play against a real zolt2-server serving the built site on a loopback port:
// the page makes a room and shows its code and link, zolt2-script joins it by the code as
// player 2, both type keys, a second page follows the link and watches, and both pages' final
// pictures, the peer's trace and keys agree with the replay of the server's recording; a page
// watches two headless peers' match live; a page joins by the typed code and is told whom the
// match waits for; a page hosts a room with the computer as player 2 and saves its recording; a
// page seat measures its own keys' delays as every seat does.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { Script, Site, Width, closeClean, decodePng, firstDifference, launchBrowser, openGame } from './page_harness.mjs';
import * as Helpers from './child_helpers.mjs';
import { startChild, waitForLines } from './child_helpers.mjs';

const Server = process.env.ZOLT_SERVER;
const WaitMs = 20000;
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-page-online-'));
let server, url, browser;

// The first match of pattern on the child's standard error.
function waitForLine(child, pattern) {
  return waitForLines(child, new RegExp(pattern.source, `${pattern.flags}g`), 1, WaitMs);
}

function waitForFile(file) { return Helpers.waitForFile(file, WaitMs); }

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

// The canvas's picture, read back from its context (the text screen covers it once the game
// has ended), as { width, height, rgb }.
const canvasPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = [];
  for (let i = 0; i < data.length; i += 4) rgb.push(data[i], data[i + 1], data[i + 2]);
  return { width: canvas.width, height: canvas.height, rgb };
});

// zolt2-script's replay of the server's recording of room code: { status, trace, final }.
function replayRecording(code) {
  const recordingFile = path.join(folder, `${code}.keys`);
  const trace = path.join(folder, `${code}.replay.trace`);
  const final = path.join(folder, `${code}.final.png`);
  let status = 0;
  try {
    execFileSync(Script, ['--trace', trace, '--final', final, recordingFile], { stdio: 'ignore' });
  } catch (error) { status = error.status; }
  return { status, trace: fs.readFileSync(trace, 'latin1'), final: decodePng(fs.readFileSync(final)) };
}

// The frames of the replay of room code's recording (each a move whose hash both seats send).
function replayFrames(code) {
  const frames = path.join(folder, `${code}.frames`);
  fs.mkdirSync(frames);
  execFileSync(Script, ['--frames', path.join(frames, 'f'), path.join(folder, `${code}.keys`)], { stdio: 'ignore' });
  return fs.readdirSync(frames).length;
}

// Waits until the page's game has ended, and gives its final picture's first difference from expected.
async function finalDifference(page, expected) {
  await page.waitForFunction(() => window.zoltPage.exitStatus !== undefined, null, { timeout: 60000 });
  const picture = await canvasPixels(page);
  picture.rgb = Uint8Array.from(picture.rgb);
  return firstDifference(picture, expected, picture.width / Width);
}

test('a page hosts a headless peer and sends its keys, a page follows the link and watches, and both end as the recording', async () => {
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

  // Player 2 steers and, with its Escape, leaves the thank-you screen (or ends the match).
  const keysFile = path.join(folder, 'guest.keys');
  fs.writeFileSync(keysFile, '4600 Right\n5200 s\n6500 Esc\n');
  const trace = path.join(folder, 'guest.trace');
  const guest = startChild(Script, ['--online', `ws://${url.slice('http://'.length)}`, '--join', code, '--trace', trace, keysFile]);
  await waitForLine(guest, /seat 2 [0-9a-f]{32}/);
  await host.page.waitForFunction(() => window.zoltPage.online.state.started, null, { timeout: WaitMs });
  // The host starts the match from the setup screen (after the title's fade), and ends it.
  await host.page.waitForFunction(() => window.zoltPage.now() > 3200, null, { timeout: WaitMs });
  await host.page.focus('#screen');
  await host.page.keyboard.press('Enter');
  await host.page.waitForFunction(() => window.zoltPage.online.state.keys.some((key) => key.seat === 1), null, { timeout: WaitMs });

  // A link with the code after # joins; both seats are taken, so the page watches, and catches up.
  const watcher = await openGame(browser, url, { query: `#room=${code}` });
  await watcher.page.waitForFunction(() => window.zoltPage && window.zoltPage.online
    && window.zoltPage.online.state.role === 'watcher', null, { timeout: WaitMs });
  assert.equal(await watcher.page.inputValue('#onlinecode'), code);

  await host.page.waitForFunction(() => window.zoltPage.now() > 5600, null, { timeout: WaitMs });
  await host.page.keyboard.press('Escape');
  const guestStatus = await guest.exited;
  await waitForFile(path.join(folder, `${code}.keys`));
  const replay = replayRecording(code);
  assert.equal(await finalDifference(host.page, replay.final), null, 'the host page\'s final picture');
  assert.equal(await finalDifference(watcher.page, replay.final), null, 'the watcher page\'s final picture');
  assert.deepEqual([guestStatus, await host.page.evaluate(() => window.zoltPage.exitStatus)], [replay.status, replay.status]);
  assert.equal(fs.readFileSync(trace, 'latin1'), replay.trace, 'the peer\'s trace is the replay\'s');
  const recording = fs.readFileSync(path.join(folder, `${code}.keys`), 'latin1');
  assert.ok(recording.startsWith('#! --colours=distinct\n'), recording);
  // The server compared the page's hash with the peer's at every move.
  assert.ok(recording.includes(`\n# both seats' hashes compared up to move ${replayFrames(code)}\n`), recording);
  const hosted = await onlineOf(host.page);
  const recordedTimes = recording.split('\n').filter((line) => /^\d/.test(line)).map((line) => line.split(' ')[0]);
  assert.deepEqual(recordedTimes, hosted.keys.map((key) => String(key.time / 1000)), recording);
  assert.deepEqual((await onlineOf(watcher.page)).keys, hosted.keys);
  assert.deepEqual(hosted.keys.map((key) => key.seat).filter((seat) => seat === 1).length, 2, 'the host\'s Enter and Escape');
  await closeClean(host);
  await closeClean(watcher);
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
  const [hostStatus, guestStatus] = [await hostPeer.exited, await guestPeer.exited];
  await waitForFile(path.join(folder, `${code}.keys`));
  const replay = replayRecording(code);
  assert.deepEqual([hostStatus, guestStatus], [replay.status, replay.status], 'both peers end as the replay does');
  assert.equal(await finalDifference(watcher.page, replay.final), null);
  assert.equal(await watcher.page.evaluate(() => window.zoltPage.exitStatus), replay.status);
  await closeClean(watcher);
});

test('a page joins by the typed code and says whom the match waits for until the other side is gone', async () => {
  const hostKeys = path.join(folder, 'host3.keys');
  fs.writeFileSync(hostKeys, '60000 Esc\n');
  const hostPeer = startChild(Script, ['--online', `ws://${url.slice('http://'.length)}`, hostKeys]);
  const [, code] = await waitForLine(hostPeer, /room (\S+)/);
  const friend = await openGame(browser, url);
  await friend.page.waitForFunction(() => window.zoltPage && window.zoltPage.online);
  await friend.page.click('#online');
  await friend.page.fill('#onlinecode', code);
  await friend.page.click('#onlinejoin');
  await friend.page.waitForFunction(() => window.zoltPage.online.state.started, null, { timeout: WaitMs });
  assert.equal((await onlineOf(friend.page)).role, 'seat');
  await friend.page.evaluate(() => {
    const notice = document.getElementById('notice');
    window.noticesSeen = [];
    new MutationObserver(() => window.noticesSeen.push(notice.hidden ? null : notice.textContent))
      .observe(notice, { attributes: true, childList: true, characterData: true, subtree: true });
  });
  hostPeer.kill('SIGKILL');
  await friend.page.waitForFunction(() => window.zoltPage.online.line === 'The match is over: player 1 did not come back.',
    null, { timeout: WaitMs });
  const notices = await friend.page.evaluate(() => window.noticesSeen);
  assert.ok(notices.includes('Waiting: player 1 is gone; the seat is kept for 1 s'), JSON.stringify(notices));
  assert.equal(notices.at(-1), null, 'the notice goes as the match ends');
  await closeClean(friend);
});

test('a page hosts a room with the computer as player 2, plays it alone, and saves the server\'s recording as it ends', async () => {
  // The address's computer setting is the match's: no friend is awaited.
  const host = await openGame(browser, url, { query: '?computer=2&level=easy' });
  await host.page.waitForFunction(() => window.zoltPage && window.zoltPage.online);
  await host.page.click('#online');
  await host.page.click('#onlinecreate');
  await host.page.waitForFunction(() => window.zoltPage.online.state.started, null, { timeout: WaitMs });
  const { code, line } = await onlineOf(host.page);
  assert.equal(line, 'The match is on against the computer.');
  await host.page.waitForFunction(() => window.zoltPage.now() > 3200, null, { timeout: WaitMs });
  await host.page.focus('#screen');
  await host.page.keyboard.press('Enter');
  await host.page.waitForFunction(() => window.zoltPage.now() > 5600, null, { timeout: WaitMs });
  await host.page.keyboard.press('Escape');
  // A second Escape, once the first has taken effect, leaves the thank-you screen.
  await host.page.waitForFunction(() => window.zoltPage.online.state.keys.length === 2, null, { timeout: WaitMs });
  const escapeMs = (await onlineOf(host.page)).keys[1].time / 1000;
  await host.page.waitForFunction((ms) => window.zoltPage.now() > ms, escapeMs + 900, { timeout: WaitMs });
  await host.page.keyboard.press('Escape');
  const recording = await waitForFile(path.join(folder, `${code}.keys`));
  assert.ok(recording.startsWith('#! --computer=2 --level=easy\n'), recording);
  const replay = replayRecording(code);
  assert.equal(await finalDifference(host.page, replay.final), null, 'the host page\'s final picture');
  await host.page.locator('#onlinesave').waitFor({ state: 'visible', timeout: WaitMs });
  const [download] = await Promise.all([host.page.waitForEvent('download'), host.page.locator('#onlinesave').click()]);
  assert.equal(download.suggestedFilename(), `${code}.keys`);
  assert.equal(fs.readFileSync(await download.path(), 'latin1'), recording, 'the download is the server\'s file');
  await closeClean(host);
});

test('a page seat measures its own keys\' delays, stalls and round trip as every seat does, and says them at its end', async () => {
  // The host starts the match, and its Escapes end it and leave the thank-you screen.
  const hostKeys = path.join(folder, 'host5.keys');
  fs.writeFileSync(hostKeys, '#! --colours distinct\n1600 Enter\n9000 Esc\n10000 Esc\n');
  const hostPeer = startChild(Script, ['--online', `ws://${url.slice('http://'.length)}`, hostKeys]);
  const [, code] = await waitForLine(hostPeer, /room (\S+)/);
  const friend = await openGame(browser, url, { query: `?room=${code}` });
  const consoleLine = friend.page.waitForEvent('console', { predicate: (message) => message.text().startsWith('online: '),
    timeout: 60000 });
  await friend.page.waitForFunction(() => window.zoltPage && window.zoltPage.online && window.zoltPage.online.state.started,
    null, { timeout: WaitMs });
  const handle = await friend.page.waitForFunction(() => {
    const key = window.zoltPage.online.state.keys.find((k) => k.seat === 1);
    return key ? key.time / 1000 : null;
  }, null, { timeout: WaitMs, polling: 50 });
  const enterMs = await handle.jsonValue();
  // Player 2 steers four times in the match, at its own game's times.
  const typed = ['ArrowLeft', 'ArrowRight', 'ArrowLeft', 'ArrowRight'];
  await friend.page.focus('#screen');
  for (let i = 0; i < typed.length; ++i) {
    await friend.page.waitForFunction((ms) => window.zoltPage.now() > ms, enterMs + 600 * (i + 1), { timeout: WaitMs, polling: 20 });
    await friend.page.keyboard.press(typed[i]);
  }
  await friend.page.waitForFunction(() => window.zoltPage.onlineFigures !== null, null, { timeout: 60000 });
  assert.equal(await hostPeer.exited, 0, hostPeer.stderrText);
  const { figures, own, messages } = await friend.page.evaluate(() => ({ figures: window.zoltPage.onlineFigures,
    own: window.zoltPage.online.state.keys.filter((key) => key.seat === 2).length, messages: window.zoltPage.messages }));
  // Every key typed reached the match, and each counts once.
  assert.deepEqual([figures.ownKeys, own], [typed.length, typed.length], figures.line);
  assert.ok(figures.delayMedianMs >= 0 && figures.delayMedianMs <= figures.delayMaxMs, figures.line);
  // On loopback a key takes effect well within a second (a round trip and the page's margin).
  assert.ok(figures.delayMaxMs < 1000, figures.line);
  assert.ok(Number.isInteger(figures.stalls) && figures.stalls >= 0, figures.line);
  assert.ok(figures.roundTripMedianMs >= 0 && figures.roundTripMedianMs < 1000, figures.line);
  // The line is the one every seat prints, on the console, and not in the page's ending.
  assert.match(figures.line, /^online: 4 own keys, delay median \d+\.\d ms, max \d+\.\d ms; \d+ stalls; round trip median \d+\.\d ms$/);
  assert.equal((await consoleLine).text(), figures.line);
  assert.ok(!messages.some((line) => line.startsWith('online: ')), JSON.stringify(messages));
  await closeClean(friend);
});
