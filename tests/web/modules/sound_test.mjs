// The speaker on Web Audio: tones on the audio clock at a fixed offset from the game's, quiet
// while paused and back after, silent above half the sample rate; the volume and the mute.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Sound = await pageModule('page-sound.js');

// An AudioContext that logs what is scheduled on it: [what, audio time, value].
function fakeAudioContext(log, { sampleRate = 48000, refuseResume = false } = {}) {
  return class {
    constructor() {
      this.state = 'suspended';
      this.currentTime = 5;
      this.sampleRate = sampleRate;
      this.destination = {};
      fakeAudioContext.last = this;
    }
    resume() {
      if (refuseResume) return Promise.reject(new Error('not allowed'));
      this.state = 'running';
      return Promise.resolve();
    }
    createGain() { return { gain: { value: -1 }, connect() {} }; }
    createOscillator() {
      return {
        frequency: { setValueAtTime: (hz, at) => log.push(['frequency', at, hz]) },
        connect() {},
        start: (at) => log.push(['start', at]),
        stop: (at) => log.push(['stop', at]),
      };
    }
  };
}

function testSound({ stored = {}, AudioContext, gameMs = 0 } = {}) {
  const said = { notices: [], notes: [], stored: { ...stored } };
  const outside = {
    gameMs,
    now: () => outside.gameMs,
    AudioContext,
    notice: (text) => said.notices.push(text),
    note: (text) => said.notes.push(text),
    storedNumber: (name, fallback) => (name in said.stored ? said.stored[name] : fallback),
    store: (name, value) => { said.stored[name] = value; },
  };
  return { sound: Sound.makeSound(outside), said, outside };
}

async function started(sound) {
  let played = false;
  Sound.startSound(sound, () => { played = true; });
  await new Promise((resolve) => setImmediate(resolve));
  return played;
}

test('a tone sounds at its game time plus the latency on the audio clock, exactly as long', async () => {
  const log = [];
  const { sound, outside } = testSound({ AudioContext: fakeAudioContext(log), gameMs: 2000 });
  assert.ok(await started(sound));
  // Audio time 5 s at game time 2 s: the offset is 3 s and the latency.
  const offset = 3 + Sound.AudioLatencyS;
  Sound.speakerChange(sound, 2000, 1000);
  outside.gameMs = 2001;
  fakeAudioContext.last.currentTime = 5.001;
  Sound.speakerChange(sound, 2001, 0);
  assert.deepEqual(log, [['frequency', 2 + offset, 1000], ['start', 2 + offset], ['stop', 2.001 + offset]]);
  assert.deepEqual(sound.log.map((e) => [e.timeMs, e.audioTime, e.frequencyHz]),
                   [[2000, 2 + offset, 1000], [2001, 2.001 + offset, 0]]);
});

test('a change of pitch while sounding keeps the oscillator; an aliasing tone is silence', async () => {
  const log = [];
  const { sound } = testSound({ AudioContext: fakeAudioContext(log, { sampleRate: 8000 }) });
  await started(sound);
  Sound.speakerChange(sound, 0, 440);
  Sound.speakerChange(sound, 1, 880);
  Sound.speakerChange(sound, 2, 4000);
  assert.deepEqual(log.map(([what, , hz]) => [what, hz]), [['frequency', 440], ['start', undefined], ['frequency', 880], ['stop', undefined]]);
});

test('before the sound runs, the changes are logged without an audio time', () => {
  const log = [];
  const { sound } = testSound({ AudioContext: fakeAudioContext(log) });
  Sound.speakerChange(sound, 10, 1000);
  assert.deepEqual(sound.log, [{ timeMs: 10, audioTime: null, frequencyHz: 1000 }]);
  assert.deepEqual(log, []);
});

test('the clocks are matched again when they drift apart beyond the allowance', async () => {
  const log = [];
  const { sound, outside } = testSound({ AudioContext: fakeAudioContext(log) });
  await started(sound);
  Sound.speakerChange(sound, 0, 0);
  const first = sound.audioOffsetS;
  fakeAudioContext.last.currentTime += Sound.AudioResyncS / 2;
  Sound.speakerChange(sound, 0, 0);
  assert.equal(sound.audioOffsetS, first, 'a small drift keeps the offset');
  fakeAudioContext.last.currentTime += Sound.AudioResyncS * 2;
  outside.gameMs = 0;
  Sound.speakerChange(sound, 0, 0);
  assert.ok(Math.abs(sound.audioOffsetS - first - Sound.AudioResyncS * 2.5) < 1e-9);
});

test('a pause quiets the tone and the resume brings the same tone back', async () => {
  const log = [];
  const { sound } = testSound({ AudioContext: fakeAudioContext(log) });
  await started(sound);
  Sound.speakerChange(sound, 0, 500);
  log.length = 0;
  Sound.stopSpeaker(sound);
  Sound.resumeSpeaker(sound);
  assert.deepEqual(log.map(([what, , hz]) => [what, hz]), [['stop', undefined], ['frequency', 500], ['start', undefined]]);
  log.length = 0;
  Sound.silenceSpeaker(sound);
  Sound.resumeSpeaker(sound);
  assert.deepEqual(log.map(([what]) => what), ['stop'], 'a silenced speaker has no tone to bring back');
});

test('refused sound is said once and the game plays silently', async () => {
  for (const [AudioContext, why] of [[undefined, 'this browser has no Web Audio'],
    [fakeAudioContext([], { refuseResume: true }), 'not allowed'],
    [class { constructor() { throw new Error('no device'); } }, 'no device']]) {
    const { sound, said } = testSound({ AudioContext });
    assert.ok(await started(sound), why);
    assert.deepEqual(said.notices, [`No sound: ${why}. The game plays silently.`]);
    assert.equal(sound.audio, null);
  }
});

test('the volume steps by ten between 0 and 100, the mute keeps it, and both are kept', async () => {
  const { sound, said } = testSound({ AudioContext: fakeAudioContext([]), stored: { 'zolt2.volume': 10 } });
  await started(sound);
  assert.ok(Math.abs(sound.gain.gain.value - Sound.SpeakerLevel * 0.1) < 1e-12);
  Sound.stepVolume(sound, -1);
  Sound.stepVolume(sound, -1);
  Sound.toggleMute(sound);
  assert.equal(sound.gain.gain.value, 0);
  Sound.toggleMute(sound);
  for (let i = 0; i < 12; ++i) Sound.stepVolume(sound, 1);
  assert.deepEqual(said.notes.slice(0, 4), ['VOLUME 0 (OFF)', 'VOLUME 0 (OFF)', 'SOUND OFF (M)', 'VOLUME 0 (OFF)']);
  assert.equal(said.notes.at(-1), 'VOLUME 100');
  assert.equal(sound.gain.gain.value, Sound.SpeakerLevel);
  assert.deepEqual(said.stored, { 'zolt2.volume': 100, 'zolt2.mute': 0 });
  const { sound: muted } = testSound({ stored: { 'zolt2.mute': 1 } });
  assert.deepEqual([muted.volume, muted.muted, Sound.heardLevel(muted)], [100, true, 0]);
});
