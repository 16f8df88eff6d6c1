// The page's "Play online": a room of zolt2-server made (its code and a link to copy), joined by
// its code or its link (?room=CODE or #room=CODE), or watched, over the browser's WebSocket to
// the server that serves the page. It follows the match's ordered keys and horizon and says in
// the page's furniture (never in the game's picture) what the match is doing and whom it waits for.
// A seat rejoins its match after a reload or a dropped connection (page-rejoin.js).

import * as Rejoin from './page-rejoin.js';

// A room's code: 10 characters of these (the server's alphabet).
export const RoomCodeLength = 10;
const RoomCodeCharacters = /^[0-9a-hjkmnp-tv-z]{10}$/;

// Whether text has the form of a room code.
export function isRoomCode(text) { return typeof text === 'string' && RoomCodeCharacters.test(text); }

// The room code a link names (?room=CODE, or #room=CODE which no server sees), or null.
export function roomOfLocation(search, hash) {
  const fromSearch = new URLSearchParams(search).get('room');
  if (isRoomCode(fromSearch)) return fromSearch;
  const fromHash = new URLSearchParams((hash || '').replace(/^#/, '')).get('room');
  return isRoomCode(fromHash) ? fromHash : null;
}

// The link that joins room code on this page: its address without query or fragment, and ?room=CODE.
export function roomLink(location, code) { return `${location.origin}${location.pathname}?room=${code}`; }

// The address of a finished match's recording on the page's server: recordings/CODE.keys in the
// page's folder.
export function recordingLink(location, code) {
  return `${location.origin}${location.pathname.replace(/[^/]*$/, '')}recordings/${code}.keys`;
}

// Whether a match's run options (the words of "create" or "options") give player 2 to the
// computer: then the match needs no friend, and a join watches.
export function computerHoldsSeat2(words) { return /(^| )--computer[= ](2|both)( |$)/.test(words.join(' ')); }

// The server's WebSocket address: the page's own server, on the same port.
export function serverAddress(location) { return `${location.protocol === 'https:' ? 'wss:' : 'ws:'}//${location.host}/`; }

// A message of the server: { kind, words } split at single spaces; null for an empty one.
export function readMessage(text) {
  if (typeof text !== 'string' || text.length === 0) return null;
  const words = text.split(' ');
  return { kind: words[0], words: words.slice(1) };
}

// A seat's figures from the line it prints at its end ("online: N own keys, delay median X ms,
// max Y ms; S stalls; round trip median Z ms"): { line, ownKeys, delayMedianMs, delayMaxMs,
// stalls, roundTripMedianMs }; null for any other line.
export function readSeatFigures(line) {
  if (!line.startsWith('online: ')) return null;
  const [ownKeys, delayMedianMs, delayMaxMs, stalls, roundTripMedianMs] = line.match(/[\d.]+/g).map(Number);
  return { line, ownKeys, delayMedianMs, delayMaxMs, stalls, roundTripMedianMs };
}

// The online state of the page: the connection and what the match has told.
export function makeOnline() {
  return {
    socket: null,
    role: null,      // 'host', 'seat' or 'watcher' once the server has answered
    code: null,
    seat: 0,
    started: false,
    computer: false, // the computer is player 2
    keys: [],        // the match's keys in order: { time, seat, kind, code, seq }
    horizon: 0,      // every key still to come takes effect at this match time (µs) or later
    waiting: null,   // why the match stands still, or null
    ended: null,     // why the match is over, or null
    refused: null,
    closed: null,    // why the connection closed, or null
    following: false, // the page's game follows the match
    token: null,     // the seat's token (never shown)
    sentHashes: [],  // the last hashes sent, sent again after a rejoin
    resentKeys: 0,   // on a rejoined connection: the keys the server sends again, to be dropped
    droppedMs: null, // when the connection dropped, while the page tries to rejoin
    tries: 0,
  };
}

// Takes one message of the server into state; returns the line the page shows for it (null:
// the line stays as it is). A key or horizon that goes back ends the following with a word.
export function takeMessage(state, text) {
  const message = readMessage(text);
  if (message === null) return null;
  const [a, b, c] = message.words;
  switch (message.kind) {
    case 'room':
      state.role = 'host';
      state.code = a;
      state.seat = 1;
      state.token = b;
      return state.computer ? 'Room made: the computer is player 2.' : 'Room made: waiting for player 2 to join.';
    case 'seat':
      state.role = 'seat';
      state.code = a;
      state.seat = Number(b);
      state.token = c;
      return `You are player ${state.seat}.`;
    case 'watching':
      state.role = 'watcher';
      state.code = a;
      return 'Watching the match.';
    case 'options':
      state.computer = computerHoldsSeat2(message.words);
      return null;
    case 'start':
      state.started = true;
      return state.computer ? 'The match is on against the computer.' : 'Both players are here: the match is on.';
    case 'at': {
      const key = { time: Number(a), seat: Number(b), kind: c, code: message.words[3], seq: Number(message.words[4]) };
      if (!(key.time >= state.horizon)) return takeFault(state, 'the server sent a key out of order');
      state.keys.push(key);
      state.horizon = key.time + 1;
      return null;
    }
    case 'horizon': {
      const horizon = Number(a);
      if (!(horizon >= state.horizon)) return takeFault(state, 'the server\'s horizon went back');
      state.horizon = horizon;
      return null;
    }
    case 'wait':
      state.waiting = message.words.join(' ');
      return `Waiting: ${state.waiting}.`;
    case 'resume':
      state.waiting = null;
      return 'The match goes on.';
    case 'end':
      state.ended = message.words.join(' ');
      state.waiting = null;
      return `The match is over: ${state.ended}.`;
    case 'refused':
      state.refused = message.words.join(' ');
      return `Refused: ${state.refused}.`;
    default:
      return null;
  }
}

function takeFault(state, why) {
  state.ended = why;
  return `The match is over: ${why}.`;
}

// The request that starts a connection: create with the page's run options (its address's game
// settings, which become the match's), join CODE, watch CODE or rejoin CODE TOKEN (words: [TOKEN]).
export function requestOf(action, code, words = []) {
  if (action === 'create') return ['create', ...words].join(' ');
  if (action === 'rejoin') return `rejoin ${code} ${words[0]}`;
  return `${action} ${code}`;
}

// ---- the panel in the page's tools ----

// Builds the panel's parts into the tools (byId('tools-more')) and the online box; outside: {
// document, location, WebSocket, clipboard, storage the tab's sessionStorage, notice(text),
// hideNotice(), runWords() the page's run
// options, follow(words, seat) a run of the game on the match's options in that seat (0: a
// watcher's), passOn(text) a message to it }.
// Returns the online object the page keeps.
export function buildOnline(byId, outside) {
  const online = { state: makeOnline(), byId, outside, line: '' };
  const doc = outside.document;
  const make = (tag, id, text) => {
    const element = doc.createElement(tag);
    if (id) element.id = id;
    if (text) element.textContent = text;
    return element;
  };
  const button = make('button', 'online', 'Play online');
  button.type = 'button';
  button.setAttribute('aria-controls', 'onlinebox');
  button.setAttribute('aria-expanded', 'false');
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => showBox(online, byId('onlinebox').hidden));
  byId('tools-more').appendChild(button);

  const box = make('div', 'onlinebox');
  box.hidden = true;
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-label', 'Play online');
  const create = make('button', 'onlinecreate', 'Create a room');
  create.type = 'button';
  const field = make('input', 'onlinecode');
  field.setAttribute('aria-label', 'Room code');
  field.placeholder = 'room code';
  field.maxLength = RoomCodeLength;
  field.autocomplete = 'off';
  const join = make('button', 'onlinejoin', 'Join');
  join.type = 'button';
  const watch = make('button', 'onlinewatch', 'Watch');
  watch.type = 'button';
  const room = make('div', 'onlineroom');
  room.hidden = true;
  const shownCode = make('code', 'onlineroomcode');
  const link = make('input', 'onlinelink');
  link.readOnly = true;
  link.setAttribute('aria-label', 'The room\'s link');
  const copy = make('button', 'onlinecopy', 'Copy the link');
  copy.type = 'button';
  room.append('Room ', shownCode, ' ', link, ' ', copy);
  const status = make('div', 'onlinestatus');
  status.setAttribute('aria-live', 'polite');
  // The server's recording of the match, offered once it has ended.
  const save = make('a', 'onlinesave', 'Save the recording');
  save.hidden = true;
  box.append(create, ' or ', field, ' ', join, ' ', watch, room, status, save);
  doc.body.appendChild(box);

  create.addEventListener('click', () => connect(online, 'create', null));
  const typedCode = () => field.value.trim().toLowerCase();
  const byCode = (action) => {
    if (!isRoomCode(typedCode())) return setLine(online, `A room code is ${RoomCodeLength} letters and digits.`);
    connect(online, action, typedCode());
  };
  join.addEventListener('click', () => byCode('join'));
  watch.addEventListener('click', () => byCode('watch'));
  field.addEventListener('keydown', (event) => { if (event.code === 'Enter' || event.code === 'NumpadEnter') byCode('join'); });
  copy.addEventListener('click', () => copyLink(online));

  // A link to a room joins it as the page opens; a seat this tab had (a reload) is taken again.
  const linked = roomOfLocation(outside.location.search, outside.location.hash);
  const kept = Rejoin.keptSeat(outside.storage);
  if (kept !== null && (linked === null || linked === kept.code)) {
    field.value = kept.code;
    showBox(online, true);
    connect(online, 'rejoin', kept.code, kept.token);
  } else if (linked !== null) {
    field.value = linked;
    showBox(online, true);
    connect(online, 'join', linked);
  }
  return online;
}

// Whether a key press is for the panel's code field, not the game.
export function isOnlineFieldKey(event) { return !!event.target && event.target.id === 'onlinecode'; }

// Sends a message of the page's seat (its keys, hashes and end) while the connection is open.
export function sendOnline(online, text) {
  Rejoin.noteSent(online.state, text);
  const socket = online.state.socket;
  if (socket && socket.readyState === 1) socket.send(text);
}

function showBox(online, shown) {
  online.byId('onlinebox').hidden = !shown;
  online.byId('online').setAttribute('aria-expanded', String(shown));
}

function setLine(online, text) {
  online.line = text;
  online.byId('onlinestatus').textContent = text;
}

// Opens the connection to the page's server with the request (action, code; token for a rejoin);
// any connection before is closed.
export function connect(online, action, code, token = null) {
  if (online.state.socket) online.state.socket.close();
  if (action !== 'rejoin') Rejoin.keepSeat(online.outside.storage, null);
  const state = makeOnline();
  online.state = state;
  online.byId('onlineroom').hidden = true;
  online.byId('onlinesave').hidden = true;
  if (action === 'create') state.computer = computerHoldsSeat2(online.outside.runWords());
  setLine(online, action === 'rejoin' ? 'Rejoining…' : 'Connecting to the server...');
  open(online, state, requestOf(action, code, action === 'rejoin' ? [token] : online.outside.runWords()));
}

// The connection of state, opened with request.
function open(online, state, request) {
  let socket;
  try {
    socket = new online.outside.WebSocket(serverAddress(online.outside.location));
  } catch (error) {
    setLine(online, `The server cannot be reached: ${error.message}`);
    return;
  }
  state.socket = socket;
  state.rejoinAsked = request.startsWith('rejoin ');
  socket.addEventListener('open', () => socket.send(request));
  // A frame of the server's carries one message or several, a line each, taken in order.
  socket.addEventListener('message', (event) => {
    for (const text of String(event.data).split('\n')) takeServerLine(online, state, socket, text);
  });
  socket.addEventListener('close', (event) => {
    if (online.state !== state || state.socket !== socket) return;
    // A close the server gave a reason for (the seat taken by another tab, the server stopping)
    // is meant; one without is a drop.
    if (state.ended === null && !event.reason && tryRejoin(online, state)) return;
    state.closed = event.reason || 'closed';
    if (state.ended === null) setLine(online, `The connection to the server was lost${event.reason ? ' (' + event.reason + ')' : ''}.`);
  });
}

// What a message means for the seat's way back: the seat kept in the tab as it is given, sent
// again the hashes (and the end) the server may have missed as a rejoin takes it again, and
// forgotten once the match is over or the rejoin refused.
function noteRejoin(online, state, text) {
  const storage = online.outside.storage;
  if (state.ended !== null) return Rejoin.keepSeat(storage, null);
  if (text.startsWith('refused ') && state.rejoinAsked) {
    state.ended = state.refused;
    return Rejoin.keepSeat(storage, null);
  }
  if (!text.startsWith('room ') && !text.startsWith('seat ')) return;
  Rejoin.keepSeat(storage, state.code, state.token);
  if (!state.rejoinAsked) return;
  state.rejoinAsked = false;
  state.droppedMs = null;
  state.tries = 0;
  for (const hash of state.sentHashes) state.socket.send(hash);
  if (state.sentDone) state.socket.send('done');
}

// After a seat's connection dropped in the match: another try to take the seat again, after a
// short wait, while the server keeps it; false when the seat is no longer kept.
function tryRejoin(online, state) {
  if (!state.started || state.token === null || state.seat === 0) return false;
  if (state.droppedMs === null) state.droppedMs = Date.now();
  const delay = Rejoin.retryDelayMs(state.tries, state.droppedMs, Date.now());
  if (delay === null) {
    Rejoin.keepSeat(online.outside.storage, null);
    return false;
  }
  ++state.tries;
  setLine(online, 'Rejoining…');
  setTimeout(() => {
    if (online.state !== state || state.ended !== null) return;
    state.resentKeys = state.keys.length;
    open(online, state, `rejoin ${state.code} ${state.token}`);
  }, delay);
  return true;
}

// One message of the server's, taken into the page's state and passed on to its game.
function takeServerLine(online, state, socket, text) {
  if (online.state !== state) return;
  const wasWaiting = state.waiting;
  if (Rejoin.dropsResentKey(state, text)) {
    if (state.ended !== null) {
      setLine(online, `The match is over: ${state.ended}.`);
      socket.close();
    }
    return;
  }
  const line = takeMessage(state, text);
  noteRejoin(online, state, text);
  // The page's game follows the match: the host's on its own options as the room is made,
  // the friend's and a watcher's on the match's options.
  if (state.following) online.outside.passOn(text);
  else if (state.role === 'host') {
    state.following = true;
    online.outside.follow(online.outside.runWords(), 1);
  } else if (text.startsWith('options')) {
    state.following = true;
    online.outside.follow(readMessage(text).words, state.seat);
  }
  if (state.code && online.byId('onlineroom').hidden) showRoom(online, state.code);
  if (line !== null) setLine(online, line);
  // The server writes the recording of a match that started as it ends.
  if (text.startsWith('end') && state.started) showSave(online, state.code);
  // Whom the match waits for, said once as it begins to wait.
  if (state.waiting !== null && state.waiting !== wasWaiting) online.outside.notice(`Waiting: ${state.waiting}`);
  if (state.waiting === null && wasWaiting !== null) online.outside.hideNotice();
  if (state.ended !== null) socket.close();
}

// The room's code and its link, shown for the host to pass on (and to anyone in the room).
function showRoom(online, code) {
  online.byId('onlineroomcode').textContent = code;
  online.byId('onlinelink').value = roomLink(online.outside.location, code);
  online.byId('onlineroom').hidden = false;
}

function showSave(online, code) {
  const save = online.byId('onlinesave');
  save.href = recordingLink(online.outside.location, code);
  save.download = `${code}.keys`;
  save.hidden = false;
}

function copyLink(online) {
  const link = online.byId('onlinelink');
  const copied = () => setLine(online, `${online.line.replace(/ The link is copied\.$/, '')} The link is copied.`);
  if (online.outside.clipboard && online.outside.clipboard.writeText) {
    online.outside.clipboard.writeText(link.value).then(copied, () => { link.select(); });
  } else {
    link.select();
  }
}
