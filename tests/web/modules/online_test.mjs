// Online play's parts of the page on their own: the room a link names, the link and the server's
// address from the page's, the match's messages taken in order, and a seat's figures read.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Online = await pageModule('page-online.js');

test('a link names its room by ?room= or #room=, and only a well-formed code counts', () => {
  const cases = [
    ['?room=0123456789', '', '0123456789'],
    ['', '#room=abcdefghjk', 'abcdefghjk'],
    ['?x=1&room=vwxyz01234', '#room=abcdefghjk', 'vwxyz01234'],
    ['?room=ABCDEFGHJK', '', null],   // upper case is no code
    ['?room=abcdefghil', '', null],   // i and l are not in the alphabet
    ['?room=012345678', '', null],    // one short
    ['?room=0123456789a', '', null],  // one over
    ['', '#other=0123456789', null],
    ['', '', null],
  ];
  for (const [search, hash, room] of cases) assert.equal(Online.roomOfLocation(search, hash), room, `${search} ${hash}`);
});

test('the room\'s link and the server\'s address come from the page\'s own address', () => {
  const plain = { origin: 'http://127.0.0.1:8642', pathname: '/', protocol: 'http:', host: '127.0.0.1:8642' };
  const secure = { origin: 'https://zolt.example', pathname: '/play/index.html', protocol: 'https:', host: 'zolt.example' };
  assert.equal(Online.roomLink(plain, 'abcdefghjk'), 'http://127.0.0.1:8642/?room=abcdefghjk');
  assert.equal(Online.roomLink(secure, 'abcdefghjk'), 'https://zolt.example/play/index.html?room=abcdefghjk');
  assert.equal(Online.serverAddress(plain), 'ws://127.0.0.1:8642/');
  assert.equal(Online.serverAddress(secure), 'wss://zolt.example/');
  assert.equal(Online.recordingLink(plain, 'abcdefghjk'), 'http://127.0.0.1:8642/recordings/abcdefghjk.keys');
  assert.equal(Online.recordingLink(secure, 'abcdefghjk'), 'https://zolt.example/play/recordings/abcdefghjk.keys');
  assert.equal(Online.requestOf('create', null), 'create');
  assert.equal(Online.requestOf('create', null, ['--colours=distinct', '--size=2']), 'create --colours=distinct --size=2');
  assert.equal(Online.requestOf('join', 'abcdefghjk'), 'join abcdefghjk');
  assert.equal(Online.requestOf('watch', 'abcdefghjk'), 'watch abcdefghjk');
});

test('the match\'s messages: its room, its start, its keys and horizon in order, its stands and its end', () => {
  const state = Online.makeOnline();
  const lines = [
    ['room abcdefghjk 0123456789abcdef0123456789abcdef', 'Room made: waiting for player 2 to join.'],
    ['start', 'Both players are here: the match is on.'],
    ['horizon 50000', null],
    ['at 70000 2 e 77 1', null],
    ['horizon 70001', null],
    ['wait player 2 is gone; the seat is kept for 30 s', 'Waiting: player 2 is gone; the seat is kept for 30 s.'],
    ['resume', 'The match goes on.'],
    ['at 90000 1 o 13 1', null],
    ['end the match is over', 'The match is over: the match is over.'],
  ];
  for (const [text, line] of lines) assert.equal(Online.takeMessage(state, text), line, text);
  assert.deepEqual([state.role, state.code, state.seat, state.started], ['host', 'abcdefghjk', 1, true]);
  assert.deepEqual(state.keys, [{ time: 70000, seat: 2, kind: 'e', code: '77', seq: 1 },
    { time: 90000, seat: 1, kind: 'o', code: '13', seq: 1 }]);
  assert.equal(state.horizon, 90001);
  assert.equal(state.waiting, null);
});

test('a match whose options give player 2 to the computer says so as it starts', () => {
  const cases = [
    [['--computer=2', '--level=easy'], true],
    [['--computer', 'both'], true],
    [['--colours=distinct', '--computer=1'], false],
    [['--seed=2'], false],
    [[], false],
  ];
  for (const [words, computer] of cases) assert.equal(Online.computerHoldsSeat2(words), computer, words.join(' '));
  const state = Online.makeOnline();
  assert.equal(Online.takeMessage(state, 'watching abcdefghjk'), 'Watching the match.');
  assert.equal(Online.takeMessage(state, 'options --computer 2 --level 2=easy --seed 0'), null);
  assert.equal(Online.takeMessage(state, 'start'), 'The match is on against the computer.');
});

test('a key or a horizon that goes back ends the match for the page with the reason', () => {
  const cases = [
    [['horizon 50000', 'at 40000 1 o 13 1'], 'the server sent a key out of order'],
    [['at 60000 1 o 13 1', 'horizon 60000'], 'the server\'s horizon went back'],
  ];
  for (const [texts, why] of cases) {
    const state = Online.makeOnline();
    let line = null;
    for (const text of texts) line = Online.takeMessage(state, text);
    assert.equal(state.ended, why);
    assert.equal(line, `The match is over: ${why}.`);
    assert.equal(state.keys.length, texts[0].startsWith('at') ? 1 : 0);
  }
});

test('a seat\'s figures are read from the line every seat prints at its end, and from no other line', () => {
  const line = 'online: 12 own keys, delay median 41.2 ms, max 160.0 ms; 3 stalls; round trip median 0.6 ms';
  assert.deepEqual(Online.readSeatFigures(line),
    { line, ownKeys: 12, delayMedianMs: 41.2, delayMaxMs: 160, stalls: 3, roundTripMedianMs: 0.6 });
  for (const other of ['The online match stopped: the server sent a key out of order', 'zolt2: online: none', ''])
    assert.equal(Online.readSeatFigures(other), null, other);
});
