// The web build's figures, each beside its goal: wasm and total transfer, raw and gzip; time from
// navigation to the first drawn frame on a fresh profile (cold) and on a reload (warm: HTTP cache and
// the service worker's copy), the median of several loads, in Debian's Chromium as a phone with
// software WebGL.   node web-bench.mjs PAGE_DIR [LOADS]
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] || join(here, '../../build-web/page'));
const loads = Number(process.argv[3] || 5);
const chromiumPath = process.env.MATCHDAY_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'];
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const rows = [];
function row(what, value, unit, goal) {
  const ok = goal === undefined ? '' : value <= goal ? 'ok' : 'OVER';
  rows.push([what, `${value.toFixed(unit === 'MB' ? 2 : 0)} ${unit}`, goal === undefined ? '' : `<= ${goal} ${unit}`, ok]);
}

// Sizes: what the first visit downloads (every file the service worker caches).
let raw = 0, gz = 0, wasmRaw = 0, wasmGz = 0;
for (const name of readdirSync(pageDir)) {
  const path = join(pageDir, name);
  if (!statSync(path).isFile()) continue;
  const bytes = readFileSync(path);
  const zipped = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += zipped;
  if (name.endsWith('.wasm')) { wasmRaw = bytes.length; wasmGz = zipped; }
}
const MB = 1e6;
row('wasm, raw', wasmRaw / MB, 'MB', 2.5);
row('wasm, gzip', wasmGz / MB, 'MB');
row('total transfer, raw', raw / MB, 'MB');
row('total transfer, gzip', gz / MB, 'MB', 1.2);

const server = spawn('python3', [join(here, '../../web/serve.py'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((ok) => server.stdout.on('data', (t) => {
  const m = String(t).match(/http:\/\/127\.0\.0\.1:\d+\//);
  if (m) ok(m[0]);
}));

async function firstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('matchday-first-frame').length > 0, null, { timeout: 60000, polling: 10 });
  return page.evaluate(() => performance.getEntriesByName('matchday-first-frame')[0].startTime);
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const cold = [], warm = [];
for (let i = 0; i < loads; ++i) {
  const profile = mkdtempSync(join(tmpdir(), 'matchday-bench-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, headless: true, args, ...phone });
  const page = context.pages()[0] || await context.newPage();
  await page.goto(url);
  cold.push(await firstFrame(page));
  // Let the service worker finish its copy, then load again.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null ||
    navigator.serviceWorker.ready.then(() => true), null, { timeout: 60000 }).catch(() => {});
  await page.waitForTimeout(500);
  await page.reload();
  warm.push(await firstFrame(page));
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
server.kill();
row(`first frame, cold profile (median of ${loads})`, median(cold), 'ms', 1000);
row(`first frame, warm reload (median of ${loads})`, median(warm), 'ms', 400);

const widths = [0, 1, 2, 3].map((c) => Math.max(...rows.map((r) => r[c].length)));
console.log('web build'.padEnd(widths[0]) + '  ' + 'measured'.padStart(widths[1]) + '  ' + 'goal'.padEnd(widths[2]));
for (const r of rows) console.log(`${r[0].padEnd(widths[0])}  ${r[1].padStart(widths[1])}  ${r[2].padEnd(widths[2])}  ${r[3]}`);
console.log(`cold loads: ${cold.map((x) => x.toFixed(0)).join(' ')} ms; warm: ${warm.map((x) => x.toFixed(0)).join(' ')} ms`);
