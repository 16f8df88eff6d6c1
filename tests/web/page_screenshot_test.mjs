// The page's screenshot: F9 or the button downloads the game's picture itself, 640 x 480 in
// whatever scale mode the canvas shows it, pixel for pixel the scripted runner's picture.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import {
  LateEscape, SetupShotMs, browser, decodePng, firstDifference, openGame, runScript, server,
  shareSiteAndBrowser, startSound, waitForPicture,
} from './page_harness.mjs';

shareSiteAndBrowser();


async function download(page, act) {
  const [file] = await Promise.all([page.waitForEvent('download'), act()]);
  return { name: file.suggestedFilename(), picture: decodePng(fs.readFileSync(await file.path())) };
}

test('F9 and the Screenshot button download the picture as the scripted run draws it, in any scale mode', async () => {
  // 1366 x 768: the canvas is sharp, 1024 x 768, but the screenshot is the game's own picture.
  const game = await openGame(browser, server.url, { width: 1366, height: 768, initScript: () => localStorage.clear() });
  const { page } = game;
  await startSound(page);
  const setup = runScript(LateEscape, [SetupShotMs]).shots[0];
  const moved = runScript(`${SetupShotMs + 100} Down\n${LateEscape}`, [SetupShotMs + 200]).shots[0];
  await page.waitForTimeout(SetupShotMs);
  const byKey = await download(page, () => page.keyboard.press('F9'));
  assert.match(byKey.name, /^zolt2-\d{4}-\d{2}-\d{2}-\d{6}\.png$/);
  assert.equal(firstDifference(byKey.picture, setup, 1), null, 'the F9 picture is the setup screen');
  assert.match(await page.locator('#note').textContent(), /^SCREENSHOT: zolt2-.*\.png$/);
  // F9 never reached the game; a game key changes the picture, and the button shows that one.
  await page.keyboard.press('ArrowDown');
  await page.waitForTimeout(300);
  await page.mouse.move(700, 400);
  const byButton = await download(page, () => page.locator('#shot').click());
  assert.equal(firstDifference(byButton.picture, moved, 1), null, 'the button\'s picture is the setup screen after Down');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys stay the game\'s');
  await page.keyboard.press('Shift+F12');
  await page.keyboard.press('Shift+F12');
  assert.equal(await waitForPicture(page, moved, 1), null, 'in whole mode the canvas shows the same picture');
  assert.deepEqual(game.errors, [], 'the page logged errors');
  await game.context.close();
});
