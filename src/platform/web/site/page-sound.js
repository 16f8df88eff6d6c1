// The PC's speaker on Web Audio: a square wave at each tone the game sets, on the audio clock at
// a fixed offset from the game's; the volume and the mute, kept between visits; and the log of
// every speaker change, which the tests read.
// Speaker changes are stamped on the game's clock and sound this much later on the audio clock.
export const AudioLatencyS = 0.03;
// The audio clock and the game's clock are matched again when they drift apart this far.
export const AudioResyncS = 0.05;
export const SpeakerLevel = 0.25;
export const VolumeStep = 10;

// outside: { now() the game's clock, ms; AudioContext the browser's type (undefined: none);
// notice(text), note(text), storedNumber(name, fallback), store(name, value) }.
export function makeSound(outside) {
  return {
    outside,
    audio: null,        // the AudioContext once the first gesture has started it
    audioRefused: false,
    audioOffsetS: null, // audio time minus game time, seconds, once the audio runs
    gain: null,
    oscillator: null,   // the tone sounding now, if any
    // Every speaker change the page was given: game time, audio time (null when no audio
    // plays), frequency (0: silence).
    log: [],
    toneHz: 0,          // the tone the game has on now, 0 for silence
    volume: outside.storedNumber('zolt2.volume', 100),
    muted: outside.storedNumber('zolt2.mute', 0) === 1,
  };
}

// A key or a click: the sound starts, if the browser takes it as a gesture that may start audio
// (a lone modifier key is none); play() once it runs, or at once when there is no sound to start.
export function startSound(sound, play) {
  if (!sound.audio && !makeAudio(sound)) return play();
  const resumed = sound.audio.resume();
  const settle = () => { if (sound.audio && sound.audio.state === 'running') play(); };
  if (resumed) resumed.then(settle, (error) => { refuseAudio(sound, String((error && error.message) || error)); play(); });
  else settle();
}

// Makes the AudioContext; false (with the notice said) when the browser refuses one.
function makeAudio(sound) {
  const AudioContextType = sound.outside.AudioContext;
  if (!AudioContextType) {
    refuseAudio(sound, 'this browser has no Web Audio');
    return false;
  }
  try {
    sound.audio = new AudioContextType({ latencyHint: 'interactive' });
    sound.gain = sound.audio.createGain();
    sound.gain.gain.value = heardLevel(sound);
    sound.gain.connect(sound.audio.destination);
  } catch (error) {
    refuseAudio(sound, String((error && error.message) || error));
    return false;
  }
  return true;
}

function refuseAudio(sound, why) {
  sound.audio = null;
  sound.audioRefused = true;
  sound.outside.notice('No sound: ' + why + '. The game plays silently.');
}

// The audio time of a game time: a fixed offset, so that the length of a tone on the audio clock
// is exactly its length on the game's clock; matched again when the clocks drift.
export function audioTimeOf(sound, timeMs) {
  const audio = sound.audio;
  if (!audio || audio.state !== 'running') return null;
  const nowS = audio.currentTime - sound.outside.now() / 1000;
  if (sound.audioOffsetS === null || Math.abs(nowS + AudioLatencyS - sound.audioOffsetS) > AudioResyncS)
    sound.audioOffsetS = nowS + AudioLatencyS;
  return Math.max(audio.currentTime, timeMs / 1000 + sound.audioOffsetS);
}

// A speaker change at timeMs of the game's clock: the tone frequencyHz, 0 for silence.
export function speakerChange(sound, timeMs, frequencyHz) {
  const at = audioTimeOf(sound, timeMs);
  sound.log.push({ timeMs, audioTime: at, frequencyHz });
  sound.toneHz = frequencyHz;
  if (at === null) return;
  startTone(sound, at, frequencyHz);
}

function startTone(sound, at, frequencyHz) {
  if (!sound.audio) return;
  // Tones at or above half the sample rate would alias: they stay silent, as on the desktop.
  const audible = frequencyHz > 0 && 2 * frequencyHz < sound.audio.sampleRate;
  if (!audible) return stopTone(sound, at);
  if (sound.oscillator) {
    // A change of pitch while sounding keeps the phase.
    sound.oscillator.frequency.setValueAtTime(frequencyHz, at);
    return;
  }
  const oscillator = sound.audio.createOscillator();
  oscillator.type = 'square';
  oscillator.frequency.setValueAtTime(frequencyHz, at);
  oscillator.connect(sound.gain);
  oscillator.start(at);
  sound.oscillator = oscillator;
}

function stopTone(sound, at) {
  if (!sound.oscillator) return;
  sound.oscillator.stop(at);
  sound.oscillator = null;
}

function audioNow(sound) { return sound.audio ? sound.audio.currentTime : 0; }

// Quiet at once, the game's tone forgotten: a new run, or the program's end.
export function silenceSpeaker(sound) {
  stopTone(sound, audioNow(sound));
  sound.toneHz = 0;
}

// Quiet at once, the game's tone kept (for resumeSpeaker after a pause).
export function stopSpeaker(sound) { stopTone(sound, audioNow(sound)); }

// The tone that was sounding goes on.
export function resumeSpeaker(sound) {
  if (sound.toneHz <= 0) return;
  const hz = sound.toneHz;
  sound.toneHz = 0;
  startTone(sound, audioNow(sound), hz);
}

// The volume (clamped to 0..100) and the mute, heard at once, kept and noted.
export function setVolume(sound, level, muted) {
  sound.volume = Math.max(0, Math.min(100, level));
  sound.muted = muted;
  if (sound.gain) sound.gain.gain.value = heardLevel(sound);
  sound.outside.store('zolt2.volume', sound.volume);
  sound.outside.store('zolt2.mute', sound.muted ? 1 : 0);
  sound.outside.note(sound.muted ? 'SOUND OFF (M)' : 'VOLUME ' + sound.volume + (sound.volume === 0 ? ' (OFF)' : ''));
}

// The keypad's - and +: steps of VolumeStep, unmuting.
export function stepVolume(sound, steps) { setVolume(sound, sound.volume + steps * VolumeStep, false); }

// M: sound off or back on at the same volume.
export function toggleMute(sound) { setVolume(sound, sound.volume, !sound.muted); }

// The gain the speaker plays at.
export function heardLevel(sound) { return sound.muted ? 0 : (SpeakerLevel * sound.volume) / 100; }
