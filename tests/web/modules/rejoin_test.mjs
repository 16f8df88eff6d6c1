// A page seat's way back on its own: the seat kept in the tab's storage, the tries' waits while
// the server keeps the seat, the hashes kept to send again and the keys a rejoin sends again.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Rejoin = await pageModule('page-rejoin.js');
const Online = await pageModule('page-online.js');

function fakeStorage() {
  const items = new Map();
  return { getItem: (name) => (items.has(name) ? items.get(name) : null), setItem: (name, value) => items.set(name, value),
    removeItem: (name) => items.delete(name), items };
}

test('a seat is kept in the tab\'s storage until forgotten, and nothing else counts as one', () => {
  const storage = fakeStorage();
  assert.equal(Rejoin.keptSeat(storage), null);
  const token = '0123456789abcdef0123456789abcdef';
  Rejoin.keepSeat(storage, 'abcdefghjk', token);
  assert.deepEqual(Rejoin.keptSeat(storage), { code: 'abcdefghjk', token });
  Rejoin.keepSeat(storage, null);
  assert.equal(Rejoin.keptSeat(storage), null);
  for (const bad of ['{', '{"code":"abcdefghjk","token":"short"}', '{"token":"0123456789abcdef0123456789abcdef"}']) {
    storage.setItem('zolt2-online-seat', bad);
    assert.equal(Rejoin.keptSeat(storage), null, bad);
  }
  // A browser without storage: no seat kept, and keeping one does not throw.
  assert.equal(Rejoin.keptSeat(null), null);
  Rejoin.keepSeat(null, 'abcdefghjk', token);
  assert.equal(Online.requestOf('rejoin', 'abcdefghjk', [token]), `rejoin abcdefghjk ${token}`);
});

test('the tries wait longer each time and stop once the seat is no longer kept', () => {
  const cases = [
    [0, 0, 0, 250],
    [1, 0, 300, 500],
    [4, 0, 4000, 4000],
    [9, 0, 20000, 5000],
    [9, 0, 25000, 5000],
    [9, 0, 25001, null],
    [0, 1000, 30000, 250],
    [0, 1000, 30751, null],
  ];
  for (const [tries, droppedMs, nowMs, delay] of cases)
    assert.equal(Rejoin.retryDelayMs(tries, droppedMs, nowMs), delay, `${tries} ${droppedMs} ${nowMs}`);
});

test('the last hashes are kept to send again, and the keys a rejoin sends again are dropped while they are the same', () => {
  const state = Online.makeOnline();
  for (let move = 1; move <= Rejoin.KeptHashes + 2; ++move) Rejoin.noteSent(state, `hash ${move} 0123456789abcdef`);
  Rejoin.noteSent(state, 'key 1 o 32');
  assert.equal(state.sentHashes.length, Rejoin.KeptHashes);
  assert.equal(state.sentHashes[0], 'hash 3 0123456789abcdef');
  assert.equal(state.sentDone, undefined);
  Rejoin.noteSent(state, 'done');
  assert.equal(state.sentDone, true);

  for (const text of ['at 1000 1 o 13 1', 'at 2000 2 e 77 1']) Online.takeMessage(state, text);
  state.resentKeys = state.keys.length;
  assert.equal(Rejoin.dropsResentKey(state, 'horizon 2001'), false);
  assert.equal(Rejoin.dropsResentKey(state, 'at 1000 1 o 13 1'), true);
  assert.equal(Rejoin.dropsResentKey(state, 'at 2000 2 e 77 1'), true);
  assert.equal(Rejoin.dropsResentKey(state, 'at 3000 2 e 75 2'), false, 'a new key is the match\'s');
  assert.equal(state.ended, null);
  state.resentKeys = 1;
  assert.equal(Rejoin.dropsResentKey(state, 'at 2000 2 e 75 1'), true);
  assert.equal(state.ended, 'the server sent another match on the rejoin');
});
