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

// Reads a key script from the player's file and hands it to start({ name, bytes }); says
// (notice) why when it is too big to be one or cannot be read. The game itself says whether it is
// a valid script.
export function readReplayFile(file, start, notice) {
  if (file.size > LargestReplayBytes) return notice(`${file.name} is too big to be a recording (${file.size} bytes).`);
  return file.arrayBuffer().then(
    (buffer) => start({ name: file.name, bytes: new Uint8Array(buffer) }),
    (error) => notice(`${file.name} could not be read: ${(error && error.message) || error}`));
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
