// The key presses: each is packed for the module (its position as a HID usage, the modifiers and
// the typed character), kept until the program takes it, or taken by the page itself when it is
// a window key, which the module's own rule tells (zolt_page_window_key).
import { KeyAction, Packed, UsageOfCode, WindowKey } from './page-constants.js';

// Key presses waiting for the program; beyond this the oldest are kept and new ones dropped.
export const KeyBacklog = 256;
// Keys left to the browser: reloading and its developer tools.
const BrowserCodes = new Set(['F5', 'F12']);
const CharacterMask = 0xFF << Packed.CharShift;

// The presses not yet taken, the oldest first.
export function makeKeys() {
  return { queue: [] };
}

// A KeyboardEvent packed as page_bridge.h's PackedKey says; a press with neither a usage the
// page knows nor a typed ASCII character has no usage or character bits.
export function packKey(event) {
  const usage = UsageOfCode[event.code] || 0;
  const character = event.key.length === 1 && event.key.charCodeAt(0) < 127 ? event.key.charCodeAt(0) : 0;
  let packed = usage | (character << Packed.CharShift);
  if (event.ctrlKey) packed |= Packed.Ctrl;
  if (event.altKey) packed |= Packed.Alt;
  if (event.shiftKey) packed |= Packed.Shift;
  if (event.getModifierState('CapsLock')) packed |= Packed.CapsLock;
  if (event.getModifierState('NumLock')) packed |= Packed.NumLock;
  if (event.repeat) packed |= Packed.Repeat;
  return packed;
}

// The oldest press not yet taken, -1 when there is none.
export function takeKey(keys) { return keys.queue.length > 0 ? keys.queue.shift() : -1; }

// A key going down. page: { running, started (the game is there to ask), soundStarted,
// paused() } and what the page does with a press: gesture(), furnitureKey(event),
// toggleFullscreen(), windowKeyOf(packed) and keyAction(packed) (the module's answers: a
// WindowKey, a KeyAction), takeWindowKey(key, repeat), resume(), wake().
export function keyDown(keys, event, page) {
  if (!page.running) return;
  // The page's own focused button takes the keys that work it.
  if (page.furnitureKey && page.furnitureKey(event)) {
    if (event.code === 'Escape') event.target.blur();
    return;
  }
  // The first press starts the sound, and goes on to the game as every press does.
  if (!page.soundStarted) page.gesture();
  if (!page.started) {
    event.preventDefault();
    return;
  }
  const packed = packKey(event);
  const action = page.keyAction(packed);
  // The page toggles full screen itself, at the press: a browser grants it only there.
  if (action === KeyAction.ToggleFullscreen) {
    event.preventDefault();
    if (!event.repeat) page.toggleFullscreen();
    return;
  }
  const scaleKey = event.code === 'F12' && event.shiftKey;
  if ((BrowserCodes.has(event.code) && !scaleKey) || event.metaKey) return;
  // Paused, Tab is no player's warp: it moves the focus to the page's buttons.
  if (page.paused() && event.code === 'Tab') return;
  // Nothing the game takes scrolls the page, moves the focus or opens a browser's shortcut.
  event.preventDefault();
  const windowKey = page.windowKeyOf(packed);
  if (windowKey !== WindowKey.None) return page.takeWindowKey(windowKey, event.repeat);
  if (page.paused()) {
    // Keys typed while paused are dropped; a break goes on and ends the game.
    if (action !== KeyAction.Break) return;
    page.resume();
  }
  if ((packed & (Packed.UsageMask | CharacterMask)) === 0) return;
  if (keys.queue.length < KeyBacklog) keys.queue.push(packed);
  page.wake();
}
