// The picture: the game's 640 x 480 frames on the canvas, laid out in the page by the scale mode
// (whole multiples, sharp or nearest), the choice of mode, the screenshot and full screen.
import { Height, Width } from './page-constants.js';

// How the picture fills the page, in the order Shift+F12 steps through them (see layoutFor()).
export const ScaleModes = ['whole', 'sharp', 'nearest'];

// canvas: the page's canvas; outside: { document, window, stage the element the canvas lies in,
// storedText(name), store(name, value), note(text), notice(text), download(blob, name), stamp() }.
export function makePicture(canvas, outside) {
  const stored = outside.storedText('zolt2.scale');
  const picture = {
    outside,
    canvas,
    context: canvas.getContext('2d', { alpha: false }),
    image: null,        // an ImageData over the module's picture, remade when memory grows
    imageBuffer: null,
    imageAt: 0,
    // The scale mode chosen with Shift+F12 (kept like the volume); null: by the page's size.
    scaleChoice: ScaleModes.includes(stored) ? stored : null,
    // The whole picture at 640 x 480, which the canvas shows enlarged in sharp mode. At prescale
    // 1 the canvas itself holds it, and the source is brought up to date only when asked for.
    source: outside.document.createElement('canvas'),
    sourceContext: null,
    sourceBehind: false,
    prescale: undefined,
    layout: null,
    scale: 1,
    ratioQuery: null,
    refit: null,
    firstPictureMs: undefined, // for the benchmark: when the first picture reached the canvas
  };
  picture.source.width = Width;
  picture.source.height = Height;
  picture.sourceContext = picture.source.getContext('2d', { alpha: false });
  return picture;
}

// Shows the rectangle (x, y, w, h) of the module's RGBA picture at rgba of heapU8.
export function showPicture(picture, heapU8, rgba, x, y, w, h) {
  if (picture.firstPictureMs === undefined) picture.firstPictureMs = picture.outside.window.performance.now();
  if (picture.imageBuffer !== heapU8.buffer || picture.imageAt !== rgba) {
    picture.imageBuffer = heapU8.buffer;
    picture.imageAt = rgba;
    picture.image = new ImageData(new Uint8ClampedArray(heapU8.buffer, rgba, Width * Height * 4), Width, Height);
  }
  if (picture.prescale === 1) {
    picture.context.putImageData(picture.image, 0, 0, x, y, w, h);
    picture.sourceBehind = true;
    return;
  }
  picture.sourceContext.putImageData(picture.image, 0, 0, x, y, w, h);
  enlarge(picture, x, y, w, h);
}

// The source canvas, holding the picture shown (copied from the canvas where that holds it).
function currentSource(picture) {
  if (picture.sourceBehind) {
    picture.sourceBehind = false;
    picture.sourceContext.drawImage(picture.canvas, 0, 0);
  }
  return picture.source;
}

// Part of the picture onto the canvas in sharp mode: each pixel a block of prescale x prescale.
function enlarge(picture, x, y, w, h) {
  const p = picture.prescale;
  picture.context.imageSmoothingEnabled = false;
  picture.context.drawImage(picture.source, x, y, w, h, x * p, y * p, w * p, h * p);
}

// The scale mode shown: the one chosen, or the page size's.
export function scaleMode(picture) { return picture.scaleChoice || picture.layout.mode; }

// Shift+F12: the next mode after the one shown, kept for the next visit and noted.
export function nextScaleMode(picture) {
  picture.scaleChoice = ScaleModes[(ScaleModes.indexOf(scaleMode(picture)) + 1) % ScaleModes.length];
  picture.outside.store('zolt2.scale', picture.scaleChoice);
  fitPicture(picture);
  picture.outside.note('SCALE: ' + picture.scaleChoice.toUpperCase());
}

// The canvas in the page, in device pixels, as the desktop's window lays the picture out.
// Whole: the largest whole multiple of 640 x 480 that fits, every pixel of the game the same
// whole number of screen pixels. Sharp: the largest 4:3 area, the picture enlarged with
// nearest-neighbour to the whole multiple just above that size (the canvas's own size) and
// brought down to it by the browser's linear filtering. Nearest: the largest 4:3 area,
// nearest-neighbour throughout. Unchosen (mode null), sharp where whole would leave more than a
// fifth of the height unused or the picture does not fit at all. Centred on black.
export function layoutFor(mode, width, height) {
  const whole = Math.max(1, Math.min(Math.floor(width / Width), Math.floor(height / Height)));
  // A view smaller than the picture (a phone's) takes sharp too: whole would cut the picture off.
  const fits = Width <= width && Height <= height;
  if (mode === null) mode = !fits || (height - Height * whole) * 5 > height ? 'sharp' : 'whole';
  if (mode === 'whole') return { mode, width: Width * whole, height: Height * whole, prescale: 1, scale: whole };
  const w = Math.max(1, width * 3 <= height * 4 ? width : Math.floor((height * 4) / 3));
  const h = Math.max(1, width * 3 <= height * 4 ? Math.floor((width * 3) / 4) : height);
  const prescale = mode === 'sharp' ? Math.max(Math.ceil(w / Width), Math.ceil(h / Height)) : 1;
  return { mode, width: w, height: h, prescale, scale: w / Width };
}

// Lays the canvas out for the page's size now (and again when the screen's density changes).
export function fitPicture(picture) {
  const { window, stage } = picture.outside;
  const ratio = window.devicePixelRatio || 1;
  const stageWidth = Math.round(stage.clientWidth * ratio);
  const stageHeight = Math.round(stage.clientHeight * ratio);
  const layout = layoutFor(picture.scaleChoice, stageWidth, stageHeight);
  picture.layout = layout;
  picture.scale = layout.scale;
  const canvas = picture.canvas;
  if (picture.prescale !== layout.prescale) {
    // A new size clears the canvas: the whole picture goes back onto it.
    currentSource(picture);
    picture.prescale = layout.prescale;
    canvas.width = Width * layout.prescale;
    canvas.height = Height * layout.prescale;
    if (layout.prescale === 1) picture.context.drawImage(picture.source, 0, 0);
    else enlarge(picture, 0, 0, Width, Height);
  }
  canvas.style.imageRendering = layout.mode === 'sharp' ? 'auto' : '';
  canvas.style.width = layout.width / ratio + 'px';
  canvas.style.height = layout.height / ratio + 'px';
  // On whole device pixels, as the desktop's window places it (a centring could fall between).
  canvas.style.left = Math.floor((stageWidth - layout.width) / 2) / ratio + 'px';
  canvas.style.top = Math.floor((stageHeight - layout.height) / 2) / ratio + 'px';
  // A move to a screen of another density changes the ratio without resizing the window.
  if (picture.ratioQuery) picture.ratioQuery.removeEventListener('change', picture.refit);
  picture.refit = picture.refit || (() => fitPicture(picture));
  picture.ratioQuery = window.matchMedia(`(resolution: ${ratio}dppx)`);
  picture.ratioQuery.addEventListener('change', picture.refit);
}

// The picture as the game drew it, 640 x 480 whatever the scale mode, downloaded as a PNG named
// by the date and time.
export function takeScreenshot(picture) {
  const { outside } = picture;
  const name = 'zolt2-' + outside.stamp() + '.png';
  currentSource(picture).toBlob((blob) => {
    if (!blob) return outside.note('NO SCREENSHOT: THE BROWSER MADE NO PICTURE');
    outside.download(blob, name);
    outside.note('SCREENSHOT: ' + name);
  }, 'image/png');
}

// Into full screen or out of it; a refusal is said in a notice.
export function toggleFullscreen(picture) {
  const document = picture.outside.document;
  const request = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
  if (request) request.catch(() => picture.outside.notice('Full screen was refused by the browser.'));
}
