// The legend of the players' keys: where it lies around the picture and when it shows.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageModule } from './page_modules.mjs';

const Legend = await pageModule('page-legend.js');
const { PlayerKeys } = await pageModule('page-constants.js');

test('each player\'s rows are its moves of the key table, in the table\'s order', () => {
  const rows = Legend.legendRows();
  assert.deepEqual(rows.map((r) => r.player), [0, 1]);
  for (const { player, rows: moves } of rows) {
    const own = PlayerKeys.filter((key) => key.player === player);
    assert.deepEqual(moves, own.map((key) => [key.move, key.label]));
    assert.deepEqual(moves.map(([move]) => move), ['up', 'down', 'left', 'right', 'warp']);
  }
});

test('the legend goes beside the picture where there is room, else below, else over it', () => {
  const cases = [
    // view, picture: the layouts of a laptop, a full-HD screen, a small window and a phone.
    [[1366, 768], [640, 480], 'beside'],
    [[1920, 1080], [1280, 960], 'beside'],
    [[800, 600], [640, 480], 'over'],
    [[700, 700], [640, 480], 'below'],
    [[844, 390], [520, 390], 'over'],
  ];
  for (const [[vw, vh], [pw, ph], placement] of cases)
    assert.equal(Legend.placementFor(vw, vh, pw, ph), placement, `${vw} x ${vh}`);
});

test('over the picture it shows on the setup screen until the first press; elsewhere always; Keys toggles it', () => {
  const cases = [
    { placement: 'beside', playing: true, dismissed: true, shown: true },
    { placement: 'over', playing: false, dismissed: false, shown: true },
    { placement: 'over', playing: false, dismissed: true, shown: false },
    { placement: 'over', playing: true, dismissed: false, shown: false },
  ];
  for (const c of cases) {
    const legend = { ...Legend.makeLegend(), ...c };
    assert.equal(Legend.legendShown(legend), c.shown, JSON.stringify(c));
    Legend.toggleLegend(legend);
    assert.equal(Legend.legendShown(legend), !c.shown, 'Keys: ' + JSON.stringify(c));
    Legend.toggleLegend(legend);
    assert.equal(Legend.legendShown(legend), c.shown, 'Keys twice: ' + JSON.stringify(c));
  }
});

test('the players\' colours the game tells are set as CSS colours of six hex digits, leading zeros kept', () => {
  const set = {};
  const style = { setProperty: (name, value) => { set[name] = value; } };
  Legend.setPlayerColours(style, [0xff6161, 0x0038ff]);
  assert.deepEqual(set, { '--player-1': '#ff6161', '--player-2': '#0038ff' });
});
