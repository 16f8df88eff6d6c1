// The players' keys drawn around the picture, each player's in its colour at its own side, made
// from the one table of the players' keys; beside the picture where there is room, else below it,
// else over the picture's foot, where it shows on the setup screen until the first key or click
// and then only when asked for (the Keys button).
import { PlayerKeys } from './page-constants.js';

export const MoveNames = { up: 'up', down: 'down', left: 'left', right: 'right', warp: 'warp' };
// Room a player's block needs beside the picture, and the legend's height below it (CSS pixels).
export const BesideWidth = 170;
export const BelowHeight = 150;

// The players' colours as the game tells them (0xRRGGBB each, zolt_page_colours) set on style (the
// page's root element's): the legend's blocks and the touch controls wear --player-1 and --player-2.
export function setPlayerColours(style, colours) {
  colours.forEach((rgb, player) => style.setProperty('--player-' + (player + 1), '#' + rgb.toString(16).padStart(6, '0')));
}

// The legend's record: where it lies, whether a match is on, whether the player asked for it.
export function makeLegend() {
  return { placement: 'over', playing: false, dismissed: false, asked: false, closed: false };
}

// The players' key lists as [{ player, rows: [[move, label], ...] }], in the table's order.
export function legendRows() {
  return [0, 1].map((player) => ({
    player,
    rows: PlayerKeys.filter((key) => key.player === player).map((key) => [MoveNames[key.move], key.label]),
  }));
}

// Fills element (the legend's box) with both players' keys. document: the page's.
export function buildLegend(document, element) {
  for (const { player, rows } of legendRows()) {
    const block = document.createElement('div');
    block.className = 'legend-player';
    block.id = 'legend-' + (player + 1);
    block.style.color = 'var(--player-' + (player + 1) + ')';
    const title = document.createElement('div');
    title.className = 'legend-title';
    title.textContent = 'Player ' + (player + 1);
    block.appendChild(title);
    for (const [move, label] of rows) {
      const row = document.createElement('div');
      const cap = document.createElement('kbd');
      cap.textContent = label;
      row.append(move + ' ', cap);
      block.appendChild(row);
    }
    element.appendChild(block);
  }
}

// Where the legend goes for a picture of pictureWidth x pictureHeight centred in a view of
// viewWidth x viewHeight (CSS pixels): 'beside', 'below' or 'over'.
export function placementFor(viewWidth, viewHeight, pictureWidth, pictureHeight) {
  if ((viewWidth - pictureWidth) / 2 >= BesideWidth) return 'beside';
  if (viewHeight - pictureHeight >= BelowHeight) return 'below';
  return 'over';
}

// Whether the legend shows: always where it covers nothing; over the picture, on the setup screen
// until the first key or click, and whenever asked for.
export function legendShown(legend) {
  if (legend.asked) return true;
  if (legend.closed) return false;
  if (legend.placement !== 'over') return true;
  return !legend.playing && !legend.dismissed;
}

// The Keys button: the legend shown goes, a legend not shown comes.
export function toggleLegend(legend) {
  const shown = legendShown(legend);
  legend.asked = !shown;
  legend.closed = shown;
}

// Lays the legend's blocks (block1, block2: elements) out around the picture's box (a DOMRect)
// in a view of viewWidth x viewHeight, for its placement; shows or hides element, its box.
export function layOutLegend(legend, element, blocks, box, viewWidth, viewHeight) {
  legend.placement = placementFor(viewWidth, viewHeight, box.width, box.height);
  element.hidden = !legendShown(legend);
  element.className = 'legend-' + legend.placement;
  const [one, two] = blocks;
  const px = (n) => Math.round(n) + 'px';
  if (legend.placement === 'beside') {
    // Each player's block in the middle of its side's margin.
    one.style.left = px(box.left / 2 - BesideWidth / 2);
    two.style.left = px(box.right + (viewWidth - box.right) / 2 - BesideWidth / 2);
    one.style.top = two.style.top = px(box.top + box.height / 2 - BelowHeight / 2);
  } else {
    // Under the picture, or over its foot: player 1 under the left view, player 2 the right.
    const top = legend.placement === 'below' ? box.bottom + 8 : box.bottom - BelowHeight;
    one.style.left = px(Math.max(0, box.left + box.width / 4 - BesideWidth / 2));
    two.style.left = px(Math.min(viewWidth - BesideWidth, box.left + (3 * box.width) / 4 - BesideWidth / 2));
    one.style.top = two.style.top = px(Math.max(0, top));
  }
}

// Fills the help table's body (F1) with a row per move: its name and both players' keys.
export function fillHelpRows(document, body) {
  const [one, two] = legendRows();
  one.rows.forEach(([move, label], i) => {
    const row = document.createElement('tr');
    for (const text of [move, label, two.rows[i][1]]) {
      const cell = document.createElement('td');
      cell.textContent = text;
      row.appendChild(cell);
    }
    body.appendChild(row);
  });
}
