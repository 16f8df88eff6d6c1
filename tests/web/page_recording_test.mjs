// Keeping and sharing a match on the page: every game is recorded as it is played and offered
// for download once it ends, and zolt2-script replays that file as the page showed it; a key
// script dropped on the page (or chosen with its button) replays there as zolt2-script plays it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import {
  Script, browser, canvasPicture, closeClean, firstDifference, openGame, runScript, server, shareSiteAndBrowser,
  startSound, waitForPicture,
} from './page_harness.mjs';

shareSiteAndBrowser();

const clicks = (page, hz) => page.evaluate((f) => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === f).length, hz);
const waitForClicks = (page, hz, count) =>
  page.waitForFunction(([f, n]) => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === f).length >= n, [hz, count], { timeout: 15000 });

// Drops a file of text on the page, as a player drags one there from the desktop.
async function dropFile(page, name, text) {
  await page.evaluate(([fileName, content]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([content], fileName, { type: 'text/plain' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [name, text]);
}

// The keys of a script that are read after its first Enter, as "time key" pairs.
const keyLines = (text) => text.split('\n').filter((line) => /^[0-9]/.test(line));

test('a match played on the page downloads as a key script that zolt2-script replays as the page showed it', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  await waitForClicks(page, 1000, 6);
  // Both players turn and warp, then player 1 reverses onto its own trail: a crash.
  for (const key of ['KeyZ', 'ArrowRight', 'Tab', 'Enter', 'KeyS', 'ArrowUp']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(120);
  }
  await page.keyboard.press('KeyX');
  await waitForClicks(page, 50, 1);
  // The next round's countdown, a few moves, and Escape: the thank-you screen waits for a key.
  await waitForClicks(page, 800, 5);
  await page.waitForTimeout(1500);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(800);
  const thankYou = await canvasPicture(page);
  await page.keyboard.press('KeyQ');
  await page.locator('#text').waitFor({ state: 'visible' });
  const exitText = await page.locator('#text').textContent();
  assert.ok(await page.locator('#download').isVisible(), 'the exit screen offers the recording');
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download').click()]);
  assert.match(download.suggestedFilename(), /^zolt2-\d{4}-\d\d-\d\d-\d{6}\.keys$/);
  const text = fs.readFileSync(await download.path(), 'latin1');
  assert.match(text.split('\n')[0], /^# zolt2 [0-9.]+, recorded \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC; play it again /);
  const keys = keyLines(text);
  assert.ok(keys.length >= 10, text);

  // zolt2-script: the same exit text, both players' keys read, the crash, and the thank-you
  // screen over the match's last picture, pixel for pixel.
  const lastKeyMs = Number(keys[keys.length - 1].split(' ')[0]);
  const replay = runScript(text, [lastKeyMs]);
  assert.equal(replay.status, 0, replay.stderr);
  assert.equal(replay.stdout, exitText);
  const read = new Set(replay.trace.filter((line) => line.split(' ')[1] === 'key').map((line) => Number(line.split(' ')[2])));
  for (const code of [9, 13, 27, 72, 77, 'x'.charCodeAt(0), 'y'.charCodeAt(0), 's'.charCodeAt(0)]) assert.ok(read.has(code), `key ${code} read`);
  assert.ok(replay.trace.some((line) => / sound 50$/.test(line)), 'the crash');
  assert.equal(firstDifference(thankYou, replay.shots[0], 2), null);
  await closeClean(game);
});

test('a dropped key script replays on the page with its choices, the keyboard\'s game keys ignored', async () => {
  // Distinct colours from the "#!" line; player 1 reverses onto its own trail and crashes.
  const script = '#! --colours distinct\n100 Enter\n3700 x\n9000 Esc\n13000 q\n';
  const expected = runScript(script, [11000]);
  assert.equal(expected.status, 0, expected.stderr);
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await dropFile(page, 'crash.keys', script);
  await waitForClicks(page, 1000, 2);
  // Keys typed during the replay do nothing: the warps and turns would change the picture.
  for (const key of ['Tab', 'Enter', 'ArrowLeft', 'KeyC', 'KeyM']) await page.keyboard.press(key);
  // The thank-you screen over the match's last picture: the crash's score, the colours chosen.
  assert.equal(await waitForPicture(page, expected.shots[0], 2, { timeoutMs: 12000 }), null);
  await page.locator('#text').waitFor({ state: 'visible', timeout: 10000 });
  assert.equal(await page.locator('#text').textContent(), expected.stdout);
  assert.equal(await page.locator('#ending').textContent(), '');
  assert.equal(await page.locator('#download').isVisible(), false, 'a replay offers no recording of its own');
  await closeClean(game);
});

test('Escape stops a replay, and a script that is not valid is refused with its line', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await dropFile(page, 'long.keys', '100 Enter\n600000 q\n');
  await waitForClicks(page, 1000, 2);
  await page.keyboard.press('Escape');
  await page.locator('#ending').waitFor({ state: 'visible' });
  // Ended as a break ends the game, and said as what the player did.
  assert.equal(await page.locator('#ending').textContent(), 'Replay stopped.');
  assert.equal(await page.locator('#text').textContent(), '');
  assert.equal(await page.evaluate(() => window.zoltPage.exitStatus), 255);

  // zolt2-script's reason for refusing the same script.
  const bad = '100 Enter\n200 NoSuchKey\n';
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-page-test-'));
  fs.writeFileSync(path.join(folder, 'bad.keys'), bad);
  const native = spawnSync(Script, [path.join(folder, 'bad.keys')], { encoding: 'latin1' });
  fs.rmSync(folder, { recursive: true, force: true });
  assert.equal(native.status, 2);
  // The button beside the screenshot's does what a drop does.
  await page.mouse.move(20, 20);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#replay').click()]);
  await chooser.setFiles({ name: 'bad.keys', mimeType: 'text/plain', buffer: Buffer.from(bad) });
  await page.locator('#ending').waitFor({ state: 'visible' });
  await page.waitForFunction(() => window.zoltPage.exitStatus === 2);
  const reason = native.stderr.trim().replace(/^zolt2-script: [^:]*: /, '');
  assert.equal(await page.locator('#ending').textContent(),
    `The recording to replay was refused: ${reason}.\nThe game ended with status 2.`);
  await closeClean(game);
});

test('a file that is no key script is not a recording, a desktop option of a #! line is named so, and a new run clears the notice', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  const cases = [
    ['picture.png', '\x89PNG\r\n\x1a\n\0\0\0\rIHDR'],
    ['notes.txt', 'Remember to buy milk.\n'],
  ];
  for (const [name, content] of cases) {
    await dropFile(page, name, content);
    await page.waitForFunction((n) => document.getElementById('notice').textContent.startsWith(n + ' is not a recording'), name);
  }
  // The game goes on, and a new run (a replay) clears the notice.
  assert.equal(await page.evaluate(() => window.zoltPage.running && window.zoltPage.replayBytes === null), true);
  await dropFile(page, 'window.keys', '#! --fullscreen\n100 Enter\n');
  await page.locator('#ending').waitFor({ state: 'visible' });
  assert.equal(await page.locator('#notice').isVisible(), false);
  assert.equal(await page.locator('#ending').textContent(),
    'The recording to replay was refused: its #! line: "--fullscreen" is an option of the desktop game or of zolt2-script only; ' +
    'a page replays with --colours, --computer, --level, --seed.\nThe game ended with status 2.');
  await closeClean(game);
});
