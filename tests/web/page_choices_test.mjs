// The page's address chooses the computer players and the colours as zolt2's options do, and the
// setup screen's own keys for them reach the game through the page's key translation.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  LateEscape, SetupShotMs, browser, canvasPicture, closeClean, firstDifference, openGame, runScript,
  server, shareSiteAndBrowser, speakerChanges, startSound, trailWidth, waitForPicture,
} from './page_harness.mjs';

shareSiteAndBrowser();

const BallDiameter = 16;

const clicks = (page) => page.evaluate(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length);


test('the address\'s choices, then the keys 1, 2 and F2, give the setup screens of the same options', async () => {
  const options = ['--computer', '2', '--level', 'easy', '--colours', 'distinct'];
  const game = await openGame(browser, server.url, { query: '?computer=2&level=easy&colours=distinct' });
  const { page } = game;
  await startSound(page);
  const chosen = runScript(LateEscape, [SetupShotMs], options).shots[0];
  assert.notEqual(firstDifference(chosen, runScript(LateEscape, [SetupShotMs]).shots[0], 1), null,
    'the choices change the scripted setup screen');
  assert.equal(await waitForPicture(page, chosen, 2), null, 'the setup screen shows the address\'s choices');
  // Player 1 to the computer (easy), player 2 on to medium, the colours back to classic.
  let script = '';
  let previous = chosen;
  for (const [i, [code, name]] of [['Digit1', '1'], ['Digit2', '2'], ['F2', 'F2']].entries()) {
    await page.keyboard.press(code);
    script += `${SetupShotMs + 100 * (i + 1)} ${name}\n`;
    const expected = runScript(script + LateEscape, [SetupShotMs + 100 * (i + 1) + 50], options).shots[0];
    assert.notEqual(firstDifference(expected, previous, 1), null, `${name} changes the scripted picture`);
    const difference = await waitForPicture(page, expected, 2);
    assert.equal(difference, null, `after ${name}: ${difference}`);
    previous = expected;
  }
  await closeClean(game);
});

test('with the computer on player 2, player 2 steers itself and its keys are ignored: the scripted run\'s match', async () => {
  const game = await openGame(browser, server.url, { query: '?computer=2' });
  const { page } = game;
  await startSound(page);
  await page.keyboard.press('Enter');
  // Only player 2's steering keys and warp, which the computer's player ignores, and none of
  // player 1's: the match is the scripted one with Enter alone, whatever the keys' times.
  await page.waitForFunction(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length >= 8, null, { timeout: 10000 });
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'Enter', 'ArrowDown', 'ArrowLeft']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(150);
  }
  await page.waitForFunction(() => window.zoltPage.speakerLog.filter((e) => e.frequencyHz === 1000).length >= 60, null, { timeout: 20000 });
  await page.keyboard.press('KeyP');
  const moves = await clicks(page);
  // The picture under the page's "PAUSED", which lies over the canvas.
  await page.evaluate(() => { document.getElementById('paused').hidden = true; });
  const picture = await canvasPicture(page);
  await page.evaluate(() => { document.getElementById('paused').hidden = false; });
  await page.keyboard.press('KeyP');

  const keys = `100 Enter\n${LateEscape}`;
  const times = speakerChanges(runScript(keys, [], ['--computer', '2']).trace).filter(([, hz]) => hz === 1000).map(([t]) => t);
  // The scripted pictures just after the page's last click and the one before it (a picture
  // drawn just before the pause may not have reached the canvas).
  const around = [times[moves - 1] + 2, times[moves - 2] + 2];
  const shots = runScript(keys, around, ['--computer', '2']).shots;
  const differences = shots.map((shot) => firstDifference(picture, shot, 2));
  assert.ok(differences.includes(null), `after ${moves} clicks the canvas is none of the scripted pictures: ${differences.join('; ')}`);
  assert.ok(trailWidth(picture, 2, 1) > 2 * BallDiameter, `player 2 turned (${trailWidth(picture, 2, 1)} pixels across)`);
  const straight = trailWidth(picture, 2, 0);
  assert.ok(straight > 0 && straight <= BallDiameter + 2, `player 1 went straight (${straight} pixels across)`);
  await closeClean(game);
});

test('a value the game does not take is refused on the page with status 2', async () => {
  const cases = [
    ['?computer=3', 'bad --computer "3" (1, 2 or both expected)'],
    ['?computer=2&level=impossible', 'bad --level "impossible"'],
    ['?colours=pink', 'bad --colours "pink" (classic or distinct expected)'],
    ['?computer=1&seed=-4', 'bad --seed "-4"'],
    // A number beyond the seed's range: the range is said.
    ['?seed=99999999999999999999', 'bad --seed "99999999999999999999" (a whole number from 0 to 18446744073709551615 expected)'],
    // A zero byte is refused as a line feed is, not cut off.
    ['?computer=2%0A--help', 'bad --computer "2\\n--help"'],
    ['?computer=2%00junk', 'bad --computer "2\\x00junk"'],
  ];
  for (const [query, message] of cases) {
    const game = await openGame(browser, server.url, { query });
    const { page } = game;
    await page.locator('#ending').waitFor({ state: 'visible' });
    const ending = await page.locator('#ending').textContent();
    assert.ok(ending.includes('The address\'s settings were refused: ' + message), `${query}: ${ending}`);
    assert.ok(ending.endsWith('The game ended with status 2.'), `${query}: ${ending}`);
    assert.equal(await page.evaluate(() => window.zoltPage.exitStatus), 2);
    await closeClean(game);
  }
});
