// The controls of a touch screen: during a match each player's four directions and warp at its
// own side of the screen, on the setup screen (and the screens after a match) its size keys, Enter
// and Escape. Each button is the key of the players' key table it stands for: a press of it is
// that key's press. Every finger is its own pointer, so both players play at once.
import { PlayerKeys, UsageOfCode } from './page-constants.js';

// The setup screen's keys as buttons: the cursor keys size the arena and the ball.
export const SetupButtons = [
  { label: 'Arena +', code: 'ArrowUp' }, { label: 'Arena \u2212', code: 'ArrowDown' },
  { label: 'Ball \u2212', code: 'ArrowLeft' }, { label: 'Ball +', code: 'ArrowRight' },
  { label: 'Enter: play', code: 'Enter' }, { label: 'Esc', code: 'Escape', always: true },
];
const MoveLabels = { up: '\u25b2', down: '\u25bc', left: '\u25c0', right: '\u25b6', warp: 'warp' };

// Whether the page is on a touch screen (a coarse pointer, or touch points the browser reports).
export function isTouchScreen(window) {
  return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
    (window.navigator && window.navigator.maxTouchPoints > 0);
}

// The buttons of each player's pad, from the key table: [{ player, move, label, usage }].
export function padButtons() {
  return PlayerKeys.map((key) => ({ player: key.player, move: key.move, label: MoveLabels[key.move], usage: key.usage }));
}

function button(document, label, usage, aria, press) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = label;
  element.setAttribute('aria-label', aria);
  element.dataset.usage = String(usage);
  // At the finger's touch, not at its lift: a steer must come when the thumb comes down.
  element.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    press(usage);
  });
  return element;
}

// Fills the touch controls' box (element) with both players' pads and the setup screen's
// buttons; press(usage) is a key press at that key's position.
export function buildTouch(document, element, press) {
  for (const player of [0, 1]) {
    const pad = document.createElement('div');
    pad.className = 'touch-pad';
    pad.id = 'touch-' + (player + 1);
    for (const key of padButtons().filter((b) => b.player === player)) {
      const b = button(document, key.label, key.usage, `player ${player + 1} ${key.move}`, press);
      b.className = 'touch-' + key.move;
      pad.appendChild(b);
    }
    element.appendChild(pad);
  }
  const setup = document.createElement('div');
  setup.id = 'touch-setup';
  for (const { label, code, always } of SetupButtons) {
    const b = button(document, label, UsageOfCode[code], label, press);
    // Escape ends a match too: it stays during play.
    if (always) b.className = 'touch-always';
    setup.appendChild(b);
  }
  element.appendChild(setup);
}

// While the game runs: during a match the players' pads and Escape show, else the setup
// screen's buttons; once it has ended, none.
export function showTouch(element, byId, running, playing) {
  element.hidden = !running;
  byId('touch-1').hidden = !playing;
  byId('touch-2').hidden = !playing;
  byId('touch-setup').classList.toggle('playing', playing);
}
