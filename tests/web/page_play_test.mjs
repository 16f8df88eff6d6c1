// The page as a newcomer meets it: the players' keys drawn beside the picture before any key,
// the first Enter starting a match, touch controls that steer each player (two fingers at once)
// as the same keys do in the scripted run, the exit text on a phone's width, and a file dropped
// during a match that asks before it ends the match.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import {
  browser, canvasPixels, closeClean, firstDifference, openGame, runScript, server, shareSiteAndBrowser, startSound,
} from './page_harness.mjs';

shareSiteAndBrowser();

const waitForClicks = (page, hz, count) =>
  page.waitForFunction(([f, n]) => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === f).length >= n, [hz, count], { timeout: 15000 });

const box = (page, selector) => page.locator(selector).boundingBox();
const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

test('the legend names every key of both players in their colours, beside the picture, with no key pressed', async () => {
  const cases = [
    { width: 1366, height: 768, covers: false },
    { width: 1920, height: 1080, covers: false },
    // No room around the picture: over its foot, until the first click; the Keys button brings it back.
    { width: 800, height: 600, covers: true },
  ];
  const keys = [['S', 'X', 'Y', 'Z', 'C', 'Tab'], ['\u2191', '\u2193', '\u2190', '\u2192', 'Enter']];
  for (const c of cases) {
    const game = await openGame(browser, server.url, { width: c.width, height: c.height });
    const { page } = game;
    await page.locator('#legend-1').waitFor({ state: 'visible' });
    const colours = [];
    for (const player of [0, 1]) {
      const block = page.locator(`#legend-${player + 1}`);
      const text = await block.textContent();
      for (const key of keys[player]) assert.ok(text.includes(key), `${c.width}: player ${player + 1}'s legend names ${key}: ${text}`);
      for (const move of ['up', 'down', 'left', 'right', 'warp']) assert.ok(text.includes(move), `${move} in ${text}`);
      colours.push(await block.evaluate((e) => getComputedStyle(e).color));
      const covers = overlaps(await box(page, `#legend-${player + 1}`), await box(page, '#screen'));
      assert.equal(covers, c.covers, `${c.width} x ${c.height}: player ${player + 1}'s keys over the picture`);
    }
    assert.deepEqual(colours, ['rgb(255, 97, 97)', 'rgb(97, 255, 97)']);
    if (c.covers) {
      await startSound(page);
      await page.locator('#legend-1').waitFor({ state: 'hidden' });
      await page.mouse.move(400, 100);
      await page.locator('#keys').click();
      await page.locator('#legend-1').waitFor({ state: 'visible' });
      assert.equal(await page.locator('#keys').getAttribute('aria-expanded'), 'true');
    }
    await closeClean(game);
  }
});

test('the first key starts the sound and reaches the game: the first Enter starts a match', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await page.waitForFunction(() => window.zoltPage.started);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zoltPage.playing && window.zoltPage.soundStarted, null, { timeout: 15000 });
  await waitForClicks(page, 1000, 4);
  assert.equal(await page.locator('#prompt').isVisible(), false, 'the sound\'s prompt is gone');
  await closeClean(game);
});

test('the pause, mute and volume buttons act as their keys, are named, and say their state', async () => {
  const game = await openGame(browser, server.url, { initScript: () => localStorage.clear() });
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zoltPage.playing);
  await page.mouse.move(600, 300);
  for (const id of ['keys', 'pause', 'mute', 'volumedown', 'volumeup'])
    assert.ok((await page.locator('#' + id).getAttribute('aria-label')).length > 0, `${id} is named`);
  await page.locator('#pause').click();
  await page.waitForFunction(() => window.zoltPage.paused());
  assert.equal(await page.locator('#pause').getAttribute('aria-pressed'), 'true');
  // Paused, Tab reaches the buttons and Enter presses the one focused.
  await page.locator('#pause').focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !window.zoltPage.paused());
  await page.locator('#volumedown').click();
  await page.locator('#volumedown').click();
  assert.equal(await page.locator('#volume').textContent(), '80');
  await page.locator('#mute').click();
  assert.equal(await page.evaluate(() => window.zoltPage.gain.gain.value), 0);
  assert.equal(await page.locator('#mute').getAttribute('aria-pressed'), 'true');
  await closeClean(game);
});

// Touches of the DevTools protocol: each point a finger, all of them down together, then lifted.
async function touch(cdp, points) {
  const touchPoints = points.map(({ x, y }, id) => ({ x: Math.round(x), y: Math.round(y), id }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function centreOf(page, selector) {
  const b = await box(page, selector);
  assert.ok(b, `${selector} is on the screen`);
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

test('on a touch screen each player\'s controls steer that player, two fingers both, as the scripted run with the same keys', async () => {
  const game = await openGame(browser, server.url, { width: 844, height: 390, touch: true });
  const { page, context } = game;
  const cdp = await context.newCDPSession(page);
  await page.waitForFunction(() => window.zoltPage.started);
  assert.equal(await page.locator('#legend-1').isVisible(), false, 'the controls stand for the legend');
  assert.equal(await page.locator('#turn').isVisible(), false);
  // The pads lie at the sides, thumb-sized, off the picture.
  const screen = await box(page, '#screen');
  for (const player of [1, 2]) {
    const pad = page.locator(`#touch-${player} button`);
    assert.equal(await pad.count(), 5);
  }
  await touch(cdp, [await centreOf(page, '#touch-setup button:has-text("Enter")')]);
  await page.waitForFunction(() => window.zoltPage.playing);
  for (const player of [1, 2]) {
    const pad = await box(page, `#touch-${player}`);
    assert.ok(!overlaps(pad, screen), `player ${player}'s pad ${JSON.stringify(pad)} beside the picture ${JSON.stringify(screen)}`);
    const up = await box(page, `#touch-${player} .touch-up`);
    assert.ok(up.width >= 48 && up.height >= 48, 'thumb-sized');
  }
  await waitForClicks(page, 1000, 6);
  const taken = () => page.evaluate(() => window.zoltPage.keysTaken);
  const tapAndWait = async (points) => {
    const before = await taken();
    await touch(cdp, points);
    await page.waitForFunction((n) => window.zoltPage.keysTaken >= n, before + points.length);
  };
  await tapAndWait([await centreOf(page, '#touch-1 .touch-left')]);
  await tapAndWait([await centreOf(page, '#touch-2 .touch-right')]);
  // Both at once: player 1 up, player 2 down; then both warp.
  await tapAndWait([await centreOf(page, '#touch-1 .touch-up'), await centreOf(page, '#touch-2 .touch-down')]);
  await tapAndWait([await centreOf(page, '#touch-1 .touch-warp'), await centreOf(page, '#touch-2 .touch-warp')]);
  // Escape ends the match (a round's start after a crash drops keys waiting: tapped again
  // then), and on the thank-you screen a second one ends the game.
  for (let tries = 0; tries < 20 && !(await page.locator('#text').isVisible()); ++tries) {
    await touch(cdp, [await centreOf(page, '#touch-setup .touch-always')]);
    await page.locator('#text').waitFor({ state: 'visible', timeout: 2000 }).catch(() => {});
  }
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download').click()]);
  const text = fs.readFileSync(await download.path(), 'latin1');
  const keys = text.split('\n').filter((line) => /^[0-9]/.test(line));
  const replay = runScript(text, [Number(keys[keys.length - 1].split(' ')[0])]);
  assert.equal(replay.status, 0, replay.stderr);
  // Each player's own keys were read: player 1's letters and Tab, player 2's cursor keys and Enter.
  const read = replay.trace.filter((line) => line.split(' ')[1] === 'key').map((line) => Number(line.split(' ')[2]));
  for (const code of ['y', 's'].map((c) => c.charCodeAt(0)).concat([9, 77, 80, 13, 27]))
    assert.ok(read.includes(code), `key ${code} read: ${read}`);
  assert.equal(firstDifference(await canvasPixels(page), replay.shots[0], 1), null, 'the last picture is the scripted run\'s');
  assert.equal(await page.locator('#touch').isVisible(), false, 'no controls on the exit text');
  await closeClean(game);
});

test('on a phone the exit text and its buttons fit 390 px with no sideways scroll; upright, the page asks to turn', async () => {
  const game = await openGame(browser, server.url, { width: 390, height: 844, touch: true });
  const { page } = game;
  await page.waitForFunction(() => window.zoltPage.started);
  await page.locator('#turn').waitFor({ state: 'visible' });
  await page.keyboard.press('Escape');
  await page.locator('#text').waitFor({ state: 'visible', timeout: 15000 });
  for (const selector of ['#text', '#ending', '#again']) {
    const b = await box(page, selector);
    assert.ok(b.x >= 0 && b.x + b.width <= 390, `${selector} lies within 390 px: ${JSON.stringify(b)}`);
  }
  assert.ok((await page.locator('#text').textContent()).length > 100, 'the exit text is shown');
  assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
  assert.equal(await page.locator('#turn').isVisible(), false);
  await closeClean(game);
});

// Drops a file of text on the page, as a player drags one there from the desktop.
async function dropFile(page, name, text) {
  await page.evaluate(([fileName, content]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([content], fileName, { type: 'text/plain' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [name, text]);
}

test('a file dropped during a match asks first: kept, the match goes on; agreed, the replay begins', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zoltPage.playing);
  await dropFile(page, 'other.keys', '100 Enter\n600000 q\n');
  await page.locator('#ask').waitFor({ state: 'visible' });
  assert.match(await page.locator('#asktext').textContent(), /other\.keys/);
  assert.ok(await page.evaluate(() => window.zoltPage.paused() && window.zoltPage.replayBytes === null), 'the match stands, paused');
  await page.locator('#askno').click();
  await page.waitForFunction(() => !window.zoltPage.paused() && window.zoltPage.playing && window.zoltPage.replayBytes === null);
  await dropFile(page, 'other.keys', '100 Enter\n600000 q\n');
  await page.locator('#askyes').click();
  await page.waitForFunction(() => window.zoltPage.replayBytes !== null && !window.zoltPage.paused());
  assert.equal(await page.locator('#ask').isVisible(), false);
  await closeClean(game);
});
