// The site's download stays under its budget: every file as a browser that takes brotli gets it
// (its .br beside it, else the file itself: the icons are not compressed again).
// Usage: node site_size_test.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';

const BudgetBytes = 80 * 1024;
const site = process.argv[2];
let total = 0;
const lines = [];
for (const name of fs.readdirSync(site).sort()) {
  if (name.endsWith('.br') || name.endsWith('.gz')) continue;
  const compressed = path.join(site, `${name}.br`);
  const bytes = fs.statSync(fs.existsSync(compressed) ? compressed : path.join(site, name)).size;
  lines.push(`${name}: ${bytes}`);
  total += bytes;
}
console.log(`${lines.join('\n')}\nall: ${total} bytes with brotli (budget ${BudgetBytes})`);
if (lines.length === 0 || total > BudgetBytes) {
  console.error(`site_size_test: the site is ${total} bytes with brotli, over its budget of ${BudgetBytes}`);
  process.exit(1);
}
