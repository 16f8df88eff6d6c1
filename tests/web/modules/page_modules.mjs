// What the tests of the page's modules share: the modules as the build assembles them (the site's
// scripts next to the generated constants, in ZOLT_PAGE_MODULES), and fakes of the browser's parts.
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const Folder = process.env.ZOLT_PAGE_MODULES;

// The page's module of that file name (page-keys.js), imported.
export function pageModule(name) {
  if (!Folder) throw new Error('ZOLT_PAGE_MODULES names no folder of the page\'s modules');
  return import(pathToFileURL(path.join(Folder, name)).href);
}

// An element of the page as the modules use it: hidden, textContent, style, classList, focus().
export function fakeElement() {
  const classes = new Set();
  return {
    hidden: true,
    textContent: '',
    style: {},
    focused: 0,
    focus() { ++this.focused; },
    classList: { add: (c) => classes.add(c), remove: (c) => classes.delete(c), contains: (c) => classes.has(c) },
  };
}

// byId for a page of fake elements, each made at its first look.
export function fakePage() {
  const elements = new Map();
  return (id) => {
    if (!elements.has(id)) elements.set(id, fakeElement());
    return elements.get(id);
  };
}
