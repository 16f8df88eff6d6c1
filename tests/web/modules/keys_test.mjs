// The page's key presses: how a press is packed for the module, and which presses the page
// keeps for itself, leaves to the browser, drops while paused or queues for the game.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Keys = await pageModule('page-keys.js');
const { KeyAction, Packed, UsageOfCode, WindowKey } = await pageModule('page-constants.js');

// A KeyboardEvent as the page reads it; modifiers: { ctrl, alt, shift, meta, caps, num }.
function keyEvent(code, key, { ctrl = false, alt = false, shift = false, meta = false, caps = false, num = false, repeat = false } = {}) {
  return {
    code, key, ctrlKey: ctrl, altKey: alt, shiftKey: shift, metaKey: meta, repeat,
    prevented: false,
    preventDefault() { this.prevented = true; },
    getModifierState(name) { return (name === 'CapsLock' && caps) || (name === 'NumLock' && num); },
  };
}

function unpack(packed) {
  return {
    usage: packed & Packed.UsageMask,
    character: String.fromCharCode((packed >> Packed.CharShift) & 0xFF),
    ctrl: (packed & Packed.Ctrl) !== 0,
    alt: (packed & Packed.Alt) !== 0,
    shift: (packed & Packed.Shift) !== 0,
    caps: (packed & Packed.CapsLock) !== 0,
    num: (packed & Packed.NumLock) !== 0,
    repeat: (packed & Packed.Repeat) !== 0,
  };
}

test('a press is packed as its position, its modifiers and the ASCII character it types', () => {
  const none = { ctrl: false, alt: false, shift: false, caps: false, num: false, repeat: false };
  const cases = [
    [keyEvent('KeyP', 'P', { shift: true }), { ...none, usage: UsageOfCode.KeyP, character: 'P', shift: true }],
    // The position counts, not the layout: QWERTZ's Y sits where the US layout has Z.
    [keyEvent('KeyZ', 'y'), { ...none, usage: UsageOfCode.KeyZ, character: 'y' }],
    [keyEvent('ArrowUp', 'ArrowUp', { repeat: true }), { ...none, usage: UsageOfCode.ArrowUp, character: '\0', repeat: true }],
    [keyEvent('Numpad8', '8', { num: true }), { ...none, usage: UsageOfCode.Numpad8, character: '8', num: true }],
    [keyEvent('KeyC', 'c', { ctrl: true, caps: true }), { ...none, usage: UsageOfCode.KeyC, character: 'c', ctrl: true, caps: true }],
    [keyEvent('Enter', 'Enter', { alt: true }), { ...none, usage: UsageOfCode.Enter, character: '\0', alt: true }],
    // A position the page does not name still gives its character; a non-ASCII one gives none.
    [keyEvent('IntlRo', '/'), { ...none, usage: 0, character: '/' }],
    [keyEvent('Semicolon', 'ö'), { ...none, usage: UsageOfCode.Semicolon, character: '\0' }],
  ];
  for (const [event, expected] of cases) assert.deepEqual(unpack(Keys.packKey(event)), expected, event.code);
});

// A page as keyDown sees it, logging what it is asked to do; windowKeys and actions: the module's
// answers by the packed press's usage (by default none is a window key, and each is a code).
function fakePage({ started = true, soundStarted = true, paused = false, windowKeys = {}, actions = {} } = {}) {
  const page = {
    running: true, started, soundStarted, isPaused: paused, log: [],
    paused: () => page.isPaused,
    gesture: () => page.log.push('gesture'),
    // The page's buttons take their keys when the event is aimed at one (onButton).
    furnitureKey: (event) => event.onButton === true,
    toggleFullscreen: () => page.log.push('fullscreen'),
    windowKeyOf: (packed) => windowKeys[packed & Packed.UsageMask] ?? WindowKey.None,
    keyAction: (packed) => actions[packed & Packed.UsageMask] ?? KeyAction.Code,
    takeWindowKey: (key, repeat) => page.log.push(`window ${key}${repeat ? ' held' : ''}`),
    resume: () => { page.isPaused = false; page.log.push('resume'); },
    wake: () => page.log.push('wake'),
  };
  return page;
}

test('each press goes to the game, to the page or to the browser', () => {
  const pKey = { [UsageOfCode.KeyP]: WindowKey.Pause };
  const fullScreen = { [UsageOfCode.F11]: KeyAction.ToggleFullscreen };
  const cases = [
    { what: 'the first press starts the sound and reaches the game', page: { soundStarted: false }, event: keyEvent('Enter', 'Enter'),
      log: ['gesture', 'wake'], prevented: true, queued: 1 },
    { what: 'before the game is there a press only starts the sound', page: { started: false, soundStarted: false },
      event: keyEvent('KeyS', 's'), log: ['gesture'], prevented: true, queued: 0 },
    { what: 'a key that works the focused button is the button\'s', event: { ...keyEvent('Enter', 'Enter'), onButton: true },
      log: [], prevented: false, queued: 0 },
    { what: 'paused, Tab moves the focus to the buttons', page: { paused: true }, event: keyEvent('Tab', 'Tab'), log: [], prevented: false, queued: 0 },
    { what: 'a game key is queued and wakes the wait', event: keyEvent('KeyS', 's'), log: ['wake'], prevented: true, queued: 1 },
    { what: 'full screen toggles at the press', page: { actions: fullScreen }, event: keyEvent('F11', 'F11'),
      log: ['fullscreen'], prevented: true, queued: 0 },
    { what: 'even with the Meta key', page: { actions: fullScreen }, event: keyEvent('F11', 'F11', { meta: true }),
      log: ['fullscreen'], prevented: true, queued: 0 },
    { what: 'a held key toggles once', page: { actions: fullScreen }, event: keyEvent('F11', 'F11', { repeat: true }),
      log: [], prevented: true, queued: 0 },
    { what: 'F5 is the browser\'s', event: keyEvent('F5', 'F5'), log: [], prevented: false, queued: 0 },
    { what: 'F12 is the browser\'s', event: keyEvent('F12', 'F12'), log: [], prevented: false, queued: 0 },
    { what: 'Shift+F12 is not', page: { windowKeys: { [UsageOfCode.F12]: WindowKey.NextScaleMode } },
      event: keyEvent('F12', 'F12', { shift: true }), log: [`window ${WindowKey.NextScaleMode}`], prevented: true, queued: 0 },
    { what: 'a shortcut with the Meta key is the browser\'s', event: keyEvent('KeyS', 's', { meta: true }), log: [], prevented: false, queued: 0 },
    { what: 'a window key, as the module tells, is the page\'s', page: { windowKeys: pKey },
      event: keyEvent('KeyP', 'p', { repeat: true }), log: [`window ${WindowKey.Pause} held`], prevented: true, queued: 0 },
    { what: 'paused, a game key is dropped', page: { paused: true }, event: keyEvent('KeyS', 's'), log: [], prevented: true, queued: 0 },
    { what: 'paused, the break goes on and ends the pause', page: { paused: true, actions: { [UsageOfCode.KeyC]: KeyAction.Break } },
      event: keyEvent('KeyC', 'c', { ctrl: true }), log: ['resume', 'wake'], prevented: true, queued: 1 },
    { what: 'paused, the window keys still act', page: { paused: true, windowKeys: pKey },
      event: keyEvent('KeyP', 'p'), log: [`window ${WindowKey.Pause}`], prevented: true, queued: 0 },
    { what: 'a press with no usage and no character is nothing', event: keyEvent('Lang1', 'Unidentified'), log: [], prevented: true, queued: 0 },
  ];
  for (const c of cases) {
    const keys = Keys.makeKeys();
    const page = fakePage(c.page);
    Keys.keyDown(keys, c.event, page);
    assert.deepEqual(page.log, c.log, c.what);
    assert.equal(c.event.prevented, c.prevented, c.what);
    assert.equal(keys.queue.length, c.queued, c.what);
  }
});

test('the presses are taken in typing order; past the backlog new ones are dropped', () => {
  const keys = Keys.makeKeys();
  const page = fakePage();
  assert.equal(Keys.takeKey(keys), -1);
  const letters = 'sxyc';
  for (let i = 0; i < Keys.KeyBacklog + 10; ++i) Keys.keyDown(keys, keyEvent('KeyA', letters[i % 4]), page);
  assert.equal(keys.queue.length, Keys.KeyBacklog);
  for (let i = 0; i < Keys.KeyBacklog; ++i) assert.equal(unpack(Keys.takeKey(keys)).character, letters[i % 4]);
  assert.equal(Keys.takeKey(keys), -1);
});

test('a stopped run takes no key at all', () => {
  const keys = Keys.makeKeys();
  const page = fakePage();
  page.running = false;
  const event = keyEvent('KeyS', 's');
  Keys.keyDown(keys, event, page);
  assert.deepEqual([page.log, event.prevented, keys.queue.length], [[], false, 0]);
});
