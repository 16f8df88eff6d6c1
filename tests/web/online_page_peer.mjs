// A page in headless Chromium as one seat of an online match, for the end-to-end test of a window,
// a page and a headless peer in one room (tests/e2e/crossplay_e2e_test.cpp), which starts it:
//   node online_page_peer.mjs SITE_URL CODE FOLDER
// It opens the room's link, so it takes the free seat, and says so on standard error
// ("page seat N"); once the host's first key has come it types two steering keys with Playwright,
// and says when both have come back as the match's ("page keys N"); when its game has ended it
// writes the canvas's 640 x 480 pixels (3 bytes each, row by row) to FOLDER/page-final.rgb and
// ends with "page exit STATUS". A wait that runs out, or an error of the page, ends it with
// status 1 and the reason.
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, openGame } from './page_harness.mjs';

const [url, code, folder] = process.argv.slice(2);
// Generous: the test's own deadline is the one that counts.
const WaitMs = 120000;
// The page's game time after the host's first key at which it types each of its keys (ms).
const KeyTimesMs = [2000, 2600];
const Keys = ['ArrowRight', 's'];

const say = (line) => process.stderr.write(`${line}\n`);

async function run() {
  const browser = await launchBrowser();
  try {
    const game = await openGame(browser, url, { query: `?room=${code}` });
    const { page } = game;
    await page.waitForFunction(() => window.zoltPage && window.zoltPage.online && window.zoltPage.online.state.started,
      null, { timeout: WaitMs });
    const seat = await page.evaluate(() => (window.zoltPage.online.state.role === 'seat' ? 2 : 0));
    say(`page seat ${seat}`);
    const handle = await page.waitForFunction(() => {
      const key = window.zoltPage.online.state.keys.find((k) => k.seat === 1);
      return key ? key.time / 1000 : null;
    }, null, { timeout: WaitMs, polling: 50 });
    const firstHostKeyMs = await handle.jsonValue();
    await page.focus('#screen');
    for (let i = 0; i < Keys.length; ++i) {
      await page.waitForFunction((t) => window.zoltPage.now() > t, firstHostKeyMs + KeyTimesMs[i], { timeout: WaitMs, polling: 20 });
      await page.keyboard.press(Keys[i]);
    }
    await page.waitForFunction((n) => window.zoltPage.online.state.keys.filter((k) => k.seat === 2).length >= n,
      Keys.length, { timeout: WaitMs });
    say(`page keys ${Keys.length}`);
    await page.waitForFunction(() => window.zoltPage.exitStatus !== undefined, null, { timeout: WaitMs });
    const rgb = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const out = [];
      for (let i = 0; i < data.length; i += 4) out.push(data[i], data[i + 1], data[i + 2]);
      return out;
    });
    fs.writeFileSync(path.join(folder, 'page-final.rgb'), Uint8Array.from(rgb));
    if (game.errors.length > 0) throw new Error(`the page logged errors: ${game.errors.join('; ')}`);
    say(`page exit ${await page.evaluate(() => window.zoltPage.exitStatus)}`);
    await game.context.close();
  } finally {
    await browser.close();
  }
}

run().then(() => process.exit(0), (error) => {
  say(`page peer: ${error.message}`);
  process.exit(1);
});
