// Child programs of the page tests (the game server, headless peers): started with their standard
// error gathered, and waited on for a line or a file with a deadline, never a fixed sleep.
import { spawn } from 'node:child_process';
import fs from 'node:fs';

// A child process with its standard error gathered; exited resolves to its status.
export function startChild(program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderrText = '';
  child.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  child.stderr.on('data', (chunk) => { child.stderrText += chunk.toString('latin1'); });
  return child;
}

// Waits until the child's standard error has count matches of pattern (global); gives the first.
export async function waitForLines(child, pattern, count, waitMs) {
  const deadline = Date.now() + waitMs;
  for (;;) {
    const found = [...child.stderrText.matchAll(pattern)];
    if (found.length >= count) return found[0];
    if (child.exitCode !== null || Date.now() > deadline) throw new Error(`not ${count} of ${pattern} in: ${child.stderrText}`);
    await new Promise((resolve) => child.stderr.once('data', resolve).once('close', resolve));
  }
}

// Waits until file exists; gives its text.
export async function waitForFile(file, waitMs) {
  const deadline = Date.now() + waitMs;
  while (!fs.existsSync(file)) {
    if (Date.now() > deadline) throw new Error(`${file} was not written`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return fs.readFileSync(file, 'latin1');
}
