// The recording of a run, the file a player gives to replay, and the game's arguments from the
// page's address.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Recording = await pageModule('page-recording.js');

test('the lines the game sends make the recording, offered only after a run played here', async () => {
  const recording = Recording.makeRecording();
  assert.equal(Recording.hasRecording(recording), false);
  Recording.recordLine(recording, new TextEncoder().encode('#!zolt2 keys\n'));
  Recording.recordLine(recording, new TextEncoder().encode('1500 Enter\n'));
  assert.ok(Recording.hasRecording(recording));
  assert.equal(await Recording.recordingBlob(recording).text(), '#!zolt2 keys\n1500 Enter\n');
  assert.equal(Recording.recordingName('2026-12-24-183005'), 'zolt2-2026-12-24-183005.keys');
  Recording.resetRecording(recording, { name: 'a.keys', bytes: new Uint8Array() });
  Recording.recordLine(recording, new Uint8Array([65]));
  assert.equal(Recording.hasRecording(recording), false, 'a replay leaves no recording of its own');
});

test('a player\'s file is replayed, unless it is too big to be a recording, is none, or cannot be read', async () => {
  const file = (name, size, read) => ({ name, size, arrayBuffer: read });
  const cases = [
    [file('match.keys', 3, () => Promise.resolve(new Uint8Array([49, 50, 51]).buffer)), { replay: ['match.keys', [49, 50, 51]] }],
    [file('huge.keys', Recording.LargestReplayBytes + 1, () => assert.fail('read')),
      { notice: `huge.keys is too big to be a recording (${Recording.LargestReplayBytes + 1} bytes).` }],
    [file('gone.keys', 10, () => Promise.reject(new Error('the file went away'))), { notice: 'gone.keys could not be read: the file went away' }],
    [file('song.mp3', 4, () => Promise.resolve(new Uint8Array([0xff, 0xfb, 0x90, 0]).buffer)),
      { notice: 'song.mp3 is not a recording: a recording is a key script, lines of text such as "100 Enter".' }],
  ];
  for (const [given, expected] of cases) {
    const seen = {};
    await Recording.readReplayFile(given, (replay) => { seen.replay = [replay.name, [...replay.bytes]]; }, (text) => { seen.notice = text; });
    assert.deepEqual(seen, expected, given.name);
  }
  const largest = file('largest.keys', Recording.LargestReplayBytes, () => Promise.resolve(new TextEncoder().encode('100 Enter\n').buffer));
  let started = false;
  await Recording.readReplayFile(largest, () => { started = true; }, assert.fail);
  assert.ok(started, 'a file of the largest size is still read');
});

test('the address\'s game settings become the game\'s options; a replay has only its own', () => {
  const recording = Recording.makeRecording();
  const params = new URLSearchParams('computer=2&level=easy&refuse-alloc=3&seed=7&colours=1&other=x');
  assert.deepEqual(Recording.gameArguments(recording, params), ['--computer=2', '--level=easy', '--seed=7', '--colours=1']);
  Recording.resetRecording(recording, { name: 'a.keys', bytes: new Uint8Array() });
  assert.deepEqual(Recording.gameArguments(recording, params), ['--replay']);
});

test('the heap request to refuse is a positive whole number of the address, else none', () => {
  const cases = [['refuse-alloc=3', 3], ['refuse-alloc=0', 0], ['refuse-alloc=-2', 0], ['refuse-alloc=x', 0], ['', 0], ['refuse-alloc=12abc', 12]];
  for (const [query, nth] of cases) assert.equal(Recording.refusedAllocation(new URLSearchParams(query)), nth, query);
});

test('a key script is text beginning with a comment, a #! line or a key\'s time; anything else is no recording', () => {
  const bytes = (text) => new Uint8Array([...text].map((c) => c.charCodeAt(0)));
  const cases = [
    ['100 Enter\n', true],
    ['\r\n  # zolt2 recorded\r\n100 Enter\r\n', true],
    ['#! --computer 2\n', true],
    ['', false],
    ['Remember to buy milk.\n', false],
    ['100 Enter\n\0', false],
    ['\x89PNG\r\n\x1a\n', false],
  ];
  for (const [text, valid] of cases) assert.equal(Recording.looksLikeKeyScript(bytes(text)), valid, JSON.stringify(text));
});

test('an address setting of the game holding a zero byte is refused by the page; others go on to the game', () => {
  const cases = [
    ['computer=2', null],
    ['computer=2%0A--help', null],
    ['other=a%00b', null],
    ['computer=2%00junk', 'The address\'s settings were refused: bad --computer "2\\x00junk" (no setting holds a zero byte, %00).'],
  ];
  for (const [query, refusal] of cases) assert.equal(Recording.refusedSetting(new URLSearchParams(query)), refusal, query);
});
