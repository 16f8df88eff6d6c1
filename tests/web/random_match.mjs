// Random whole matches as key scripts, the same for a given seed on every machine.

// A small deterministic generator (mulberry32): the same seed, the same numbers.
export class Random {
  constructor(seed) { this.state = seed >>> 0; }
  next() {
    this.state = (this.state + 0x6d2b79f5) >>> 0;
    let t = this.state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }
  // A whole number from 0 to n - 1.
  below(n) { return Math.floor(this.next() * n); }
  pick(list) { return list[this.below(list.length)]; }
}

const PlayerKeys = [['s', 'x', 'y', 'c', 'Tab'], ['Up', 'Down', 'Left', 'Right', 'Enter']];

// A match at a random arena and ball size: the sizes chosen on the setup screen, Enter, then both
// players' steering and warp keys at random moments until long after the match must have ended
// (random steering soon reverses onto a trail, so every round is short), so that the thank-you
// screen takes one of the last keys and the program ends with status 0.
export function randomMatchScript(random) {
  const lines = [];
  let t = 100;
  const arenaSteps = random.below(13);
  const ballSteps = random.below(10);
  for (let i = 0; i < arenaSteps; ++i, t += 40) lines.push(`${t} ${random.pick(['Up', 'Down'])}`);
  for (let i = 0; i < ballSteps; ++i, t += 40) lines.push(`${t} ${random.pick(['Left', 'Right'])}`);
  lines.push(`${t} Enter`);
  const startMs = t;
  const lengthMs = 1200000;
  while (t < startMs + lengthMs) {
    t += 30 + random.below(400);
    lines.push(`${t} ${random.pick(PlayerKeys[random.below(2)])}`);
  }
  return { text: lines.join('\n') + '\n', startMs, lengthMs, arenaSteps, ballSteps };
}
