// The recording the game makes of each run, offered for download once the run has ended; the
// key script a player drops on the page (or chooses) to replay; and the game's arguments, from
// the page's address or for the replay.

// A recording of a whole match to 99 is a few kilobytes: a file of this size is no recording.
export const LargestReplayBytes = 16 << 20;
// The address's settings the game takes, each handed to it as the option of that name
// (?computer=2&level=easy: --computer=2 --level=easy); the game refuses values it does not know.
// Other settings of the address are the page's (refuse-alloc) or left alone.
export const GameSettings = ['computer', 'level', 'seed', 'colours'];

// A run's recording, empty, and no replay.
export function makeRecording() {
  return {
    lines: [],    // the lines of this run's recording, as the game made them (bytes)
    replay: null, // the key script this run replays ({ name, bytes }), if any
  };
}

// A new run, replaying replay ({ name, bytes }) or (null) recording itself.
export function resetRecording(recording, replay) {
  recording.lines = [];
  recording.replay = replay;
}

// The next lines of the recording, as the game sent them (zolt_page_record).
export function recordLine(recording, bytes) { recording.lines.push(bytes); }

// Whether the run that ended left a recording to download: a run played here does; a replay has
// its file already.
export function hasRecording(recording) { return recording.replay === null && recording.lines.length > 0; }

// The recording as the file to download.
export function recordingBlob(recording) { return new Blob(recording.lines, { type: 'text/plain' }); }

// The file's name of a recording made at the date and time of stamp.
export function recordingName(stamp) { return 'zolt2-' + stamp + '.keys'; }

// Whether bytes may be a key script: text (no control byte but tab, line feed and carriage
// return) whose first line that is not blank is a comment or "#!" line, or a key's time. The game
// itself says whether such a file is a valid script, line by line.
export function looksLikeKeyScript(bytes) {
  for (const byte of bytes) if ((byte < 32 && byte !== 9 && byte !== 10 && byte !== 13) || byte === 127) return false;
  const text = new TextDecoder('latin1').decode(bytes);
  const first = text.split('\n').map((line) => line.trim()).find((line) => line !== '');
  return first !== undefined && /^(#|[0-9])/.test(first);
}

// Reads a key script from the player's file and hands it to start({ name, bytes }); says
// (notice) why when it is too big to be one, is no key script at all, or cannot be read.
export function readReplayFile(file, start, notice) {
  if (file.size > LargestReplayBytes) return notice(`${file.name} is too big to be a recording (${file.size} bytes).`);
  return file.arrayBuffer().then(
    (buffer) => {
      const bytes = new Uint8Array(buffer);
      if (!looksLikeKeyScript(bytes)) return notice(`${file.name} is not a recording: a recording is a key script, lines of text such as "100 Enter".`);
      return start({ name: file.name, bytes });
    },
    (error) => notice(`${file.name} could not be read: ${(error && error.message) || error}`));
}

// The address's game setting that cannot reach the game as it is written: one holding a zero
// byte (%00), which would cut the value short where the game reads it. Its refusal, or null.
export function refusedSetting(params) {
  for (const [name, value] of params) {
    if (GameSettings.includes(name) && value.includes('\0'))
      return `The address's settings were refused: bad --${name} ${JSON.stringify(value).replace(/\\u0000/g, '\\x00')} (no setting holds a zero byte, %00).`;
  }
  return null;
}

// The game's command line: a replay's, or the game's settings of the address (a URLSearchParams).
export function gameArguments(recording, params) {
  if (recording.replay) return ['--replay'];
  const args = [];
  for (const [name, value] of params) if (GameSettings.includes(name)) args.push(`--${name}=${value}`);
  return args;
}

// The heap request the address asks to be refused (its "refuse-alloc" setting); 0: none.
export function refusedAllocation(params) {
  const nth = Number.parseInt(params.get('refuse-alloc') || '0', 10);
  return Number.isFinite(nth) && nth > 0 ? nth : 0;
}
