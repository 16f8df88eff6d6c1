// The game's clock and its waits: woken by the deadline on the game's clock, by a frame when one
// is wanted, by the pads' looks; standing still while paused and going on where it stopped.
import assert from 'node:assert/strict';
import { mock, test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Clock = await pageModule('page-clock.js');
const { WokeForFrame } = await pageModule('page-constants.js');

// A clock on a page time of the test's, with the timers mocked to follow it; frames begin
// when the test calls beginFrame().
function testClock({ pads = 0, hidden = false } = {}) {
  mock.timers.enable({ apis: ['setTimeout'] });
  const outside = { pageMs: 1000, pads, hidden, frames: [] };
  const clock = Clock.makeClock({
    now: () => outside.pageMs,
    padsConnected: () => outside.pads,
    hidden: () => outside.hidden,
    requestAnimationFrame: (callback) => outside.frames.push(callback),
  });
  clock.running = true;
  const advance = (ms) => { outside.pageMs += ms; mock.timers.tick(ms); };
  const beginFrame = () => outside.frames.shift()();
  return { clock, outside, advance, beginFrame };
}

// The answer of a wait, or 'waiting' while it has none, once the promises have settled.
async function answer(promise) {
  return Promise.race([promise, new Promise((resolve) => setImmediate(() => resolve('waiting')))]);
}

test('a wait wakes at its deadline on the game\'s clock, no earlier', async (t) => {
  t.after(() => mock.timers.reset());
  const { clock, advance } = testClock();
  const wait = Clock.waitFor(clock, Clock.gameNow(clock) + 40, false);
  advance(39);
  assert.equal(await answer(wait), 'waiting');
  advance(1);
  assert.equal(await answer(wait), 0);
  assert.equal(clock.waiter, null);
});

test('a wait that wants a frame wakes when one begins, and the frames are counted', async (t) => {
  t.after(() => mock.timers.reset());
  const { clock, beginFrame } = testClock();
  const wait = Clock.waitFor(clock, Infinity, true);
  assert.equal(await answer(wait), 'waiting');
  beginFrame();
  assert.equal(await answer(wait), WokeForFrame);
  assert.equal(clock.frames, 1);
});

test('while the page is hidden a timer stands in for the frames', async (t) => {
  t.after(() => mock.timers.reset());
  const { clock, outside, advance } = testClock({ hidden: true });
  const wait = Clock.waitFor(clock, Infinity, true);
  advance(Clock.HiddenFrameMs - 1);
  assert.equal(await answer(wait), 'waiting');
  advance(1);
  assert.equal(await answer(wait), WokeForFrame);
  assert.deepEqual(outside.frames, []);
});

test('with a pad connected the wait wakes to look at it', async (t) => {
  t.after(() => mock.timers.reset());
  const { clock, advance } = testClock({ pads: 1 });
  const wait = Clock.waitFor(clock, Infinity, false);
  advance(Clock.PadLookMs);
  assert.equal(await answer(wait), 0);
});

test('paused, the clock stands still and nothing wakes the wait; it goes on where it stopped', async (t) => {
  t.after(() => mock.timers.reset());
  const { clock, advance, beginFrame } = testClock();
  const start = Clock.gameNow(clock);
  const wait = Clock.waitFor(clock, start + 40, true);
  advance(10);
  Clock.pauseClock(clock);
  assert.ok(Clock.isPaused(clock));
  advance(5000);
  beginFrame();
  Clock.wakeWait(clock, 0);
  assert.equal(await answer(wait), 'waiting');
  assert.equal(Clock.gameNow(clock), start + 10);
  Clock.resumeClock(clock);
  assert.equal(Clock.gameNow(clock), start + 10);
  // Its deadline is 30 ms of the game's clock away again.
  advance(29);
  assert.equal(await answer(wait), 'waiting');
  advance(1);
  assert.equal(await answer(wait), 0);
  assert.equal(Clock.gameNow(clock), start + 40);
});

test('a new run drops the wait of the run before, and an ended run\'s wait never wakes', async (t) => {
  t.after(() => mock.timers.reset());
  const { clock, advance } = testClock();
  const dropped = Clock.waitFor(clock, Clock.gameNow(clock) + 5, false);
  Clock.resetClock(clock);
  advance(100);
  assert.equal(await answer(dropped), 'waiting');
  assert.deepEqual([clock.running, clock.waiter, clock.frames], [false, null, 0]);
  const ended = Clock.waitFor(clock, Clock.gameNow(clock), false);
  advance(100);
  assert.equal(await answer(ended), 'waiting');
});

test('a replaced run\'s module that waits only now never takes the place of the new run\'s wait', async (t) => {
  t.after(() => mock.timers.reset());
  const { clock, advance } = testClock();
  const old = Clock.resetClock(clock);
  const now = Clock.resetClock(clock);
  clock.running = true;
  assert.deepEqual([Clock.isCurrentRun(clock, old), Clock.isCurrentRun(clock, now)], [false, true]);
  // The new run waits first; the module of the run before, still loading when it was replaced,
  // comes to its first wait after.
  const current = Clock.waitFor(clock, Clock.gameNow(clock) + 5, false, now);
  const stale = Clock.waitFor(clock, Clock.gameNow(clock) + 5, false, old);
  advance(10);
  assert.equal(await answer(current), 0);
  assert.equal(await answer(stale), 'waiting');
  // A wake (a message or a key) reaches the new run's next wait.
  const next = Clock.waitFor(clock, Infinity, false, now);
  Clock.wakeWait(clock, 0);
  assert.equal(await answer(next), 0);
});
