// A page seat's way back into its match: the seat's token kept in the tab's sessionStorage (never
// in the address, never shown), so that a reload of the page takes the seat again, and the tries
// to rejoin after a dropped connection, with a short backoff, while the server keeps the seat.

const SeatItem = 'zolt2-online-seat';
// The waits before each try after a drop (ms); after the last, the last again until KeptMs.
export const RetryDelaysMs = [250, 500, 1000, 2000, 4000, 5000];
// How long the server keeps a dropped seat by default: the tries stop after it.
export const KeptMs = 30000;
// The hashes kept for sending again after a rejoin: those of the moves since the drop, which the
// server may not have had. The server takes the ones it had as seen.
export const KeptHashes = 512;

// The seat kept in storage ({ code, token }), or null. storage: the tab's sessionStorage (or
// null where the browser gives none).
export function keptSeat(storage) {
  try {
    const seat = JSON.parse(storage.getItem(SeatItem));
    return seat && typeof seat.code === 'string' && /^[0-9a-f]{32}$/.test(seat.token) ? seat : null;
  } catch (error) { return null; }
}

// Keeps the seat (code, token) for a reload of this tab; null forgets it.
export function keepSeat(storage, code, token) {
  try {
    if (code === null) storage.removeItem(SeatItem);
    else storage.setItem(SeatItem, JSON.stringify({ code, token }));
  } catch (error) { /* no rejoin after a reload */ }
}

// The wait before try number tries (from 0) after a drop at droppedMs, now nowMs; null when the
// seat is no longer kept.
export function retryDelayMs(tries, droppedMs, nowMs) {
  const delay = RetryDelaysMs[Math.min(tries, RetryDelaysMs.length - 1)];
  return nowMs + delay - droppedMs > KeptMs ? null : delay;
}

// A frame the page sends: its hashes are kept (the last KeptHashes) to be sent again after a rejoin.
export function noteSent(state, text) {
  // A frame may carry several messages, a line each (hashes go four to a frame).
  for (const line of text.split('\n')) {
    if (line === 'done') state.sentDone = true;
    if (!line.startsWith('hash ')) continue;
    state.sentHashes.push(line);
    if (state.sentHashes.length > KeptHashes) state.sentHashes.shift();
  }
}

// Whether a message that comes on a rejoined connection of the same page is one of the keys the
// page has already (the server sends the match so far again): those are dropped. A key that is
// not the one the page had ends the match with a word.
export function dropsResentKey(state, text) {
  if (state.resentKeys === 0 || !text.startsWith('at ')) return false;
  const [time, seat, kind, code] = text.split(' ').slice(1);
  const had = state.keys[state.keys.length - state.resentKeys];
  --state.resentKeys;
  if (had.time !== Number(time) || had.seat !== Number(seat) || had.kind !== kind || had.code !== code) {
    state.ended = 'the server sent another match on the rejoin';
    state.resentKeys = 0;
  }
  return true;
}
