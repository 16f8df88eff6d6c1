// The page around the picture: the notes and their fading, the text screen at the end, the
// settings kept where the browser lets the page keep them, and the names of downloads.
import assert from 'node:assert/strict';
import { mock, test } from 'node:test';

import { fakePage, pageModule } from './page_modules.mjs';

const Furniture = await pageModule('page-furniture.js');

test('a note shows for its time; a new one takes its place and its time', (t) => {
  mock.timers.enable({ apis: ['setTimeout'] });
  t.after(() => mock.timers.reset());
  const $ = fakePage();
  const furniture = Furniture.makeFurniture($, () => ({}));
  Furniture.showNote(furniture, 'VOLUME 90');
  mock.timers.tick(Furniture.NoteMs - 100);
  Furniture.showNote(furniture, 'VOLUME 80');
  mock.timers.tick(Furniture.NoteMs - 1);
  assert.deepEqual([$('note').hidden, $('note').textContent], [false, 'VOLUME 80']);
  mock.timers.tick(1);
  assert.equal($('note').hidden, true);
});

test('the tools fade when the pointer rests', (t) => {
  mock.timers.enable({ apis: ['setTimeout'] });
  t.after(() => mock.timers.reset());
  const $ = fakePage();
  const furniture = Furniture.makeFurniture($, () => ({}));
  Furniture.showTools(furniture);
  mock.timers.tick(Furniture.ToolsIdleMs);
  assert.ok($('tools').classList.contains('idle'));
  Furniture.showTools(furniture);
  assert.ok(!$('tools').classList.contains('idle'));
});

test('the end shows the text screen, the messages, a status but 0, and the recording\'s button', () => {
  const cases = [
    [0, [], true, ''],
    [2, ['zolt2: bad option'], false, 'zolt2: bad option\nThe game ended with status 2.'],
  ];
  for (const [status, messages, download, ending] of cases) {
    const $ = fakePage();
    $('download').hidden = true;
    Furniture.showEnding(Furniture.makeFurniture($, () => ({})), 'THANK YOU', messages, status, download);
    assert.deepEqual([$('text').textContent, $('ending').textContent, $('download').hidden, $('textscreen').style.display,
      $('stage').hidden, $('again').focused], ['THANK YOU', ending, !download, 'flex', true, 1]);
  }
});

test('kept settings are read back; where the browser keeps none, the fallback serves', () => {
  const kept = new Map();
  const storage = { getItem: (name) => (kept.has(name) ? kept.get(name) : null), setItem: (name, value) => kept.set(name, value) };
  const furniture = Furniture.makeFurniture(fakePage(), () => storage);
  Furniture.store(furniture, 'zolt2.volume', 40);
  assert.deepEqual([Furniture.storedNumber(furniture, 'zolt2.volume', 100), Furniture.storedNumber(furniture, 'zolt2.mute', 0)], [40, 0]);
  Furniture.store(furniture, 'zolt2.scale', 'sharp');
  assert.equal(Furniture.storedText(furniture, 'zolt2.scale'), 'sharp');
  assert.equal(Furniture.storedNumber(furniture, 'zolt2.scale', 5), 5, 'a number that is none');
  const refused = Furniture.makeFurniture(fakePage(), () => { throw new Error('SecurityError'); });
  Furniture.store(refused, 'zolt2.volume', 40);
  assert.deepEqual([Furniture.storedNumber(refused, 'zolt2.volume', 100), Furniture.storedText(refused, 'zolt2.scale')], [100, null]);
});

test('downloads are named by the local date and time', () => {
  assert.equal(Furniture.stamp(new Date(2026, 0, 5, 7, 8, 9)), '2026-01-05-070809');
  assert.equal(Furniture.stamp(new Date(2026, 11, 24, 18, 30, 5)), '2026-12-24-183005');
});
