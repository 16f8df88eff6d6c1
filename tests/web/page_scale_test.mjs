// The canvas's scale modes: where and how large the picture lies in the page for each mode at
// a laptop's and a larger page size, what the pixels show, Shift+F12 stepping through them
// without reaching the game, and the choice kept for the next visit.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  Height, LateEscape, SetupShotMs, Width, browser, canvasPicture, openGame, runScript, server,
  shareSiteAndBrowser, startSound, waitForPicture,
} from './page_harness.mjs';

shareSiteAndBrowser();


// Where the canvas lies for each mode, worked out by hand from the layout rule: [left, top,
// width, height] in the page's pixels, and the size of the canvas's own picture.
const Pages = [
  {
    width: 1366, height: 768, auto: 'sharp',
    whole: { box: [363, 144, 640, 480], canvas: [640, 480] },
    // 1024 x 768 from 1280 x 960 (2x, the multiple just above), filtered down.
    sharp: { box: [171, 0, 1024, 768], canvas: [1280, 960] },
    nearest: { box: [171, 0, 1024, 768], canvas: [640, 480] },
  },
  {
    width: 1300, height: 980, auto: 'whole',
    whole: { box: [10, 10, 1280, 960], canvas: [640, 480] },
    // Limited by the width: 1300 x 975, from 1920 x 1440 (3x).
    sharp: { box: [0, 2, 1300, 975], canvas: [1920, 1440] },
    nearest: { box: [0, 2, 1300, 975], canvas: [640, 480] },
  },
];

async function canvasPlace(page) {
  const box = await page.locator('#screen').boundingBox();
  const canvas = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  return { box: [box.x, box.y, box.width, box.height], canvas };
}

// Every surface pixel whose eight neighbours have its colour shows exactly that colour at the
// centre of its place on the screen (nothing blends there in any mode); the count checked.
function centresMatch(picture, expected) {
  const sx = picture.width / Width;
  const sy = picture.height / Height;
  let checked = 0;
  for (let y = 1; y < Height - 1; ++y) {
    for (let x = 1; x < Width - 1; ++x) {
      const at = (y * Width + x) * 3;
      let uniform = true;
      for (let dy = -1; dy <= 1 && uniform; ++dy)
        for (let dx = -1; dx <= 1 && uniform; ++dx)
          for (let k = 0; k < 3; ++k) if (expected.rgb[((y + dy) * Width + x + dx) * 3 + k] !== expected.rgb[at + k]) uniform = false;
      if (!uniform) continue;
      const px = Math.floor((x + 0.5) * sx);
      const py = Math.floor((y + 0.5) * sy);
      const shown = picture.rgb.subarray((py * picture.width + px) * 3, (py * picture.width + px) * 3 + 3);
      for (let k = 0; k < 3; ++k) {
        if (shown[k] !== expected.rgb[at + k])
          return `screen pixel (${px}, ${py}) is ${[...shown]}, surface pixel (${x}, ${y}) is ${[...expected.rgb.subarray(at, at + 3)]}`;
      }
      ++checked;
    }
  }
  return checked;
}

test('each scale mode lays the canvas out as the desktop window does, and Shift+F12 steps through them', async () => {
  const setup = runScript(LateEscape, [SetupShotMs]).shots[0];
  for (const layout of Pages) {
    const where = `at ${layout.width} x ${layout.height}`;
    const game = await openGame(browser, server.url, { width: layout.width, height: layout.height, initScript: () => {
      if (!sessionStorage.getItem('cleared')) { localStorage.clear(); sessionStorage.setItem('cleared', '1'); }
    } });
    const { page } = game;
    await startSound(page);
    // The full-screen button lies over the canvas's corner at this size: out of the pictures.
    await page.addStyleTag({ content: '#tools { display: none !important; }' });
    assert.deepEqual(await canvasPlace(page), layout[layout.auto], `${where} unchosen is ${layout.auto}`);
    const order = ['whole', 'sharp', 'nearest'];
    let mode = layout.auto;
    for (let step = 0; step < 3; ++step) {
      await page.keyboard.press('Shift+F12');
      mode = order[(order.indexOf(mode) + 1) % 3];
      assert.equal(await page.locator('#note').textContent(), `SCALE: ${mode.toUpperCase()}`);
      assert.deepEqual(await canvasPlace(page), layout[mode], `${where}, ${mode}`);
      assert.equal(await page.evaluate(() => localStorage.getItem('zolt2.scale')), mode);
      await page.waitForSelector('#note', { state: 'hidden', timeout: 5000 });
      const centres = centresMatch(await canvasPicture(page), setup);
      assert.ok(typeof centres === 'number' && centres > 100000, `${where}, ${mode}: ${centres}`);
      // Whole: the picture pixel for pixel, and the setup screen as with no key pressed.
      if (mode === 'whole') {
        const difference = await waitForPicture(page, setup, layout.whole.box[2] / Width);
        assert.equal(difference, null, `${where}, whole: ${difference}`);
      }
    }
    // The next visit keeps the mode chosen.
    await page.keyboard.press('Shift+F12');
    const kept = order[(order.indexOf(mode) + 1) % 3];
    await page.reload();
    await startSound(page);
    assert.deepEqual(await canvasPlace(page), layout[kept], `${where}, ${kept} kept`);
    await game.context.close();
    assert.deepEqual(game.errors, [], 'the page logged errors');
  }
});
