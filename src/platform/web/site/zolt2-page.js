// The page around the game: it starts the WebAssembly module and stands in for the PC around it,
// wiring the page's parts (the clock, the keys, the pads, the sound, the picture, the recording,
// the furniture, the legend of the keys, the buttons, the touch controls and online play) into
// the one object the module calls through page_bridge.js. A key script dropped on the page (or
// chosen with its button) is replayed in a new run, once the player agrees when it would end a
// match.
import * as Buttons from './page-buttons.js';
import * as Clock from './page-clock.js';
import * as Furniture from './page-furniture.js';
import * as Keys from './page-keys.js';
import * as Legend from './page-legend.js';
import * as Online from './page-online.js';
import * as Pads from './page-pads.js';
import * as Picture from './page-picture.js';
import * as Recording from './page-recording.js';
import * as Sound from './page-sound.js';
import * as Touch from './page-touch.js';
import { UsageOfCode, WindowKey } from './page-constants.js';

const $ = (id) => document.getElementById(id);

// The page's calls from the module (page_bridge.js) that a replaced run's module may not make,
// and what such a call answers (undefined for the rest).
const BridgeCalls = ['takeKey', 'show', 'speaker', 'clearText', 'writeText', 'message', 'exit', 'readPads', 'record',
  'match', 'colours', 'onlineNext', 'onlineSend'];
const StaleAnswers = { takeKey: -1, onlineNext: -1 };

// The module's view of the page (Module.page) and the tests' (window.zoltPage).
function makePage() {
  const furniture = Furniture.makeFurniture($, () => window.localStorage);
  const note = (text) => Furniture.showNote(furniture, text);
  const notice = (text) => Furniture.showNotice(furniture, text);
  const pads = Pads.makePads(navigator);
  const clock = Clock.makeClock({
    now: () => performance.now(),
    padsConnected: () => pads.connected,
    hidden: () => document.hidden,
    requestAnimationFrame: (callback) => requestAnimationFrame(callback),
  });
  const sound = Sound.makeSound({
    now: () => Clock.gameNow(clock),
    get AudioContext() { return window.AudioContext || window.webkitAudioContext; },
    notice,
    note,
    storedNumber: (name, fallback) => Furniture.storedNumber(furniture, name, fallback),
    store: (name, value) => Furniture.store(furniture, name, value),
  });
  const picture = Picture.makePicture($('screen'), {
    document,
    window,
    stage: $('stage'),
    storedText: (name) => Furniture.storedText(furniture, name),
    store: (name, value) => Furniture.store(furniture, name, value),
    note,
    notice,
    download: (blob, name) => Furniture.download(document, URL, blob, name),
    stamp: () => Furniture.stamp(new Date()),
  });
  const keys = Keys.makeKeys();
  const recording = Recording.makeRecording();
  const legend = Legend.makeLegend();
  const touch = Touch.isTouchScreen(window);
  const params = new URLSearchParams(location.search);

  const page = {
    started: false,       // the game is there: keys are the game's
    soundStarted: false,  // the first gesture has come and the sound runs (or cannot)
    playing: false,       // a match is on (its tick runs)
    replayStopping: false, // the player pressed Escape during a replay
    touch,                // the page shows touch controls
    coloursKnown: false,  // the game has told the players' colours (zolt_page_colours)
    // The module's answers about a key press, once the first module is there.
    windowKeyOf: null,
    keyAction: null,
    text: '',
    messages: [],
    replayBytes: null,
    exitStatus: undefined,
    // A seat's figures of its online match once it has ended, as every seat sums them up: { line,
    // ownKeys, delayMedianMs, delayMaxMs, stalls, roundTripMedianMs } (null before).
    onlineFigures: null,
    get running() { return clock.running; },
    get frames() { return clock.frames; },
    get speakerLog() { return sound.log; },
    get gain() { return sound.gain; },
    get legendShown() { return Legend.legendShown(legend); },
    get firstPictureMs() { return picture.firstPictureMs; },

    // ---- the program's run ----

    // Starts a run of the game; with replay ({ name, bytes }), one that replays that key script;
    // with online ({ words, seat }: the match's options, the page's seat or 0), one that follows
    // the online match.
    start(replay = null, online = null) {
      const bridge = page.bridgeOf(page.resetRun(replay));
      const refused = replay ? null : Recording.refusedSetting(params);
      if (refused) {
        page.message(refused);
        return page.exit(2);
      }
      clock.running = true;
      page.layOut();
      page.replayBytes = replay ? replay.bytes : null;
      if (replay) note('REPLAY: ' + replay.name);
      ZoltGame({
        page: bridge,
        arguments: online ? [...online.words, '--online', String(online.seat)] : Recording.gameArguments(recording, params),
        printErr: (line) => bridge.message(line),
        print: (line) => bridge.message(line),
        noExitRuntime: true,
      }).then((module) => page.moduleReady(module), (error) => page.fail('The game could not start: ' + error));
    },

    // The module of run number run sees the page through this: once a later run has started, its
    // waits never end and its other calls do nothing, so that a module still loading as the next
    // run starts (the page's own run as an online match's begins) can never take the page's one
    // wait, keys or messages from the run that replaced it.
    bridgeOf(run) {
      const bridge = Object.create(page);
      for (const name of BridgeCalls)
        bridge[name] = (...args) => (Clock.isCurrentRun(clock, run) ? page[name](...args) : StaleAnswers[name]);
      bridge.wait = (deadline, wantFrame) => Clock.waitFor(clock, deadline, wantFrame, run);
      return bridge;
    },

    // Every module answers alike: the first one's answers serve the page from then on.
    moduleReady(module) {
      if (page.windowKeyOf !== null) return;
      page.windowKeyOf = (packed) => module._zolt_page_window_key(packed);
      page.keyAction = (packed) => module._zolt_page_key_action(packed);
      page.started = true;
    },

    // A new run's page; returns its number (Clock.resetClock).
    resetRun(replay) {
      const run = Clock.resetClock(clock);
      keys.queue = [];
      Recording.resetRecording(recording, replay);
      page.text = '';
      page.messages = [];
      page.onlineFigures = null;
      page.replayStopping = false;
      Pads.countPads(pads);
      if (Clock.isPaused(clock)) page.resume();
      Sound.silenceSpeaker(sound);
      Furniture.hideNotice(furniture);
      Furniture.hideAsk(furniture);
      Furniture.showStage(furniture);
      page.match(false);
      return run;
    },

    // ---- the bridge: the waits and the keys ----

    now: () => Clock.gameNow(clock),
    wait: (deadline, wantFrame) => Clock.waitFor(clock, deadline, wantFrame),
    wake: () => Clock.wakeWait(clock, 0),
    frameCount: () => clock.frames,
    // The online match's messages not yet taken by the game, oldest first.
    onlineMessages: [],
    onlineSend: (text) => Online.sendOnline(page.online, text),
    onlineNext(heapU8, out, size) {
      if (page.onlineMessages.length === 0) return -1;
      const bytes = new TextEncoder().encode(page.onlineMessages.shift()).subarray(0, size);
      heapU8.set(bytes, out);
      return bytes.length;
    },
    keysTaken: 0,         // the presses the game has taken, for the tests
    takeKey() {
      const packed = Keys.takeKey(keys);
      if (packed >= 0) ++page.keysTaken;
      return packed;
    },
    // A touch control's press: the key at that position (a HID usage), as a key press is.
    pressUsage(usage) {
      if (!page.running || !page.started) return;
      page.gesture();
      if (page.paused()) return;
      if (page.replayBytes && usage === UsageOfCode.Escape) page.replayStopping = true;
      if (keys.queue.length < Keys.KeyBacklog) keys.queue.push(usage);
      page.wake();
    },
    // Keys that belong to the page's own buttons while one has the focus (Tab, Enter, Space).
    furnitureKey: (event) => Furniture.isFurnitureKey(event) || Online.isOnlineFieldKey(event),
    readPads: (heap32, index) => Pads.readPads(pads, heap32, index),

    // ---- the page's own keys, which never reach the game ----

    paused: () => Clock.isPaused(clock),
    toggleFullscreen: () => Picture.toggleFullscreen(picture),

    takeWindowKey(key, repeat) {
      // A held key toggles once; the volume keys repeat as the keyboard repeats them.
      if (key === WindowKey.Pause && !repeat) Clock.isPaused(clock) ? page.resume() : page.pause();
      if (key === WindowKey.Mute && !repeat) Sound.toggleMute(sound);
      if (key === WindowKey.VolumeDown) Sound.stepVolume(sound, -1);
      if (key === WindowKey.VolumeUp) Sound.stepVolume(sound, 1);
      page.showButtons();
      if (key === WindowKey.Help) Furniture.showHelp(furniture, true);
      if (key === WindowKey.NextScaleMode && !repeat) Picture.nextScaleMode(picture);
      if (key === WindowKey.Screenshot && !repeat) Picture.takeScreenshot(picture);
    },

    // The game stands still where it is: its wait is not woken (so no tick, no delay, no key, no
    // frame), its clock stops, the speaker is quiet, and the picture says so, until the same key
    // goes on where it stopped.
    pause() {
      Clock.pauseClock(clock);
      Sound.stopSpeaker(sound);
      Furniture.showPaused(furniture, true);
      page.showButtons();
    },

    resume() {
      Clock.resumeClock(clock);
      Furniture.showPaused(furniture, false);
      Sound.resumeSpeaker(sound);
      Clock.wakeWait(clock, 0);
      page.showButtons();
    },

    togglePause() {
      if (!page.running) return;
      if (Clock.isPaused(clock)) page.resume();
      else page.pause();
    },

    // A key, a click or a touch: the sound starts (see Sound.startSound) and a legend over the
    // picture goes; the press itself goes on to the game.
    gesture() {
      if (!legend.dismissed) {
        legend.dismissed = true;
        page.layOut();
      }
      if (page.soundStarted || page.soundStarting) return;
      page.soundStarting = true;
      if (document.activeElement === document.body || !document.activeElement) picture.canvas.focus();
      Sound.startSound(sound, () => {
        page.soundStarted = true;
        Furniture.hidePrompt(furniture);
      });
    },

    // A match begins or ends (zolt_page_match): the legend and the touch controls follow.
    match(playing) {
      page.playing = playing;
      legend.playing = playing;
      page.layOut();
    },

    // The picture, the legend and the touch controls laid out for the view as it is now.
    layOut() {
      Picture.fitPicture(picture);
      const box = picture.canvas.getBoundingClientRect();
      const blocks = [$('legend-1'), $('legend-2')];
      if (touch) legend.closed = legend.closed || !legend.asked;
      Legend.layOutLegend(legend, $('legend'), blocks, box, window.innerWidth, window.innerHeight);
      if (!page.running || !page.coloursKnown) $('legend').hidden = true;
      if (touch) Touch.showTouch($('touch'), $, page.running, page.playing);
      $('turn').hidden = !(touch && page.running && window.innerHeight > window.innerWidth);
      page.showButtons();
    },

    showButtons() {
      Buttons.showButtonStates($, { paused: Clock.isPaused(clock), muted: sound.muted, volume: sound.volume, legend: Legend.legendShown(legend) });
    },

    // The players' colours of the game (zolt_page_colours), for the legend and the touch controls.
    // Until the first run tells them the legend stays hidden: it never shows in colours not the game's.
    colours(player1, player2) {
      Legend.setPlayerColours(document.documentElement.style, [player1, player2]);
      page.coloursKnown = true;
      page.layOut();
    },

    // ---- the picture and the speaker ----

    show(heapU8, rgba, x, y, w, h) { Picture.showPicture(picture, heapU8, rgba, x, y, w, h); },
    speaker: (timeMs, frequencyHz) => Sound.speakerChange(sound, timeMs, frequencyHz),

    // ---- the text screen, the recording and the ways out ----

    clearText() { page.text = ''; },
    writeText(text) { page.text += text; },
    // A line of the game's standard error; a seat's figures of its online match (the line every
    // seat prints at its end) go on the console instead, and the page's furniture stays as it was.
    message(line) {
      const figures = Online.readSeatFigures(line);
      if (figures === null) return page.messages.push(line);
      page.onlineFigures = figures;
      console.log(line);
    },
    record: (bytes) => Recording.recordLine(recording, bytes),
    refusedAllocation: () => Recording.refusedAllocation(params),

    exit(status) {
      clock.running = false;
      Sound.stopSpeaker(sound);
      page.exitStatus = status;
      // A replay the player stopped with Escape ends as a break does (status 255): said plainly.
      if (page.replayStopping && recording.replay && status === 255) Furniture.showEnding(furniture, '', ['Replay stopped.'], 0, false);
      else Furniture.showEnding(furniture, page.text, page.messages, status, Recording.hasRecording(recording));
      page.match(false);
    },

    // The recording of the run that has ended, as a key script named by the date and time.
    downloadRecording() {
      Furniture.download(document, URL, Recording.recordingBlob(recording), Recording.recordingName(Furniture.stamp(new Date())));
    },

    // Replays the player's file in a new run, in place of any run going on; a match going on
    // stands paused while the player is asked whether to end it.
    replayFile(file) {
      if (typeof ZoltGame !== 'function') return;
      Recording.readReplayFile(file, (replay) => {
        if (!page.playing || !page.running) return page.start(replay);
        const pausedHere = !Clock.isPaused(clock);
        if (pausedHere) page.pause();
        Furniture.showAsk(furniture, `Replay ${replay.name}? The match going on would end, unrecorded.`,
          () => page.start(replay),
          () => { if (pausedHere) page.resume(); picture.canvas.focus(); });
      }, notice);
    },

    fail(text) {
      clock.running = false;
      Furniture.showFailure(furniture, text);
    },
  };
  Legend.buildLegend(document, $('legend'));
  Legend.fillHelpRows(document, $('helpkeys'));
  if (touch) Touch.buildTouch(document, $('touch'), (usage) => page.pressUsage(usage));
  Buttons.bindButtons($, {
    keys: () => { Legend.toggleLegend(legend); page.layOut(); },
    pause: () => page.togglePause(),
    mute: () => { Sound.toggleMute(sound); page.showButtons(); },
    volume: (steps) => { Sound.stepVolume(sound, steps); page.showButtons(); },
  });
  page.online = Online.buildOnline($, { document, location, WebSocket: window.WebSocket, clipboard: navigator.clipboard, notice,
    storage: sessionStorageOrNull(),
    hideNotice: () => Furniture.hideNotice(furniture),
    // A watcher's page plays the match as its keys come.
    // (Before the game's script has loaded, its first run is this one.)
    follow: (words, seat) => {
      page.onlineMessages = [];
      page.pendingOnline = { words, seat };
      if (typeof ZoltGame === 'function') page.start(null, page.pendingOnline);
    },
    passOn: (text) => { page.onlineMessages.push(text); page.wake(); },
    runWords: () => Recording.gameArguments(Recording.makeRecording(), params) });
  bindPage(page, furniture, picture, keys, pads);
  page.layOut();
  return page;
}

// The tab's sessionStorage, where an online seat's token is kept for a reload; null where the
// browser refuses it.
function sessionStorageOrNull() {
  try { return window.sessionStorage; } catch (error) { return null; }
}

function bindPage(page, furniture, picture, keys, pads) {
  window.addEventListener('keydown', (event) => {
    if (event.code === 'Escape' && page.running && page.replayBytes) page.replayStopping = true;
    Keys.keyDown(keys, event, page);
  }, true);
  // Space and Enter would press a focused button as they come up.
  window.addEventListener('keyup', (event) => {
    if (!page.running || page.furnitureKey(event)) return;
    event.preventDefault();
    if (event.code === 'F1') Furniture.showHelp(furniture, false);
  }, true);
  window.addEventListener('pointerdown', () => page.gesture(), true);
  // A click beside the page's controls gives the focus back to the picture.
  window.addEventListener('click', (event) => {
    if (page.running && !(event.target.closest && event.target.closest('button, input'))) picture.canvas.focus();
  });
  window.addEventListener('pointermove', () => Furniture.showTools(furniture));
  window.addEventListener('resize', () => page.layOut());
  document.addEventListener('fullscreenchange', () => page.layOut());
  document.addEventListener('visibilitychange', () => { if (!document.hidden) page.wake(); });
  const padsChanged = () => { Pads.countPads(pads); page.wake(); };
  window.addEventListener('gamepadconnected', padsChanged);
  window.addEventListener('gamepaddisconnected', padsChanged);
  const full = $('fullscreen');
  full.addEventListener('pointerdown', (event) => event.preventDefault());
  full.addEventListener('click', () => { Picture.toggleFullscreen(picture); full.blur(); });
  $('again').addEventListener('click', () => page.start());
  $('download').addEventListener('click', () => page.downloadRecording());
  // A key script dropped anywhere on the page, or chosen with the button, is replayed.
  window.addEventListener('dragover', (event) => { event.preventDefault(); event.dataTransfer.dropEffect = 'copy'; });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file) page.replayFile(file);
  });
  const chooser = $('replayfile');
  const replay = $('replay');
  replay.addEventListener('pointerdown', (event) => event.preventDefault());
  replay.addEventListener('click', () => { chooser.click(); replay.blur(); });
  chooser.addEventListener('change', () => {
    if (chooser.files[0]) page.replayFile(chooser.files[0]);
    chooser.value = '';
  });
  const shot = $('shot');
  shot.addEventListener('pointerdown', (event) => event.preventDefault());
  shot.addEventListener('click', () => { Picture.takeScreenshot(picture); shot.blur(); });
  Furniture.showTools(furniture);
}

// A module of one function returning a v128.const: valid only where WebAssembly has its
// 128-bit SIMD, which the game's rasterizer is compiled to.
const SimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0,
  10, 22, 1, 20, 0, 0xfd, 0x0c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b]);

// The service worker keeps the site for offline play, once the page has loaded (so that it never
// competes with the game's own files); where the browser has none, the page plays online only.
function keepOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const register = () => navigator.serviceWorker.register('service-worker.js').catch(() => { /* online only */ });
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
}

function boot() {
  const page = makePage();
  window.zoltPage = page;
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    page.fail('ZOLT 2 needs WebAssembly, which this browser does not offer or has switched off.');
    return;
  }
  if (!WebAssembly.validate(SimdProbe)) {
    page.fail('ZOLT 2 needs the 128-bit SIMD of WebAssembly, which this browser does not offer: a newer browser plays it.');
    return;
  }
  $('prompt').hidden = false;
  keepOffline();
  const script = document.createElement('script');
  script.src = 'zolt2-web.js';
  script.onload = () => page.start(null, page.online.state.following ? page.pendingOnline : null);
  script.onerror = () => page.fail('The game could not be loaded (zolt2-web.js is missing).');
  document.body.appendChild(script);
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot);
else boot();
