// The page around the game: it starts the WebAssembly module and stands in for the PC around it.
// It owns the canvas, the page's clock, the key presses, the gamepads and the speaker (Web
// Audio), keeps the recording the game makes of itself, and shows the text screen when the
// program ends. The module calls it through page_bridge.js; every wait of the program is a
// promise of wait() below. A key script dropped on the page (or chosen with its button) is
// replayed in a new run.
'use strict';

(function () {
  const Width = 640;
  const Height = 480;
  const WokeForFrame = 1;
  // Speaker changes are stamped on the page's clock and sound this much later on the audio clock.
  const AudioLatencyS = 0.03;
  // The audio clock and the page's clock are matched again when they drift apart this far.
  const AudioResyncS = 0.05;
  const SpeakerLevel = 0.25;
  // Key presses waiting for the program; beyond this the oldest are kept and new ones dropped.
  const KeyBacklog = 256;
  // How often the gamepads are looked at while one is connected (the Gamepad API has no events
  // for buttons).
  const PadLookMs = 8;
  const PadCount = 4;
  const PadWords = 4;
  // An animation frame while the page is hidden: the browser runs none, a timer stands in.
  const HiddenFrameMs = 100;
  const ToolsIdleMs = 2500;

  // KeyboardEvent.code (the key's position) to its USB HID usage, which the module's key table
  // takes. Only the keys the table knows, or whose character it reads, are listed.
  const UsageOfCode = (() => {
    const usage = {};
    for (let i = 0; i < 26; ++i) usage['Key' + String.fromCharCode(65 + i)] = 4 + i;
    for (let i = 1; i <= 9; ++i) usage['Digit' + i] = 29 + i;
    usage.Digit0 = 39;
    Object.assign(usage, {
      Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46, BracketLeft: 47,
      BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53, Comma: 54, Period: 55,
      Slash: 56, Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78,
      ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumpadDivide: 84, NumpadMultiply: 85,
      NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad1: 89, Numpad2: 90, Numpad3: 91,
      Numpad4: 92, Numpad5: 93, Numpad6: 94, Numpad7: 95, Numpad8: 96, Numpad9: 97, Numpad0: 98,
      NumpadDecimal: 99, IntlBackslash: 100,
    });
    for (let i = 1; i <= 12; ++i) usage['F' + i] = 57 + i;
    return usage;
  })();
  // The packing of a key press for the module (page_bridge.h, PackedKey).
  const Packed = { Ctrl: 1 << 8, Alt: 1 << 9, Shift: 1 << 10, CapsLock: 1 << 11, NumLock: 1 << 12, Repeat: 1 << 13, CharShift: 16 };
  // Keys left to the browser: reloading and its developer tools.
  const BrowserCodes = new Set(['F5', 'F12']);
  // The positions of player 1's steering keys (read as s, x, y, c): there P and M stay the game's.
  const SteeringCodes = new Set(['KeyS', 'KeyX', 'KeyZ', 'KeyC']);
  // The address's settings the game takes, each handed to it as the option of that name
  // (?computer=2&level=easy: --computer=2 --level=easy); the game refuses values it does not know.
  // Other settings of the address are the page's (refuse-alloc) or left alone.
  const GameSettings = ['computer', 'level', 'seed', 'colours'];
  // How the picture fills the page, in the order Shift+F12 steps through them (see fit()).
  const ScaleModes = ['whole', 'sharp', 'nearest'];
  const VolumeStep = 10;
  // A recording of a whole match to 99 is a few kilobytes: a file of this size is no recording.
  const LargestReplayBytes = 16 << 20;
  const NoteMs = 1500;

  const $ = (id) => document.getElementById(id);

  class Page {
    constructor() {
      this.canvas = $('screen');
      this.context = this.canvas.getContext('2d', { alpha: false });
      this.image = null;        // an ImageData over the module's picture, remade when memory grows
      this.imageBuffer = null;
      this.params = new URLSearchParams(location.search);
      this.audio = null;        // the AudioContext once the first gesture has started it
      this.audioRefused = false;
      this.audioOffsetS = null; // audio time minus page time, seconds, once the audio runs
      this.gain = null;
      this.oscillator = null;   // the tone sounding now, if any
      // Every speaker change the page was given, for the tests: page time, audio time
      // (null when no audio plays), frequency (0: silence).
      this.speakerLog = [];
      this.started = false;     // the first gesture has come (sound may start)
      this.replay = null;       // the key script this run replays ({ name, bytes }), if any
      this.recording = [];      // the lines of this run's recording, as the game made them
      // The pause: when it began on the page's clock (null: not paused), and all pauses so far.
      this.pausedAt = null;
      this.pausedTotal = 0;
      this.toneHz = 0;          // the tone the game has on now, 0 for silence
      this.volume = this.storedNumber('zolt2.volume', 100);
      this.muted = this.storedNumber('zolt2.mute', 0) === 1;
      // The scale mode chosen with Shift+F12 (kept like the volume); null: by the page's size.
      this.scaleChoice = ScaleModes.includes(this.storedText('zolt2.scale')) ? this.storedText('zolt2.scale') : null;
      // The whole picture at 640 x 480, which the canvas shows enlarged in sharp mode.
      this.source = document.createElement('canvas');
      this.source.width = Width;
      this.source.height = Height;
      this.sourceContext = this.source.getContext('2d', { alpha: false });
      this.noteTimer = 0;
      this.toolsTimer = 0;
      this.bindPage();
      this.fit();
    }

    // ---- the program's run ----

    // Starts a run of the game; with replay ({ name, bytes }), one that replays that key script.
    start(replay = null) {
      this.resetRun();
      this.running = true;
      this.replay = replay;
      this.replayBytes = replay ? replay.bytes : null;
      if (replay) this.note('REPLAY: ' + replay.name);
      const page = this;
      ZoltGame({
        page: this,
        arguments: this.gameArguments(),
        printErr: (line) => page.message(line),
        print: (line) => page.message(line),
        noExitRuntime: true,
      }).catch((error) => this.fail('The game could not start: ' + error));
    }

    resetRun() {
      this.running = false;
      // A run dropped while it waits (a replay started in its place) is never woken again.
      if (this.waiter) for (const timer of this.waiter.timers) clearTimeout(timer);
      this.waiter = null;
      this.keys = [];
      this.recording = [];
      this.frames = 0;
      this.framePending = false;
      this.text = '';
      this.messages = [];
      this.padsConnected = this.countPads();
      if (this.pausedAt !== null) this.resume();
      this.stopTone(this.audio ? this.audio.currentTime : 0);
      this.toneHz = 0;
      $('textscreen').style.display = 'none';
      $('download').hidden = true;
      $('stage').hidden = false;
    }

    // ---- waits ----

    // Resolves at deadline (ms on the page's clock), or earlier when a key or a pad change
    // arrives, or, with wantFrame, at the start of the next animation frame (WokeForFrame).
    // Once the program has ended it never resolves: the module stays suspended until dropped.
    wait(deadline, wantFrame) {
      if (!this.running) return new Promise(() => {});
      return new Promise((resolve) => {
        const waiter = { resolve, timers: [], wantFrame, deadline };
        this.waiter = waiter;
        this.armWaiter(waiter);
        if (wantFrame) this.requestFrame();
      });
    }

    // The waiter's timers: its deadline on the game's clock (none while paused: the game's
    // clock stands still, and with it the virtual clock of the recording), and the next look
    // at the pads.
    armWaiter(waiter) {
      if (this.pausedAt !== null) return;
      if (Number.isFinite(waiter.deadline))
        waiter.timers.push(setTimeout(() => this.wake(0), Math.max(0, Math.ceil(waiter.deadline - this.now()))));
      if (this.padsConnected > 0) waiter.timers.push(setTimeout(() => this.wake(0), PadLookMs));
    }

    // The game's clock: the page's, less the time paused (standing still while paused).
    now() { return (this.pausedAt !== null ? this.pausedAt : performance.now()) - this.pausedTotal; }

    // Wakes the game's wait; while paused nothing does (the game stands where it is).
    wake(reason) {
      const waiter = this.waiter;
      if (waiter === null || this.pausedAt !== null) return;
      this.waiter = null;
      for (const timer of waiter.timers) clearTimeout(timer);
      waiter.resolve(reason);
    }

    requestFrame() {
      if (this.framePending) return;
      this.framePending = true;
      const begin = () => {
        this.framePending = false;
        ++this.frames;
        if (this.waiter !== null && this.waiter.wantFrame) this.wake(WokeForFrame);
      };
      if (document.hidden) setTimeout(begin, HiddenFrameMs);
      else requestAnimationFrame(begin);
    }

    frameCount() { return this.frames; }

    // ---- keys ----

    bindPage() {
      window.addEventListener('keydown', (event) => this.keyDown(event), true);
      // Space and Enter would press a focused button as they come up.
      window.addEventListener('keyup', (event) => {
        if (!this.running) return;
        event.preventDefault();
        if (event.code === 'F1') $('help').hidden = true;
      }, true);
      window.addEventListener('pointerdown', () => this.gesture(), true);
      window.addEventListener('pointermove', () => this.showTools());
      window.addEventListener('resize', () => this.fit());
      document.addEventListener('fullscreenchange', () => this.fit());
      document.addEventListener('visibilitychange', () => { if (!document.hidden && this.waiter) this.wake(0); });
      window.addEventListener('gamepadconnected', () => { this.padsConnected = this.countPads(); this.wake(0); });
      window.addEventListener('gamepaddisconnected', () => { this.padsConnected = this.countPads(); this.wake(0); });
      const full = $('fullscreen');
      full.addEventListener('pointerdown', (event) => event.preventDefault());
      full.addEventListener('click', () => { this.toggleFullscreen(); full.blur(); });
      $('again').addEventListener('click', () => this.start());
      $('download').addEventListener('click', () => this.downloadRecording());
      // A key script dropped anywhere on the page, or chosen with the button, is replayed.
      window.addEventListener('dragover', (event) => { event.preventDefault(); event.dataTransfer.dropEffect = 'copy'; });
      window.addEventListener('drop', (event) => {
        event.preventDefault();
        const file = event.dataTransfer.files[0];
        if (file) this.replayFile(file);
      });
      const chooser = $('replayfile');
      const replay = $('replay');
      replay.addEventListener('pointerdown', (event) => event.preventDefault());
      replay.addEventListener('click', () => { chooser.click(); replay.blur(); });
      chooser.addEventListener('change', () => {
        if (chooser.files[0]) this.replayFile(chooser.files[0]);
        chooser.value = '';
      });
      const shot = $('shot');
      shot.addEventListener('pointerdown', (event) => event.preventDefault());
      shot.addEventListener('click', () => { this.screenshot(); shot.blur(); });
      this.showTools();
    }

    keyDown(event) {
      if (!this.running) return;
      // The first gesture starts the sound and is not a key of the game.
      if (!this.started) {
        event.preventDefault();
        this.gesture();
        return;
      }
      const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
      if (event.code === 'F11' || (enter && event.altKey)) {
        event.preventDefault();
        if (!event.repeat) this.toggleFullscreen();
        return;
      }
      const scaleKey = event.code === 'F12' && event.shiftKey;
      if ((BrowserCodes.has(event.code) && !scaleKey) || event.metaKey) return;
      // Nothing the game takes scrolls the page, moves the focus or opens a browser's shortcut.
      event.preventDefault();
      const windowKey = this.windowKeyOf(event);
      if (windowKey !== null) return this.takeWindowKey(windowKey, event.repeat);
      if (this.pausedAt !== null) {
        // Keys typed while paused are dropped; a break goes on and ends the game.
        const breakKey = event.ctrlKey && (event.code === 'KeyC' || event.code === 'Pause');
        if (!breakKey) return;
        this.resume();
      }
      const usage = UsageOfCode[event.code] || 0;
      const character = event.key.length === 1 && event.key.charCodeAt(0) < 127 ? event.key.charCodeAt(0) : 0;
      if (usage === 0 && character === 0) return;
      let packed = usage | (character << Packed.CharShift);
      if (event.ctrlKey) packed |= Packed.Ctrl;
      if (event.altKey) packed |= Packed.Alt;
      if (event.shiftKey) packed |= Packed.Shift;
      if (event.getModifierState('CapsLock')) packed |= Packed.CapsLock;
      if (event.getModifierState('NumLock')) packed |= Packed.NumLock;
      if (event.repeat) packed |= Packed.Repeat;
      if (this.keys.length < KeyBacklog) this.keys.push(packed);
      this.wake(0);
    }

    takeKey() { return this.keys.length > 0 ? this.keys.shift() : -1; }

    // ---- the page's own keys: pause, volume, mute and help, which never reach the game ----

    // Pause (not Ctrl+Pause, the break) or the key marked P pauses; the keypad's - and + step the
    // volume; the key marked M mutes; F1 shows the keys while held. P and M count by their
    // marking, except where a key's position steers player 1; with Ctrl or Alt they are the game's.
    windowKeyOf(event) {
      if (event.code === 'Pause') return event.ctrlKey ? null : 'pause';
      if (event.code === 'F12' && event.shiftKey && !event.ctrlKey && !event.altKey) return 'scale';
      if (event.code === 'F1') return 'help';
      if (event.code === 'F9') return 'screenshot';
      if (event.code === 'NumpadSubtract') return 'volumeDown';
      if (event.code === 'NumpadAdd') return 'volumeUp';
      if (event.ctrlKey || event.altKey || SteeringCodes.has(event.code)) return null;
      const key = event.key.toLowerCase();
      if (key === 'p') return 'pause';
      if (key === 'm') return 'mute';
      return null;
    }

    takeWindowKey(key, repeat) {
      // A held key toggles once; the volume keys repeat as the keyboard repeats them.
      if (key === 'pause' && !repeat) this.pausedAt === null ? this.pause() : this.resume();
      if (key === 'mute' && !repeat) this.setVolume(this.volume, !this.muted);
      if (key === 'volumeDown') this.setVolume(this.volume - VolumeStep, false);
      if (key === 'volumeUp') this.setVolume(this.volume + VolumeStep, false);
      if (key === 'help') $('help').hidden = false;
      if (key === 'scale' && !repeat) this.nextScaleMode();
      if (key === 'screenshot' && !repeat) this.screenshot();
    }

    // The game stands still where it is: its wait is not woken (so no tick, no delay, no key, no
    // frame), its clock stops, the speaker is quiet, and the picture says so, until the same key
    // goes on where it stopped.
    pause() {
      this.pausedAt = performance.now();
      if (this.waiter !== null) {
        for (const timer of this.waiter.timers) clearTimeout(timer);
        this.waiter.timers = [];
      }
      const sounding = this.toneHz;
      this.stopTone(this.audio ? this.audio.currentTime : 0);
      this.toneHz = sounding;
      $('paused').hidden = false;
    }

    resume() {
      this.pausedTotal += performance.now() - this.pausedAt;
      this.pausedAt = null;
      $('paused').hidden = true;
      if (this.waiter !== null) this.armWaiter(this.waiter);
      // The tone that was sounding goes on.
      if (this.toneHz > 0) {
        const hz = this.toneHz;
        this.toneHz = 0;
        this.startTone(this.audio ? this.audio.currentTime : 0, hz);
      }
      this.wake(0);
    }

    setVolume(level, muted) {
      this.volume = Math.max(0, Math.min(100, level));
      this.muted = muted;
      if (this.gain) this.gain.gain.value = this.heardLevel();
      this.store('zolt2.volume', this.volume);
      this.store('zolt2.mute', this.muted ? 1 : 0);
      this.note(this.muted ? 'SOUND OFF (M)' : 'VOLUME ' + this.volume + (this.volume === 0 ? ' (OFF)' : ''));
    }

    heardLevel() { return this.muted ? 0 : (SpeakerLevel * this.volume) / 100; }

    note(text) {
      const note = $('note');
      note.textContent = text;
      note.hidden = false;
      clearTimeout(this.noteTimer);
      this.noteTimer = setTimeout(() => { note.hidden = true; }, NoteMs);
    }

    // The volume and the mute are kept between visits where the browser lets the page keep them.
    storedNumber(name, fallback) {
      try {
        const value = Number.parseInt(window.localStorage.getItem(name), 10);
        return Number.isFinite(value) ? value : fallback;
      } catch (error) {
        return fallback;
      }
    }

    storedText(name) {
      try { return window.localStorage.getItem(name); } catch (error) { return null; }
    }

    store(name, value) {
      try { window.localStorage.setItem(name, String(value)); } catch (error) { /* kept for this visit only */ }
    }

    // ---- gamepads ----

    countPads() {
      if (!navigator.getGamepads) return 0;
      return Array.from(navigator.getGamepads()).filter((pad) => pad && pad.connected).length;
    }

    readPads(heap32, index) {
      // Until a pad says it is there, the browser shows none: no need to ask on every look.
      const pads = this.padsConnected > 0 && navigator.getGamepads ? navigator.getGamepads() : [];
      for (let i = 0; i < PadCount; ++i) {
        const pad = pads[i];
        const at = index + i * PadWords;
        if (!pad || !pad.connected) {
          heap32.fill(0, at, at + PadWords);
          continue;
        }
        let pressed = 0;
        pad.buttons.forEach((button, n) => { if (n < 31 && button.pressed) pressed |= 1 << n; });
        const axis = (n) => Math.round(Math.max(-1, Math.min(1, pad.axes[n] || 0)) * 32767);
        heap32[at] = 1;
        heap32[at + 1] = pressed;
        heap32[at + 2] = axis(0);
        heap32[at + 3] = axis(1);
      }
    }

    // ---- the picture ----

    show(heapU8, rgba, x, y, w, h) {
      // For the benchmark: when the first picture reached the canvas (ms from the navigation).
      if (this.firstPictureMs === undefined) this.firstPictureMs = performance.now();
      if (this.imageBuffer !== heapU8.buffer || this.imageAt !== rgba) {
        this.imageBuffer = heapU8.buffer;
        this.imageAt = rgba;
        this.image = new ImageData(new Uint8ClampedArray(heapU8.buffer, rgba, Width * Height * 4), Width, Height);
      }
      this.sourceContext.putImageData(this.image, 0, 0, x, y, w, h);
      if (this.prescale === 1) this.context.putImageData(this.image, 0, 0, x, y, w, h);
      else this.enlarge(x, y, w, h);
    }

    // Part of the picture onto the canvas in sharp mode: each pixel a block of prescale x prescale.
    enlarge(x, y, w, h) {
      const p = this.prescale;
      this.context.imageSmoothingEnabled = false;
      this.context.drawImage(this.source, x, y, w, h, x * p, y * p, w * p, h * p);
    }

    scaleMode() { return this.scaleChoice || this.layout.mode; }

    nextScaleMode() {
      this.scaleChoice = ScaleModes[(ScaleModes.indexOf(this.scaleMode()) + 1) % ScaleModes.length];
      this.store('zolt2.scale', this.scaleChoice);
      this.fit();
      this.note('SCALE: ' + this.scaleChoice.toUpperCase());
    }

    // The canvas in the page, in device pixels, as the desktop's window lays the picture out.
    // Whole: the largest whole multiple of 640 x 480 that fits, every pixel of the game the same
    // whole number of screen pixels. Sharp: the largest 4:3 area, the picture enlarged with
    // nearest-neighbour to the whole multiple just above that size (the canvas's own size) and
    // brought down to it by the browser's linear filtering. Nearest: the largest 4:3 area,
    // nearest-neighbour throughout. Unchosen, sharp where whole would leave more than a fifth of
    // the height unused. Centred on black.
    static layoutFor(mode, width, height) {
      const whole = Math.max(1, Math.min(Math.floor(width / Width), Math.floor(height / Height)));
      if (mode === null) mode = (height - Height * whole) * 5 > height ? 'sharp' : 'whole';
      if (mode === 'whole') return { mode, width: Width * whole, height: Height * whole, prescale: 1, scale: whole };
      const w = Math.max(1, width * 3 <= height * 4 ? width : Math.floor((height * 4) / 3));
      const h = Math.max(1, width * 3 <= height * 4 ? Math.floor((width * 3) / 4) : height);
      const prescale = mode === 'sharp' ? Math.max(Math.ceil(w / Width), Math.ceil(h / Height)) : 1;
      return { mode, width: w, height: h, prescale, scale: w / Width };
    }

    fit() {
      const ratio = window.devicePixelRatio || 1;
      const stage = $('stage');
      const stageWidth = Math.round(stage.clientWidth * ratio);
      const stageHeight = Math.round(stage.clientHeight * ratio);
      const layout = Page.layoutFor(this.scaleChoice, stageWidth, stageHeight);
      this.layout = layout;
      this.scale = layout.scale;
      if (this.prescale !== layout.prescale) {
        // A new size clears the canvas: the whole picture goes back onto it.
        this.prescale = layout.prescale;
        this.canvas.width = Width * layout.prescale;
        this.canvas.height = Height * layout.prescale;
        if (layout.prescale === 1) this.context.drawImage(this.source, 0, 0);
        else this.enlarge(0, 0, Width, Height);
      }
      this.canvas.style.imageRendering = layout.mode === 'sharp' ? 'auto' : '';
      this.canvas.style.width = layout.width / ratio + 'px';
      this.canvas.style.height = layout.height / ratio + 'px';
      // On whole device pixels, as the desktop's window places it (a centring could fall between).
      this.canvas.style.left = Math.floor((stageWidth - layout.width) / 2) / ratio + 'px';
      this.canvas.style.top = Math.floor((stageHeight - layout.height) / 2) / ratio + 'px';
      // A move to a screen of another density changes the ratio without resizing the window.
      if (this.ratioQuery) this.ratioQuery.removeEventListener('change', this.refit);
      this.refit = this.refit || (() => this.fit());
      this.ratioQuery = window.matchMedia(`(resolution: ${ratio}dppx)`);
      this.ratioQuery.addEventListener('change', this.refit);
    }

    // The picture as the game drew it, 640 x 480 whatever the scale mode, downloaded as a PNG
    // named by the date and time.
    screenshot() {
      const name = 'zolt2-' + Page.stamp(new Date()) + '.png';
      this.source.toBlob((blob) => {
        if (!blob) return this.note('NO SCREENSHOT: THE BROWSER MADE NO PICTURE');
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
        this.note('SCREENSHOT: ' + name);
      }, 'image/png');
    }

    toggleFullscreen() {
      const request = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
      if (request) request.catch(() => this.notice('Full screen was refused by the browser.'));
    }

    showTools() {
      const tools = $('tools');
      tools.classList.remove('idle');
      clearTimeout(this.toolsTimer);
      this.toolsTimer = setTimeout(() => tools.classList.add('idle'), ToolsIdleMs);
    }

    // ---- the speaker ----

    // A key or a click: the sound starts, if the browser takes it as a gesture that may start
    // audio (a lone modifier key is none); until it does, the prompt stays and keys stay the page's.
    gesture() {
      if (this.started) return;
      this.canvas.focus();
      if (!this.audio && !this.startAudio()) return this.beginPlay();
      const resumed = this.audio.resume();
      const settle = () => { if (this.audio && this.audio.state === 'running') this.beginPlay(); };
      if (resumed) resumed.then(settle, (error) => { this.refuseAudio(String((error && error.message) || error)); this.beginPlay(); });
      else settle();
    }

    beginPlay() {
      this.started = true;
      $('prompt').hidden = true;
    }

    // Makes the AudioContext; false (with the notice said) when the browser refuses one.
    startAudio() {
      const AudioContextType = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextType) {
        this.refuseAudio('this browser has no Web Audio');
        return false;
      }
      try {
        this.audio = new AudioContextType({ latencyHint: 'interactive' });
        this.gain = this.audio.createGain();
        this.gain.gain.value = this.heardLevel();
        this.gain.connect(this.audio.destination);
      } catch (error) {
        this.refuseAudio(String((error && error.message) || error));
        return false;
      }
      return true;
    }

    refuseAudio(why) {
      this.audio = null;
      this.audioRefused = true;
      this.notice('No sound: ' + why + '. The game plays silently.');
    }

    // The audio time of a page time: a fixed offset, so that the length of a tone on the audio
    // clock is exactly its length on the page's clock; matched again when the clocks drift.
    audioTimeOf(timeMs) {
      const audio = this.audio;
      if (!audio || audio.state !== 'running') return null;
      const nowS = audio.currentTime - this.now() / 1000;
      if (this.audioOffsetS === null || Math.abs(nowS + AudioLatencyS - this.audioOffsetS) > AudioResyncS)
        this.audioOffsetS = nowS + AudioLatencyS;
      return Math.max(audio.currentTime, timeMs / 1000 + this.audioOffsetS);
    }

    speaker(timeMs, frequencyHz) {
      const at = this.audioTimeOf(timeMs);
      this.speakerLog.push({ timeMs, audioTime: at, frequencyHz });
      this.toneHz = frequencyHz;
      if (at === null) return;
      this.startTone(at, frequencyHz);
    }

    startTone(at, frequencyHz) {
      if (!this.audio) return;
      // Tones at or above half the sample rate would alias: they stay silent, as on the desktop.
      const audible = frequencyHz > 0 && 2 * frequencyHz < this.audio.sampleRate;
      if (!audible) return this.stopTone(at);
      if (this.oscillator) {
        // A change of pitch while sounding keeps the phase.
        this.oscillator.frequency.setValueAtTime(frequencyHz, at);
        return;
      }
      const oscillator = this.audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.setValueAtTime(frequencyHz, at);
      oscillator.connect(this.gain);
      oscillator.start(at);
      this.oscillator = oscillator;
    }

    stopTone(at) {
      if (!this.oscillator) return;
      this.oscillator.stop(at);
      this.oscillator = null;
    }

    // ---- the text screen and the ways out ----

    clearText() { this.text = ''; }

    writeText(text) { this.text += text; }

    message(line) { this.messages.push(line); }

    // ---- the recording, and replays ----

    record(bytes) { this.recording.push(bytes); }

    // The recording of the run that has ended, as a key script named by the date and time.
    downloadRecording() {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob(this.recording, { type: 'text/plain' }));
      link.download = 'zolt2-' + Page.stamp(new Date()) + '.keys';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }

    static stamp(date) {
      const two = (n) => String(n).padStart(2, '0');
      return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}-` +
        `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
    }

    // Reads a key script from the player's file and replays it in a new run, in place of any run
    // going on; the game itself says whether it is a valid script.
    replayFile(file) {
      if (typeof ZoltGame !== 'function') return;
      if (file.size > LargestReplayBytes) return this.notice(`${file.name} is too big to be a recording (${file.size} bytes).`);
      file.arrayBuffer().then(
        (buffer) => this.start({ name: file.name, bytes: new Uint8Array(buffer) }),
        (error) => this.notice(`${file.name} could not be read: ${(error && error.message) || error}`));
    }

    exit(status) {
      this.running = false;
      this.stopTone(this.audio ? this.audio.currentTime : 0);
      $('text').textContent = this.text;
      const ending = this.messages.slice();
      if (status !== 0) ending.push('The game ended with status ' + status + '.');
      $('ending').textContent = ending.join('\n');
      $('stage').hidden = true;
      $('prompt').hidden = true;
      $('textscreen').style.display = 'flex';
      this.exitStatus = status;
      // A run played here leaves its recording to download; a replay has its file already.
      $('download').hidden = this.replay !== null || this.recording.length === 0;
      $('again').focus();
    }

    gameArguments() {
      if (this.replay) return ['--replay'];
      const args = [];
      for (const [name, value] of this.params) if (GameSettings.includes(name)) args.push(`--${name}=${value}`);
      return args;
    }

    refusedAllocation() {
      const nth = Number.parseInt(this.params.get('refuse-alloc') || '0', 10);
      return Number.isFinite(nth) && nth > 0 ? nth : 0;
    }

    notice(text) {
      const notice = $('notice');
      notice.textContent = text;
      notice.hidden = false;
    }

    // A fault that keeps the game from running at all: said in place of the picture.
    fail(text) {
      this.running = false;
      $('text').textContent = '';
      $('ending').textContent = text;
      $('again').hidden = true;
      $('stage').hidden = true;
      $('prompt').hidden = true;
      $('textscreen').style.display = 'flex';
    }
  }

  // A module of one function returning a v128.const: valid only where WebAssembly has its
  // 128-bit SIMD, which the game's rasterizer is compiled to.
  const SimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0,
    10, 22, 1, 20, 0, 0xfd, 0x0c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b]);

  function boot() {
    const page = new Page();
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
    const script = document.createElement('script');
    script.src = 'zolt2-web.js';
    script.onload = () => page.start();
    script.onerror = () => page.fail('The game could not be loaded (zolt2-web.js is missing).');
    document.body.appendChild(script);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot);
  else boot();
})();
