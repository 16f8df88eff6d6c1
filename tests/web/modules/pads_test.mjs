// The gamepads as the module reads them: PadWords a pad, connected, the buttons as bits, the stick.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Pads = await pageModule('page-pads.js');
const { PadCount, PadWords } = await pageModule('page-constants.js');

const button = (pressed) => ({ pressed });

test('each pad\'s state lands in its words; missing and disconnected pads read as zeros', () => {
  const buttons = Array.from({ length: 17 }, (_, n) => button(n === 0 || n === 13));
  const gamepads = [
    null,
    { connected: true, buttons, axes: [0.5, -2] },
    { connected: false, buttons, axes: [1, 1] },
  ];
  const pads = Pads.makePads({ getGamepads: () => gamepads });
  assert.equal(Pads.countPads(pads), 1);
  const heap = new Int32Array(2 + PadCount * PadWords).fill(7);
  Pads.readPads(pads, heap, 2);
  const expected = new Int32Array(heap.length).fill(0);
  expected[0] = expected[1] = 7;
  expected.set([1, (1 << 0) | (1 << 13), Math.round(0.5 * 32767), -32767], 2 + PadWords);
  assert.deepEqual([...heap], [...expected]);
});

test('no Gamepad API, or no pad said to be there: nothing is asked and every pad reads as zeros', () => {
  let asked = 0;
  const pads = Pads.makePads({ getGamepads: () => { ++asked; return [{ connected: true, buttons: [button(true)], axes: [1, 1] }]; } });
  const heap = new Int32Array(PadCount * PadWords).fill(7);
  Pads.readPads(pads, heap, 0);
  assert.deepEqual([asked, [...heap]], [0, new Array(PadCount * PadWords).fill(0)]);
  const none = Pads.makePads({});
  assert.equal(Pads.countPads(none), 0);
  Pads.readPads(none, heap, 0);
  assert.deepEqual([...heap], new Array(PadCount * PadWords).fill(0));
});
