// The page's "Play online": a room of zolt2-server made (its code and a link to copy), joined by
// its code or its link (?room=CODE or #room=CODE), or watched, over the browser's WebSocket to
// the server that serves the page. It follows the match's ordered keys and horizon and says in
// the page's furniture (never in the game's picture) what the match is doing and whom it waits for.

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

// The server's WebSocket address: the page's own server, on the same port.
export function serverAddress(location) { return `${location.protocol === 'https:' ? 'wss:' : 'ws:'}//${location.host}/`; }

// A message of the server: { kind, words } split at single spaces; null for an empty one.
export function readMessage(text) {
  if (typeof text !== 'string' || text.length === 0) return null;
  const words = text.split(' ');
  return { kind: words[0], words: words.slice(1) };
}

// The online state of the page: the connection and what the match has told.
export function makeOnline() {
  return {
    socket: null,
    role: null,      // 'host', 'seat' or 'watcher' once the server has answered
    code: null,
    seat: 0,
    started: false,
    keys: [],        // the match's keys in order: { time, seat, kind, code, seq }
    horizon: 0,      // every key still to come takes effect at this match time (µs) or later
    waiting: null,   // why the match stands still, or null
    ended: null,     // why the match is over, or null
    refused: null,
    closed: null,    // why the connection closed, or null
    following: false, // the page's game follows the match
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
      return 'Room made: waiting for player 2 to join.';
    case 'seat':
      state.role = 'seat';
      state.code = a;
      state.seat = Number(b);
      return `You are player ${state.seat}.`;
    case 'watching':
      state.role = 'watcher';
      state.code = a;
      return 'Watching the match.';
    case 'start':
      state.started = true;
      return 'Both players are here: the match is on.';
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
// settings, which become the match's), join CODE or watch CODE.
export function requestOf(action, code, words = []) {
  if (action === 'create') return ['create', ...words].join(' ');
  return `${action} ${code}`;
}

// ---- the panel in the page's tools ----

// Builds the panel's parts into the tools (byId('tools-more')) and the online box; outside: {
// document, location, WebSocket, clipboard, notice(text), hideNotice(), runWords() the page's run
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
  box.append(create, ' or ', field, ' ', join, ' ', watch, room, status);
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

  // A link to a room joins it as the page opens.
  const linked = roomOfLocation(outside.location.search, outside.location.hash);
  if (linked !== null) {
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

// Opens the connection to the page's server with the request (action, code); any connection
// before is closed.
export function connect(online, action, code) {
  if (online.state.socket) online.state.socket.close();
  const state = makeOnline();
  online.state = state;
  online.byId('onlineroom').hidden = true;
  setLine(online, 'Connecting to the server...');
  let socket;
  try {
    socket = new online.outside.WebSocket(serverAddress(online.outside.location));
  } catch (error) {
    setLine(online, `The server cannot be reached: ${error.message}`);
    return;
  }
  state.socket = socket;
  socket.addEventListener('open', () => socket.send(requestOf(action, code, online.outside.runWords())));
  // A frame of the server's carries one message or several, a line each, taken in order.
  socket.addEventListener('message', (event) => {
    for (const text of String(event.data).split('\n')) takeServerLine(online, state, socket, text);
  });
  socket.addEventListener('close', (event) => {
    if (online.state !== state) return;
    state.closed = event.reason || 'closed';
    if (state.ended === null) setLine(online, `The connection to the server was lost${event.reason ? ' (' + event.reason + ')' : ''}.`);
  });
}

// One message of the server's, taken into the page's state and passed on to its game.
function takeServerLine(online, state, socket, text) {
  if (online.state !== state) return;
  const wasWaiting = state.waiting;
  const line = takeMessage(state, text);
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

function copyLink(online) {
  const link = online.byId('onlinelink');
  const copied = () => setLine(online, `${online.line.replace(/ The link is copied\.$/, '')} The link is copied.`);
  if (online.outside.clipboard && online.outside.clipboard.writeText) {
    online.outside.clipboard.writeText(link.value).then(copied, () => { link.select(); });
  } else {
    link.select();
  }
}
