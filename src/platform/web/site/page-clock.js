// The game's clock and its waits: every wait of the program is a promise of waitFor(), woken by
// its deadline, a key, a pad's change or an animation frame; while paused the clock stands still
// and nothing wakes the wait.
import { WokeForFrame } from './page-constants.js';

// How often the gamepads are looked at while one is connected (the Gamepad API has no events
// for buttons).
export const PadLookMs = 8;
// An animation frame while the page is hidden: the browser runs none, a timer stands in.
export const HiddenFrameMs = 100;

// outside: { now() the page's monotonic clock, ms; padsConnected() how many pads are there;
// hidden() whether the page is hidden; requestAnimationFrame(callback) }.
export function makeClock(outside) {
  return {
    outside,
    running: false,     // a run of the program is going on
    run: 0,             // the runs started: the latest one's module alone may wait
    waiter: null,       // the program's wait: { resolve, timers, wantFrame, deadline }
    // The pause: when it began on the page's clock (null: not paused), and all pauses so far.
    pausedAt: null,
    pausedTotal: 0,
    frames: 0,          // the animation frames seen to begin in this run
    framePending: false,
  };
}

// A new run: the wait of any run before is dropped (never woken again), and the frames counted
// anew. Returns the new run's number, which its module's waits give (see waitFor).
export function resetClock(clock) {
  ++clock.run;
  clock.running = false;
  if (clock.waiter) for (const timer of clock.waiter.timers) clearTimeout(timer);
  clock.waiter = null;
  clock.frames = 0;
  clock.framePending = false;
  return clock.run;
}

// Whether run (a number resetClock gave) is the latest run.
export function isCurrentRun(clock, run) { return run === clock.run; }

// The game's clock: the page's, less the time paused (standing still while paused).
export function gameNow(clock) {
  return (clock.pausedAt !== null ? clock.pausedAt : clock.outside.now()) - clock.pausedTotal;
}

// Whether the game stands paused.
export function isPaused(clock) { return clock.pausedAt !== null; }

// Resolves at deadline (ms on the game's clock), or earlier when a key or a pad change arrives,
// or, with wantFrame, at the start of the next animation frame (WokeForFrame). Once the program
// has ended it never resolves: the module stays suspended until dropped. A wait of run, when a
// later run has started, never resolves either and leaves the clock's one wait alone: a module
// still loading as the next run starts would otherwise, at its first wait, take the place of
// the wait of the run that replaced it, which then would never be woken.
export function waitFor(clock, deadline, wantFrame, run = clock.run) {
  if (!clock.running || !isCurrentRun(clock, run)) return new Promise(() => {});
  return new Promise((resolve) => {
    const waiter = { resolve, timers: [], wantFrame, deadline };
    clock.waiter = waiter;
    armWaiter(clock, waiter);
    if (wantFrame) requestFrame(clock);
  });
}

// The waiter's timers: its deadline on the game's clock (none while paused: the game's clock
// stands still, and with it the virtual clock of the recording), and the next look at the pads.
function armWaiter(clock, waiter) {
  if (clock.pausedAt !== null) return;
  if (Number.isFinite(waiter.deadline))
    waiter.timers.push(setTimeout(() => wakeWait(clock, 0), Math.max(0, Math.ceil(waiter.deadline - gameNow(clock)))));
  if (clock.outside.padsConnected() > 0) waiter.timers.push(setTimeout(() => wakeWait(clock, 0), PadLookMs));
}

// Wakes the game's wait with reason; while paused nothing does (the game stands where it is).
export function wakeWait(clock, reason) {
  const waiter = clock.waiter;
  if (waiter === null || clock.pausedAt !== null) return;
  clock.waiter = null;
  for (const timer of waiter.timers) clearTimeout(timer);
  waiter.resolve(reason);
}

function requestFrame(clock) {
  if (clock.framePending) return;
  clock.framePending = true;
  const begin = () => {
    clock.framePending = false;
    ++clock.frames;
    if (clock.waiter !== null && clock.waiter.wantFrame) wakeWait(clock, WokeForFrame);
  };
  if (clock.outside.hidden()) setTimeout(begin, HiddenFrameMs);
  else clock.outside.requestAnimationFrame(begin);
}

// The clock stops where it is and the wait's timers with it.
export function pauseClock(clock) {
  clock.pausedAt = clock.outside.now();
  if (clock.waiter !== null) {
    for (const timer of clock.waiter.timers) clearTimeout(timer);
    clock.waiter.timers = [];
  }
}

// The clock goes on from where it stopped; the wait is armed again (wakeWait wakes it at once).
export function resumeClock(clock) {
  clock.pausedTotal += clock.outside.now() - clock.pausedAt;
  clock.pausedAt = null;
  if (clock.waiter !== null) armWaiter(clock, clock.waiter);
}
