// The players' colours around the picture (the legend of the keys and the touch controls) are the
// game's own for the colours in effect: at the start, from the address, and after the setup
// screen's colour key; each player's ball on the canvas wears the same colour.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  LateEscape, ScoreboardTop, SetupShotMs, Width, browser, canvasPixels, closeClean, firstDifference, openGame,
  runScript, server, shareSiteAndBrowser, startSound,
} from './page_harness.mjs';

shareSiteAndBrowser();

// The brightest shade of each player's ball bank: the first entry of its bank in the palette.
const BrightShade = [32, 48];

const cssOf = (bytes, at) => `rgb(${bytes[at]}, ${bytes[at + 1]}, ${bytes[at + 2]})`;

// Each player's colours on the page: its legend block's text, its touch buttons' text and edges.
const pageColours = (page) => page.evaluate(() => [1, 2].map((n) => {
  const buttons = [...document.querySelectorAll(`#touch-${n} button`)].map((b) => getComputedStyle(b));
  return [getComputedStyle(document.getElementById('legend-' + n)).color,
    ...buttons.map((style) => style.color), ...buttons.map((style) => style.borderTopColor)];
}));

// Polls the canvas until problem(pixels) is null; the last problem when it never is.
async function waitForCanvas(page, problem, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  do {
    last = problem(await canvasPixels(page));
    if (last === null) return null;
    await page.waitForTimeout(100);
  } while (Date.now() < end);
  return last;
}

// Whether the views (above the scoreboard) hold a pixel of colour (CSS rgb()).
function viewsHold(picture, colour) {
  for (let at = 0; at < Width * ScoreboardTop; ++at) if (cssOf(picture.rgb, at * 3) === colour) return true;
  return false;
}

test('the legend and the touch controls wear the game\'s colours of each player\'s ball, at the start and after F2', async () => {
  const distinct = ['--colours', 'distinct'];
  const cases = [
    { name: 'classic', query: '', options: [], keys: [] },
    { name: 'distinct', query: '?colours=distinct', options: distinct, keys: [] },
    { name: 'classic, then F2', query: '', options: [], keys: ['F2'] },
    { name: 'distinct, then F2', query: '?colours=distinct', options: distinct, keys: ['F2'] },
    { name: 'classic, then F2 twice', query: '', options: [], keys: ['F2', 'F2'] },
  ];
  const seen = {};
  for (const c of cases) {
    const game = await openGame(browser, server.url, { width: 844, height: 390, touch: true, query: c.query });
    const { page } = game;
    await startSound(page);
    const setup = runScript(LateEscape, [SetupShotMs], c.options).shots[0];
    let difference = await waitForCanvas(page, (pixels) => firstDifference(pixels, setup, 1));
    assert.equal(difference, null, `${c.name}: the setup screen: ${difference}`);
    let script = '';
    for (const [i, key] of c.keys.entries()) {
      await page.keyboard.press(key);
      script += `${SetupShotMs + 100 * (i + 1)} ${key}\n`;
    }
    const expected = runScript(script + LateEscape, [SetupShotMs + 100 * c.keys.length + 50], c.options).shots[0];
    difference = await waitForCanvas(page, (pixels) => firstDifference(pixels, expected, 1));
    assert.equal(difference, null, `${c.name}: the setup screen after ${c.keys.join(', ') || 'no key'}: ${difference}`);

    // The colours the game's palette gives each player's ball, as the scripted run loads them.
    const wanted = BrightShade.map((index) => cssOf(expected.palette, index * 3));
    const colours = await pageColours(page);
    for (const player of [0, 1]) {
      assert.equal(colours[player].length, 11, `${c.name}: player ${player + 1}'s legend and five touch buttons`);
      assert.deepEqual(new Set(colours[player]), new Set([wanted[player]]), `${c.name}: player ${player + 1}'s colours`);
    }
    // The setup screen's ball is player 1's: the canvas shows its brightest shade in the legend's colour.
    const ball = expected.indices.indexOf(BrightShade[0]);
    assert.ok(ball >= 0, `${c.name}: the setup screen shows player 1's ball`);
    assert.equal(cssOf((await canvasPixels(page)).rgb, ball * 3), colours[0][0], `${c.name}: player 1's ball on the canvas`);
    // In the match both balls show, each in its player's colour of the page.
    await page.keyboard.press('Enter');
    difference = await waitForCanvas(page, (pixels) => {
      const missing = [0, 1].filter((player) => !viewsHold(pixels, colours[player][0]));
      return missing.length === 0 ? null : `no pixel of player ${missing.map((p) => p + 1).join(' and ')}'s colour`;
    });
    assert.equal(difference, null, `${c.name}: the match's balls: ${difference}`);
    seen[c.name] = wanted;
    await closeClean(game);
  }
  // The colour key switches to the other choice's colours, and the two choices' differ.
  assert.notDeepEqual(seen.classic, seen.distinct);
  assert.deepEqual(seen['classic, then F2'], seen.distinct);
  assert.deepEqual(seen['distinct, then F2'], seen.classic);
  assert.deepEqual(seen['classic, then F2 twice'], seen.classic);
});
