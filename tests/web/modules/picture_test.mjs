// The picture's layout in the page for each scale mode, the choice of mode kept between visits,
// and where the canvas lies on the device's pixels.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Picture = await pageModule('page-picture.js');

test('the layout of each mode, and the mode chosen by the page\'s size', () => {
  // [mode asked, page width, height] -> [mode, width, height, prescale, scale], worked out by hand.
  const cases = [
    [['whole', 1366, 768], ['whole', 640, 480, 1, 1]],
    [['sharp', 1366, 768], ['sharp', 1024, 768, 2, 1.6]],
    [['nearest', 1366, 768], ['nearest', 1024, 768, 1, 1.6]],
    // Unchosen: whole leaves 288 of 768 rows (more than a fifth), so sharp.
    [[null, 1366, 768], ['sharp', 1024, 768, 2, 1.6]],
    // Unchosen: whole 2x leaves 20 of 980 rows, so whole.
    [[null, 1300, 980], ['whole', 1280, 960, 1, 2]],
    [['sharp', 1300, 980], ['sharp', 1300, 975, 3, 1300 / 640]],
    // Smaller than the picture: whole stays at 1x; the others shrink it.
    [['whole', 320, 200], ['whole', 640, 480, 1, 1]],
    [['nearest', 320, 200], ['nearest', 266, 200, 1, 266 / 640]],
    // Unchosen on a phone held across: whole would cut it off, so sharp.
    [[null, 844, 390], ['sharp', 520, 390, 1, 520 / 640]],
  ];
  for (const [[mode, width, height], [m, w, h, prescale, scale]] of cases)
    assert.deepEqual(Picture.layoutFor(mode, width, height), { mode: m, width: w, height: h, prescale, scale }, `${mode} ${width}x${height}`);
});

// A picture on fake canvases in a stage of width x height CSS pixels at ratio.
function testPicture({ width = 1366, height = 768, ratio = 1, stored = null } = {}) {
  const said = { notes: [], stored: {} };
  const context = () => ({ drawImage() {}, putImageData() {} });
  const canvas = { width: 640, height: 480, style: {}, getContext: context };
  const outside = {
    document: { createElement: () => ({ getContext: context }) },
    window: { devicePixelRatio: ratio, matchMedia: () => ({ addEventListener() {}, removeEventListener() {} }) },
    stage: { clientWidth: width, clientHeight: height },
    storedText: () => stored,
    store: (name, value) => { said.stored[name] = value; },
    note: (text) => said.notes.push(text),
  };
  const picture = Picture.makePicture(canvas, outside);
  Picture.fitPicture(picture);
  return { picture, canvas, said };
}

test('Shift+F12 steps through the modes from the one shown, keeping the choice', () => {
  const { picture, canvas, said } = testPicture();
  assert.equal(Picture.scaleMode(picture), 'sharp');
  assert.deepEqual([canvas.width, canvas.height], [1280, 960]);
  Picture.nextScaleMode(picture);
  Picture.nextScaleMode(picture);
  Picture.nextScaleMode(picture);
  assert.deepEqual(said.notes, ['SCALE: NEAREST', 'SCALE: WHOLE', 'SCALE: SHARP']);
  assert.deepEqual(said.stored, { 'zolt2.scale': 'sharp' });
  Picture.nextScaleMode(picture);
  assert.deepEqual([canvas.width, canvas.height, canvas.style.width, canvas.style.height], [640, 480, '1024px', '768px']);
});

test('a kept choice is taken, an unknown one is not', () => {
  assert.equal(Picture.scaleMode(testPicture({ stored: 'nearest' }).picture), 'nearest');
  assert.equal(testPicture({ stored: 'bogus' }).picture.scaleChoice, null);
});

test('the canvas lies centred on whole device pixels', () => {
  // 1366 x 768 at 1.5: 2049 x 1152 device pixels; whole leaves 1152 - 960 = 192 rows, less than
  // a fifth, so 2x: 1280 x 960 device pixels, at (384, 96).
  const { canvas } = testPicture({ ratio: 1.5 });
  assert.deepEqual([canvas.style.left, canvas.style.top, canvas.style.width, canvas.style.height],
                   [`${384 / 1.5}px`, `${96 / 1.5}px`, `${1280 / 1.5}px`, `${960 / 1.5}px`]);
  assert.equal(canvas.style.imageRendering, '');
});
