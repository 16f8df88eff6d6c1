// The same game natively and in WebAssembly: runs the native zolt2-script and its WebAssembly
// build (under Node) on the same scripts and options, and fails at the first difference of exit
// status, text screen, messages, trace line or picture, naming it. The scripts are the project's
// own and random whole matches at random sizes made from a fixed seed.
//
// Usage: node compare_script_runs.mjs NATIVE WEB_JS SOURCE_DIR [MATCHES [SEED]]
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';

import { randomMatchScript, Random } from './random_match.mjs';

const [native, webJs, sourceDir, matchArg = '300', seedArg = '20261224'] = process.argv.slice(2);
if (!native || !webJs || !sourceDir) {
  console.error('usage: node compare_script_runs.mjs NATIVE WEB_JS SOURCE_DIR [MATCHES [SEED]]');
  process.exit(2);
}
const Parallel = 4;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-compare-'));

function run(command, args) {
  return new Promise((resolve) => {
    execFile(command, args, { maxBuffer: 64 << 20, encoding: 'latin1' }, (error, stdout, stderr) => {
      resolve({ status: error ? (typeof error.code === 'number' ? error.code : String(error.code || error.signal)) : 0, stdout, stderr });
    });
  });
}

// A PNG as the bytes that make its picture: every chunk but the image data as it is, and the
// image data inflated (the two builds compress it differently, so that alone may differ).
function pictureOf(file) {
  const bytes = fs.readFileSync(file);
  const chunks = [];
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const size = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + size);
    if (type === 'IDAT') data.push(body);
    else chunks.push({ type, body });
    at += 12 + size;
  }
  return { chunks, pixels: inflateSync(Buffer.concat(data)) };
}

// The first difference of two pictures in words, or null.
function pictureDifference(nativeFile, webFile) {
  const a = pictureOf(nativeFile);
  const b = pictureOf(webFile);
  const types = (p) => p.chunks.map((c) => c.type).join(' ');
  if (types(a) !== types(b)) return `chunks ${types(a)} natively, ${types(b)} in the browser build`;
  for (let i = 0; i < a.chunks.length; ++i) {
    const [x, y] = [a.chunks[i].body, b.chunks[i].body];
    if (!x.equals(y)) return `${a.chunks[i].type} chunk differs`;
  }
  // Rows of 641 bytes: the filter byte, then 640 palette indices.
  const rowBytes = 641;
  for (let i = 0; i < Math.max(a.pixels.length, b.pixels.length); ++i) {
    if (a.pixels[i] !== b.pixels[i]) {
      const row = Math.floor(i / rowBytes);
      const column = (i % rowBytes) - 1;
      return `pixel (${column}, ${row}): index ${a.pixels[i]} natively, ${b.pixels[i]} in the browser build`;
    }
  }
  return null;
}

function firstLineDifference(what, a, b) {
  const x = a.split('\n');
  const y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i) {
    if (x[i] !== y[i])
      return `${what} line ${i + 1}: natively ${JSON.stringify(x[i])}, in the browser build ${JSON.stringify(y[i])}`;
  }
  return null;
}

// Runs one case both ways; the first difference in words, or null.
async function compare(testCase, index) {
  const folder = path.join(scratch, String(index));
  fs.mkdirSync(folder);
  const outputs = (side) => {
    const args = ['--trace', path.join(folder, side + '.trace'), '--final', path.join(folder, side + '-final.png')];
    for (const t of testCase.shots) args.push('--shot', `${t}=${path.join(folder, `${side}-${t}.png`)}`);
    return args.concat(testCase.options || [], [testCase.script]);
  };
  const [a, b] = await Promise.all([run(native, outputs('native')), run('node', [webJs].concat(outputs('web')))]);
  const named = `${testCase.name}`;
  if (a.status !== b.status) return `${named}: exit status ${a.status} natively, ${b.status} in the browser build (${b.stderr.trim()})`;
  const text = firstLineDifference('text screen', a.stdout, b.stdout);
  if (text) return `${named}: ${text}`;
  const messages = firstLineDifference('message', a.stderr, b.stderr);
  if (messages) return `${named}: ${messages}`;
  const read = (file) => (fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : '(none)');
  const trace = firstLineDifference('trace', read(path.join(folder, 'native.trace')), read(path.join(folder, 'web.trace')));
  if (trace) return `${named}: ${trace}`;
  for (const shot of testCase.shots.map(String).concat(['final'])) {
    const nativeFile = path.join(folder, `native-${shot}.png`);
    const webFile = path.join(folder, `web-${shot}.png`);
    const shotName = shot === 'final' ? 'the final picture' : `the shot at ${shot} ms`;
    if (fs.existsSync(nativeFile) !== fs.existsSync(webFile)) return `${named}: ${shotName} was written by one build only`;
    if (!fs.existsSync(nativeFile)) continue;
    const difference = pictureDifference(nativeFile, webFile);
    if (difference) return `${named}: ${shotName}: ${difference}`;
  }
  fs.rmSync(folder, { recursive: true, force: true });
  return a.status === 0 || testCase.anyStatus ? null : `${named}: the native run itself ended with status ${a.status}`;
}

function projectCases() {
  const cases = [];
  const add = (file, shots, extra = {}) => cases.push({ name: path.relative(sourceDir, file), script: file, shots, ...extra });
  const everySecond = [500, 1500, 2500, 3500, 5000, 7000, 9000, 12000];
  for (const folder of ['docs/scripts', 'tests/match/scripts', 'packaging']) {
    for (const name of fs.readdirSync(path.join(sourceDir, folder)).sort()) {
      if (/\.(script|txt)$/.test(name)) add(path.join(sourceDir, folder, name), everySecond, { anyStatus: true });
    }
  }
  // The ways out of faults: every memory request refused in turn, and a key script that runs out.
  const setup = path.join(sourceDir, 'docs/scripts/setup.script');
  for (let nth = 1; nth <= 10; ++nth)
    cases.push({ name: `setup.script --refuse-alloc ${nth}`, script: setup, shots: [], options: ['--refuse-alloc', String(nth)], anyStatus: true });
  // The command line read the same way: its answers, a refusal of each kind, and the run's choices.
  const commandLines = [['--help'], ['--version'], ['--bogus'], ['--level', 'expert'], ['--computer=3'], ['--until=-5'],
    ['--colours', 'distinct', '--computer', 'both', '--level', '1=easy', '--seed', '4']];
  for (const options of commandLines)
    cases.push({ name: `setup.script ${options.join(' ')}`, script: setup, shots: [], options, anyStatus: true });
  // Computer players choosing every move of both players for a minute of play: the browser
  // build must choose the same moves, at the starting sizes and with the smallest balls.
  const computerMatches = [['starting sizes', ''], ['arena 80, ball 3', '100 Down\n'.repeat(6) + '100 Left\n'.repeat(5)]];
  for (const [sizes, keys] of computerMatches) {
    const file = path.join(scratch, `computer-${cases.length}.script`);
    fs.writeFileSync(file, `${keys}1600 Enter\n62000 Esc\n`);
    for (const options of [['--computer', 'both', '--seed', '3'], ['--computer', 'both', '--level', '1=easy', '--level', '2=medium', '--seed', '8']])
      cases.push({ name: `computer match, ${sizes}, ${options.join(' ')}`, script: file, shots: [30000, 61000], options, anyStatus: true });
  }
  return cases;
}

function matchCases(count, seed) {
  const random = new Random(seed);
  const cases = [];
  for (let i = 0; i < count; ++i) {
    const match = randomMatchScript(random);
    const file = path.join(scratch, `match-${i}.script`);
    fs.writeFileSync(file, match.text);
    const shots = [1, 2, 3].map(() => match.startMs + random.below(match.lengthMs)).sort((x, y) => x - y);
    cases.push({ name: `random match ${i} (seed ${seed}, arena steps ${match.arenaSteps}, ball steps ${match.ballSteps})`, script: file, shots });
  }
  return cases;
}

async function main() {
  const cases = projectCases().concat(matchCases(Number(matchArg), Number(seedArg)));
  let next = 0;
  let failure = null;
  let done = 0;
  const worker = async () => {
    while (failure === null && next < cases.length) {
      const index = next++;
      const difference = await compare(cases[index], index);
      if (difference !== null && (failure === null || index < failure.index)) failure = { index, difference };
      ++done;
    }
  };
  await Promise.all(Array.from({ length: Parallel }, worker));
  if (failure !== null) {
    console.error('FAIL: ' + failure.difference);
    console.error('(outputs kept in ' + path.join(scratch, String(failure.index)) + ')');
    process.exit(1);
  }
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log(`${done} runs the same natively and in WebAssembly: status, text screen, messages, trace and pictures`);
}

main();
