// The gamepads as the module reads them: per pad (the first PadCount), connected, the pressed
// buttons of the standard mapping as bits, and the left stick's x and y (-32767..32767).
import { PadCount, PadWords } from './page-constants.js';

// navigator: the browser's (or a test's), with getGamepads() where the browser has the Gamepad API.
export function makePads(navigator) {
  return { navigator, connected: 0 };
}

// Counts the pads again (at a connection or a disconnection); returns how many are connected.
export function countPads(pads) {
  const navigator = pads.navigator;
  pads.connected = navigator.getGamepads ? Array.from(navigator.getGamepads()).filter((pad) => pad && pad.connected).length : 0;
  return pads.connected;
}

// Writes the pads' state at heap32[index...], PadWords a pad.
export function readPads(pads, heap32, index) {
  // Until a pad says it is there, the browser shows none: no need to ask on every look.
  const all = pads.connected > 0 && pads.navigator.getGamepads ? pads.navigator.getGamepads() : [];
  for (let i = 0; i < PadCount; ++i) {
    const pad = all[i];
    const at = index + i * PadWords;
    if (!pad || !pad.connected) {
      heap32.fill(0, at, at + PadWords);
      continue;
    }
    let pressed = 0;
    pad.buttons.forEach((button, n) => { if (n < 31 && button.pressed) pressed |= 1 << n; });
    const axis = (n) => Math.round(Math.max(-1, Math.min(1, pad.axes[n] || 0)) * 32767);
    heap32[at] = 1;
    heap32[at + 1] = pressed;
    heap32[at + 2] = axis(0);
    heap32[at + 3] = axis(1);
  }
}
