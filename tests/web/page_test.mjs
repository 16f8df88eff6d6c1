// The game in the browser as a player meets it: the built site over HTTP in headless Chromium,
// real key presses, screenshots of the canvas compared with the native scripted runner's
// pictures, the exit text on the page, the speaker's schedule, and the ways a page can fail.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  Height, LateEscape, ScoreboardTop, SetupShotMs, browser, canvasPicture, closeClean,
  firstDifference, openGame, runScript, server, shareSiteAndBrowser, speakerChanges, startSound,
  trailWidth, waitForPicture,
} from './page_harness.mjs';

shareSiteAndBrowser();


test('the setup screen is the scripted picture pixel for pixel at each whole scale', async () => {
  const expected = runScript(LateEscape, [SetupShotMs]).shots[0];
  const layouts = [
    { width: 700, height: 500, scaleFactor: 1, scale: 1 },
    { width: 1300, height: 980, scaleFactor: 1, scale: 2 },
    { width: 2000, height: 1500, scaleFactor: 1, scale: 3 },
    // A high-density screen: 2 device pixels to the CSS pixel, the canvas at 2x its device pixels.
    { width: 700, height: 500, scaleFactor: 2, scale: 2 },
  ];
  for (const layout of layouts) {
    const game = await openGame(browser, server.url, layout);
    await startSound(game.page);
    const difference = await waitForPicture(game.page, expected, layout.scale);
    assert.equal(difference, null, `at ${layout.width} x ${layout.height} (${layout.scaleFactor} device pixels a pixel): ${difference}`);
    await closeClean(game);
  }
});

test('Up, Down, Left and Right change the previews as in the scripted run', async () => {
  const game = await openGame(browser, server.url);
  await startSound(game.page);
  const start = runScript(LateEscape, [SetupShotMs]).shots[0];
  assert.equal(await waitForPicture(game.page, start, 2), null);
  // Arena 110 -> 100 -> 105, ball 8 -> 6 -> 7 -> 8 -> 9.
  const steps = ['ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowLeft', 'ArrowRight', 'ArrowRight', 'ArrowRight'];
  const names = { ArrowDown: 'Down', ArrowUp: 'Up', ArrowLeft: 'Left', ArrowRight: 'Right' };
  let script = '';
  let previous = start;
  for (const [i, key] of steps.entries()) {
    await game.page.keyboard.press(key);
    script += `${SetupShotMs + 100 * (i + 1)} ${names[key]}\n`;
    const expected = runScript(script + LateEscape, [SetupShotMs + 100 * (i + 1) + 50]).shots[0];
    assert.notEqual(firstDifference(expected, previous, 1), null, `${key} changes the scripted picture`);
    const difference = await waitForPicture(game.page, expected, 2);
    assert.equal(difference, null, `after ${steps.slice(0, i + 1).join(' ')}: ${difference}`);
    previous = expected;
  }
  await closeClean(game);
});


test('Enter starts a match and both players steer with their own keys', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  // The animation frame each picture goes to the canvas in: never two in one frame, so that
  // every picture (each redraw of the views) is on the screen for a frame before the next.
  await page.evaluate(() => {
    const p = window.zoltPage;
    const show = p.show.bind(p);
    window.shownInFrames = [];
    p.show = (...args) => { window.shownInFrames.push(p.frames); show(...args); };
  });
  await page.keyboard.press('Enter');
  // The countdown's four clicks, then a few straight moves.
  await page.waitForFunction(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length >= 6, null, { timeout: 10000 });
  const straight = await canvasPicture(page);
  const ballDiameter = 16;
  for (const player of [0, 1]) {
    const width = trailWidth(straight, 2, player);
    assert.ok(width > 0 && width <= ballDiameter + 2, `player ${player + 1}'s straight trail is one ball wide (${width})`);
  }
  // Player 1 turns left (the key left of x on the keyboard), player 2 right.
  await page.keyboard.press('KeyZ');
  await page.keyboard.press('ArrowRight');
  const moves = await page.evaluate(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length);
  await page.waitForFunction((n) => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length >= n + 8, moves, { timeout: 10000 });
  const turned = await canvasPicture(page);
  for (const player of [0, 1]) {
    const width = trailWidth(turned, 2, player);
    assert.ok(width > 2 * ballDiameter, `player ${player + 1}'s trail turned (${width} pixels across)`);
  }
  const frames = await page.evaluate(() => window.shownInFrames);
  assert.ok(frames.length > 20, `${frames.length} pictures shown`);
  for (let i = 1; i < frames.length; ++i)
    assert.ok(frames[i] > frames[i - 1], `pictures ${i} and ${i + 1} went to the canvas in one animation frame (${frames[i]})`);
  await closeClean(game);
});

test('a crash shows on the next round\'s scoreboard', async () => {
  // Player 1 reverses onto its own trail at once: player 2 scores.
  const reference = runScript(`100 Enter\n3700 x\n${LateEscape}`);
  const changes = speakerChanges(reference.trace);
  const crash = changes.findIndex(([, hz]) => hz === 50);
  assert.ok(crash > 0, 'the scripted player 1 crashes');
  const nextRoundMs = changes.slice(crash).find(([, hz]) => hz === 800)[0];
  const expected = runScript(`100 Enter\n3700 x\n${LateEscape}`, [Math.ceil(nextRoundMs) + 100]).shots[0];

  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length >= 2, null, { timeout: 10000 });
  await page.keyboard.press('KeyX');
  await page.waitForFunction(() => {
    const log = window.zoltPage.speakerLog;
    const crashAt = log.findIndex((e) => e.frequencyHz === 50);
    return crashAt >= 0 && log.slice(crashAt).some((e) => e.frequencyHz === 800);
  }, null, { timeout: 10000 });
  const difference = await waitForPicture(page, expected, 2, { top: ScoreboardTop, bottom: Height });
  assert.equal(difference, null, `the scoreboard of the second round: ${difference}`);
  await closeClean(game);
});

test('Escape and a key show the exit text on the page, line for line', async () => {
  const expected = runScript(`100 Enter\n3000 Esc\n4000 q\n`);
  assert.equal(expected.status, 0);
  assert.equal(expected.stdout.split('\n').length - 1, 12, 'the exit text has twelve lines');
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(500);
  await page.keyboard.press('KeyQ');
  await page.locator('#text').waitFor({ state: 'visible' });
  assert.equal(await page.locator('#text').textContent(), expected.stdout);
  assert.equal(await page.locator('#ending').textContent(), '');
  assert.ok(await page.locator('#again').isVisible(), 'a play-again button');
  // Playing again starts the game afresh: the setup screen again.
  await page.locator('#again').click();
  const setup = runScript(LateEscape, [SetupShotMs]).shots[0];
  assert.equal(await waitForPicture(page, setup, 2), null);
  await closeClean(game);
});

test('Tab, the arrows, Enter and Space neither scroll the page nor move the focus', async () => {
  // A page long enough to scroll, so that a key the page did not keep would show.
  const game = await openGame(browser, server.url, { width: 1300, height: 700 });
  const { page } = game;
  await page.evaluate(() => {
    document.body.style.overflow = 'auto';
    document.body.style.height = '5000px';
    window.keptKeys = [];
    document.addEventListener('keydown', (event) => window.keptKeys.push([event.code, event.defaultPrevented]));
  });
  await startSound(page);
  const focused = await page.evaluate(() => document.activeElement.id);
  for (const key of ['Tab', 'ArrowDown', 'ArrowDown', 'Space', 'Tab', 'ArrowUp', 'PageDown']) {
    await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => window.scrollY), 0, `${key} scrolled the page`);
    assert.equal(await page.evaluate(() => document.activeElement.id), focused, `${key} moved the focus`);
  }
  const kept = await page.evaluate(() => window.keptKeys);
  assert.ok(kept.length >= 7 && kept.every(([, prevented]) => prevented), JSON.stringify(kept));
  await closeClean(game);
});

test('the speaker plays what the scripted run traces, each click exactly 1 ms', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length >= 12, null, { timeout: 15000 });
  await page.keyboard.press('Escape');
  await page.waitForTimeout(300);
  await page.keyboard.press('KeyQ');
  await page.locator('#text').waitFor({ state: 'visible' });
  const log = await page.evaluate(() => window.zoltPage.speakerLog);
  // The same keys scripted, the match left running: the page's changes are its trace's first ones.
  const traced = speakerChanges(runScript(`100 Enter\n${LateEscape}`).trace).map(([, hz]) => hz);
  const played = log.map((e) => e.frequencyHz);
  // The way out silences the speaker once more; the scripted run, still playing, has not got there.
  assert.equal(played.pop(), 0, 'the way out ends in silence');
  assert.ok(played.length >= 4 * 2 + 12 * 2, `${played.length} speaker changes`);
  assert.deepEqual(played, traced.slice(0, played.length));
  for (let i = 0; i + 1 < log.length; ++i) {
    const [tone, off] = [log[i], log[i + 1]];
    assert.notEqual(tone.audioTime, null, 'every change was scheduled on the audio clock');
    if (tone.frequencyHz === 800 || tone.frequencyHz === 1000) {
      assert.equal(off.frequencyHz, 0);
      assert.ok(Math.abs(off.timeMs - tone.timeMs - 1) < 1e-9, `a click of ${off.timeMs - tone.timeMs} ms`);
      assert.ok(Math.abs(off.audioTime - tone.audioTime - 0.001) < 1e-9, `a click of ${off.audioTime - tone.audioTime} s on the audio clock`);
    }
  }
  await closeClean(game);
});

test('a browser without WebAssembly gets a clear message', async () => {
  const game = await openGame(browser, server.url, { initScript: () => { delete window.WebAssembly; } });
  await game.page.locator('#ending').waitFor({ state: 'visible' });
  assert.match(await game.page.locator('#ending').textContent(), /needs WebAssembly/);
  await closeClean(game);
});

test('a browser whose WebAssembly has no SIMD gets a clear message', async () => {
  // The page's probe is the only module validated before the game's: refusing it stands in for
  // a browser without SIMD.
  const game = await openGame(browser, server.url, { initScript: () => { WebAssembly.validate = () => false; } });
  await game.page.locator('#ending').waitFor({ state: 'visible' });
  assert.match(await game.page.locator('#ending').textContent(), /needs the 128-bit SIMD of WebAssembly/);
  await closeClean(game);
});

test('refused audio says so, and the game plays silently', async () => {
  const game = await openGame(browser, server.url, {
    initScript: () => { window.AudioContext = function () { throw new Error('audio refused by the test'); }; },
  });
  await startSound(game.page);
  assert.match(await game.page.locator('#notice').textContent(), /No sound: audio refused by the test/);
  // The notice lies over the bottom of the picture; the rest is the setup screen.
  const setup = runScript(LateEscape, [SetupShotMs]).shots[0];
  assert.equal(await waitForPicture(game.page, setup, 2, { bottom: 400 }), null);
  await closeClean(game);
});

test('a refused memory request shows status 203 and its message', async () => {
  const expected = runScript(LateEscape, [], ['--refuse-alloc', '1']);
  assert.equal(expected.status, 203);
  const game = await openGame(browser, server.url, { query: '?refuse-alloc=1' });
  await game.page.locator('#ending').waitFor({ state: 'visible' });
  const ending = await game.page.locator('#ending').textContent();
  assert.equal(ending, expected.stderr.trim().replace(/^zolt2-script:/gm, 'zolt2:') + '\nThe game ended with status 203.');
  await closeClean(game);
});

test('a break (Ctrl+C) ends the game with ^C and status 255', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Control+KeyC');
  await page.locator('#text').waitFor({ state: 'visible' });
  assert.equal(await page.locator('#text').textContent(), '^C\n');
  assert.equal(await page.locator('#ending').textContent(), 'The game ended with status 255.');
  await closeClean(game);
});

// Gamepads the page reads through navigator.getGamepads, standing in for real ones: the test
// sets their buttons (standard mapping) and the page sees them at its next look.
function fakeGamepads() {
  const pads = [null, null, null, null];
  navigator.getGamepads = () => pads;
  window.connectPad = (index) => {
    pads[index] = { index, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.dispatchEvent(new Event('gamepadconnected'));
  };
  window.setPadButton = (index, button, pressed) => { pads[index].buttons[button] = { pressed, value: pressed ? 1 : 0 }; };
}

test('gamepads play for their own players: the second pad sizes the arena and starts, the first leaves', async () => {
  const game = await openGame(browser, server.url, { initScript: fakeGamepads });
  const { page } = game;
  await startSound(page);
  await page.evaluate(() => { window.connectPad(0); window.connectPad(1); });
  const start = runScript(LateEscape, [SetupShotMs]).shots[0];
  assert.equal(await waitForPicture(page, start, 2), null);
  const tap = async (pad, button) => {
    await page.evaluate(([p, b]) => window.setPadButton(p, b, true), [pad, button]);
    await page.waitForTimeout(100);
    await page.evaluate(([p, b]) => window.setPadButton(p, b, false), [pad, button]);
    await page.waitForTimeout(100);
  };
  // The first pad's d-pad types player 1's letters, which the setup screen ignores.
  await tap(0, 13);
  assert.equal(firstDifference(await canvasPicture(page), start, 2), null, 'player 1\'s pad changed the setup screen');
  // The second pad's d-pad down is cursor Down: a smaller arena.
  await tap(1, 13);
  const smaller = runScript(`${SetupShotMs + 100} Down\n${LateEscape}`, [SetupShotMs + 200]).shots[0];
  assert.equal(await waitForPicture(page, smaller, 2), null, 'the second pad\'s d-pad down');
  // Its A is player 2's warp key, Enter, which starts the match.
  await tap(1, 0);
  await page.waitForFunction(() => window.zoltPage.speakerLog.some((e) => e.frequencyHz === 1000), null, { timeout: 10000 });
  // Back is Escape: the thank-you screen, then a key, the exit text.
  await tap(0, 8);
  await page.waitForTimeout(300);
  await page.keyboard.press('KeyQ');
  await page.locator('#text').waitFor({ state: 'visible' });
  assert.match(await page.locator('#text').textContent(), /^ZOLT 2 version/);
  await closeClean(game);
});

test('a page that loses the focus plays on, and takes keys again when it has it back', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zoltPage.speakerLog.some((e) => e.frequencyHz === 1000), null, { timeout: 10000 });
  // Another page in front: this one loses the focus for real (playwright would otherwise tell
  // every page it has the focus).
  const session = await game.context.newCDPSession(page);
  await session.send('Emulation.setFocusEmulationEnabled', { enabled: false });
  const other = await game.context.newPage();
  await other.goto('about:blank');
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.hasFocus()), false, 'the game page lost the focus');
  const moves = await page.evaluate(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length);
  await other.waitForTimeout(1500);
  const later = await page.evaluate(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length);
  assert.ok(later > moves, `the match went on without the focus (${moves} then ${later} moves)`);
  await other.close();
  await page.bringToFront();
  await page.keyboard.press('Escape');
  await page.waitForTimeout(300);
  await page.keyboard.press('KeyQ');
  await page.locator('#text').waitFor({ state: 'visible' });
  await closeClean(game);
});

const clicks = (page) => page.evaluate(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length);

test('P pauses the game where it is and goes on from there; keys typed while paused are dropped', async () => {
  const game = await openGame(browser, server.url);
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length >= 3, null, { timeout: 10000 });
  await page.keyboard.press('KeyP');
  assert.ok(await page.locator('#paused').isVisible(), 'the page says the game is paused');
  const moves = await clicks(page);
  const picture = await canvasPicture(page);
  // Player 1 reverses onto its own trail: a crash, were the key not dropped.
  await page.keyboard.press('KeyX');
  await page.waitForTimeout(1500);
  assert.equal(await clicks(page), moves, 'no move while paused');
  assert.ok((await canvasPicture(page)).rgb.equals(picture.rgb), 'the picture stood still');
  await page.keyboard.press('KeyP');
  assert.equal(await page.locator('#paused').isVisible(), false);
  await page.waitForFunction((n) => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length >= n + 6, moves, { timeout: 10000 });
  const log = await page.evaluate(() => window.zoltPage.speakerLog);
  assert.ok(!log.some((e) => e.frequencyHz === 50), 'the key typed while paused did not steer');
  for (let i = 0; i + 1 < log.length; ++i) {
    if (log[i].frequencyHz === 1000) assert.ok(Math.abs(log[i + 1].timeMs - log[i].timeMs - 1) < 1e-9, 'a click is 1 ms of the game\'s clock');
  }
  await closeClean(game);
});

test('M mutes, the keypad\'s - and + step the volume, F1 shows the keys while held; none reaches the game', async () => {
  const game = await openGame(browser, server.url, { initScript: () => window.localStorage.clear() });
  const { page } = game;
  await startSound(page);
  const level = () => page.evaluate(() => window.zoltPage.gain.gain.value);
  const full = await level();
  assert.ok(full > 0);
  await page.keyboard.press('NumpadSubtract');
  assert.equal(await page.locator('#note').textContent(), 'VOLUME 90');
  assert.ok(Math.abs((await level()) - full * 0.9) < 1e-6);
  await page.keyboard.press('KeyM');
  assert.equal(await page.locator('#note').textContent(), 'SOUND OFF (M)');
  assert.equal(await level(), 0);
  await page.keyboard.press('NumpadAdd');
  assert.equal(await page.locator('#note').textContent(), 'VOLUME 100');
  assert.ok(Math.abs((await level()) - full) < 1e-6);
  await page.keyboard.down('F1');
  assert.ok(await page.locator('#help').isVisible(), 'the keys are shown while F1 is held');
  await page.keyboard.up('F1');
  assert.equal(await page.locator('#help').isVisible(), false);
  // The setup screen took none of them: it is as the scripted run shows it with no keys.
  await page.waitForSelector('#note', { state: 'hidden', timeout: 5000 });
  const setup = runScript(LateEscape, [SetupShotMs]).shots[0];
  assert.equal(await waitForPicture(page, setup, 2), null);
  await closeClean(game);
});
