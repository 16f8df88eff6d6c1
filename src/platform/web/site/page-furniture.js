// The page around the picture: the notes over it (volume, scale, screenshot), the notices under
// it, the sign of the pause and the table of the keys, the tools that fade when the pointer rests,
// the text screen at the program's end, the settings kept between visits, and downloads.
export const NoteMs = 1500;
export const ToolsIdleMs = 2500;

// byId(id): the page's element of that id; storage(): the browser's localStorage (asking for it may
// throw where the browser keeps nothing for the page).
export function makeFurniture(byId, storage) {
  return { byId, storage, noteTimer: 0, toolsTimer: 0 };
}

// A short note over the picture, gone after NoteMs (a new one takes its place).
export function showNote(furniture, text) {
  const note = furniture.byId('note');
  note.textContent = text;
  note.hidden = false;
  clearTimeout(furniture.noteTimer);
  furniture.noteTimer = setTimeout(() => { note.hidden = true; }, NoteMs);
}

// A notice under the picture that stays: what the page could not do (sound, full screen, a file).
export function showNotice(furniture, text) {
  const notice = furniture.byId('notice');
  notice.textContent = text;
  notice.hidden = false;
}

// The notice goes (a new run begins).
export function hideNotice(furniture) { furniture.byId('notice').hidden = true; }

// Asks the player (text) with the two answers' buttons: yes() or no() as the player answers.
export function showAsk(furniture, text, yes, no) {
  const $ = furniture.byId;
  $('asktext').textContent = text;
  $('ask').hidden = false;
  const answer = (chosen) => () => {
    $('askyes').onclick = $('askno').onclick = null;
    $('ask').hidden = true;
    chosen();
  };
  $('askyes').onclick = answer(yes);
  $('askno').onclick = answer(no);
  $('askno').focus();
}

// The question goes unanswered (a new run begins).
export function hideAsk(furniture) { furniture.byId('ask').hidden = true; }

// Whether a key press is for the page's own control that has the focus: Tab and Shift+Tab move
// between the controls, Enter and Space press them, Escape leaves them for the picture.
export function isFurnitureKey(event) {
  const target = event.target;
  if (!target || target.tagName !== 'BUTTON') return false;
  return ['Tab', 'Enter', 'NumpadEnter', 'Space', 'Escape'].includes(event.code);
}

// The tools show while the pointer moves, and fade ToolsIdleMs after it rests.
export function showTools(furniture) {
  const tools = furniture.byId('tools');
  tools.classList.remove('idle');
  clearTimeout(furniture.toolsTimer);
  furniture.toolsTimer = setTimeout(() => tools.classList.add('idle'), ToolsIdleMs);
}

// The table of the keys, shown while F1 is held.
export function showHelp(furniture, shown) { furniture.byId('help').hidden = !shown; }

// The sign of the pause over the picture.
export function showPaused(furniture, shown) { furniture.byId('paused').hidden = !shown; }

// The prompt to press a key goes once play begins.
export function hidePrompt(furniture) { furniture.byId('prompt').hidden = true; }

// The picture for a new run: the text screen and the download gone.
export function showStage(furniture) {
  furniture.byId('textscreen').style.display = 'none';
  furniture.byId('download').hidden = true;
  furniture.byId('stage').hidden = false;
}

// The program ended with status: its text screen, its messages and any status but 0, and
// (download) the button of the recording; the focus on "Play again".
export function showEnding(furniture, text, messages, status, download) {
  const $ = furniture.byId;
  $('text').textContent = text;
  const ending = messages.slice();
  if (status !== 0) ending.push('The game ended with status ' + status + '.');
  $('ending').textContent = ending.join('\n');
  $('stage').hidden = true;
  $('prompt').hidden = true;
  $('textscreen').style.display = 'flex';
  $('download').hidden = !download;
  $('again').focus();
}

// A fault that keeps the game from running at all: said in place of the picture.
export function showFailure(furniture, text) {
  const $ = furniture.byId;
  $('text').textContent = '';
  $('ending').textContent = text;
  $('again').hidden = true;
  $('stage').hidden = true;
  $('prompt').hidden = true;
  $('textscreen').style.display = 'flex';
}

// The settings (volume, mute, scale mode) are kept between visits where the browser lets the
// page keep them; elsewhere for this visit only.
export function storedNumber(furniture, name, fallback) {
  try {
    const value = Number.parseInt(furniture.storage().getItem(name), 10);
    return Number.isFinite(value) ? value : fallback;
  } catch (error) {
    return fallback;
  }
}

// A kept setting as text; null when none is kept.
export function storedText(furniture, name) {
  try { return furniture.storage().getItem(name); } catch (error) { return null; }
}

// Keeps a setting for the next visit, where the browser lets the page.
export function store(furniture, name, value) {
  try { furniture.storage().setItem(name, String(value)); } catch (error) { /* kept for this visit only */ }
}

// The date and time as a file's name takes it: 2026-12-24-183005.
export function stamp(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}-` +
    `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
}

// Offers blob as a download named name. document: the page's; url: the browser's URL.
export function download(document, url, blob, name) {
  const link = document.createElement('a');
  link.href = url.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => url.revokeObjectURL(link.href), 60000);
}
