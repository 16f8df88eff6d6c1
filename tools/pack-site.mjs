// Makes an assembled web site small and playable offline: the page's modules bundled into one
// minified zolt2-page.js (esbuild), the game's loader and the page's style minified, the service worker written with the site's version and files,
// and every file that shrinks precompressed beside itself (NAME.gz, NAME.br) for a server that
// sends them with their Content-Encoding. Usage: node tools/pack-site.mjs SITE MODULES SERVICE_WORKER
// (MODULES: the folder of the page's modules, page-constants.js among them).
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const [site, modules, workerSource] = process.argv.slice(2);
if (!workerSource) {
  console.error('usage: node tools/pack-site.mjs SITE MODULES SERVICE_WORKER');
  process.exit(2);
}
const require = createRequire(path.join(path.dirname(fileURLToPath(import.meta.url)), '../tests/web/package.json'));
const esbuild = require('esbuild');

// Files whose compressed form is sent when it is smaller; a PNG is compressed already.
const Compressible = new Set(['.html', '.js', '.wasm', '.webmanifest']);

esbuild.buildSync({
  entryPoints: [path.join(modules, 'zolt2-page.js')],
  outfile: path.join(site, 'zolt2-page.js'),
  bundle: true,
  format: 'esm',
  minify: true,
  target: 'es2020',
  legalComments: 'none',
  logLevel: 'warning',
});

// The game's loader (emcc's output, whitespace and long names left in) and the page's style sheet
// minified in place.
const loader = path.join(site, 'zolt2-web.js');
fs.writeFileSync(loader, esbuild.transformSync(fs.readFileSync(loader, 'utf8'), { minify: true, target: 'es2020' }).code);
const indexFile = path.join(site, 'index.html');
const html = fs.readFileSync(indexFile, 'utf8');
const style = html.match(/<style>([^]*?)<\/style>/);
if (style) {
  const css = esbuild.transformSync(style[1], { loader: 'css', minify: true }).code.trim();
  fs.writeFileSync(indexFile, html.replace(style[1], css));
}

// The version is the hash of the site's files, so that every change of any file is a new one.
const files = fs.readdirSync(site).filter((name) => !/\.(gz|br)$/.test(name) && name !== 'service-worker.js').sort();
const hash = createHash('sha256');
for (const name of files) hash.update(name).update(fs.readFileSync(path.join(site, name)));
const version = hash.digest('hex').slice(0, 16);
const worker = fs.readFileSync(workerSource, 'utf8').replace('@VERSION@', version).replace('@FILES@', JSON.stringify(files));
fs.writeFileSync(path.join(site, 'service-worker.js'), worker);

for (const name of fs.readdirSync(site)) {
  if (!Compressible.has(path.extname(name))) continue;
  const original = fs.readFileSync(path.join(site, name));
  const packed = {
    gz: zlib.gzipSync(original, { level: 9 }),
    br: zlib.brotliCompressSync(original, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: original.length },
    }),
  };
  for (const [suffix, bytes] of Object.entries(packed)) {
    const file = path.join(site, `${name}.${suffix}`);
    if (bytes.length < original.length) fs.writeFileSync(file, bytes);
    else fs.rmSync(file, { force: true });
  }
}
console.log(version);
