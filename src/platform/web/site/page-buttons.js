// The page's buttons for what the window keys do (the legend of the keys, pause, mute and the
// volume), in the tools beside the picture: each reachable by keyboard and named for a screen
// reader, and showing the state it changes.

// byId: the page's elements; act: { keys(), pause(), mute(), volume(steps) }.
export function bindButtons(byId, act) {
  const bind = (id, action) => {
    const element = byId(id);
    // A click leaves the focus where it was (on the picture, whose keys are the game's).
    element.addEventListener('pointerdown', (event) => event.preventDefault());
    element.addEventListener('click', action);
  };
  bind('keys', () => act.keys());
  bind('pause', () => act.pause());
  bind('mute', () => act.mute());
  bind('volumedown', () => act.volume(-1));
  bind('volumeup', () => act.volume(1));
}

// The buttons' states: paused, muted, the volume (0..100) and whether the legend shows.
export function showButtonStates(byId, { paused, muted, volume, legend }) {
  const pause = byId('pause');
  pause.setAttribute('aria-pressed', String(paused));
  pause.textContent = paused ? 'Go on' : 'Pause';
  const mute = byId('mute');
  mute.setAttribute('aria-pressed', String(muted));
  mute.textContent = muted ? 'Sound on' : 'Mute';
  byId('volume').textContent = muted ? 'off' : String(volume);
  byId('keys').setAttribute('aria-expanded', String(legend));
}
