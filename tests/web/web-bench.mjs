// The web build's figures, each beside its goal, measured as a phone on a mobile network meets the page:
// Debian's Chromium as a phone (390x844 at 3x, touch, software WebGL) with the mobile profile (150 ms
// round trip, 1.6 Mbit/s down, 750 kbit/s up, CPU slowed 4x), the page served by web/serve.py over HTTPS.
//   - sizes: the wasm raw and brotli; what a first visit transfers (every file the offline copy keeps,
//     in the best encoding the server has for it) and what went over the wire until the first frame;
//   - times from navigation: the page's own first paint (HTML/CSS, before any wasm), the game's first
//     frame on a fresh profile (cold) and on a reload (warm: HTTP cache and the service worker's copy);
//   - the progress figure against the bytes of the wasm and data actually received at that moment.
// Min and median of LOADS loads.   node web-bench.mjs PAGE_DIR [LOADS]
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, gzipSync, constants as zlib } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] || join(here, '../../build-web/page'));
const loads = Number(process.argv[3] || 5);
const chromiumPath = process.env.MATCHDAY_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--ignore-certificate-errors', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'];
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const network = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const cpuSlowdown = 4;

const rows = [];
const KB = 1e3, MB = 1e6;
function row(what, value, unit, goal) {
  const scale = unit === 'MB' ? MB : unit === 'KB' ? KB : 1;
  const shown = (v) => (unit === 'MB' ? (v / scale).toFixed(2) : (v / scale).toFixed(0));
  const text = Array.isArray(value) ? `${shown(value[0])} / ${shown(value[1])} ${unit}` : `${shown(value)} ${unit}`;
  const judged = Array.isArray(value) ? value[1] : value;
  const ok = goal === undefined ? '' : judged <= goal ? 'ok' : 'OVER';
  rows.push([what, text, goal === undefined ? '' : `<= ${shown(goal)} ${unit}`, ok]);
}

// Sizes: what the first visit downloads is every file the service worker keeps (it copies them all).
const swText = readFileSync(join(pageDir, 'sw.js'), 'utf8');
const kept = JSON.parse(swText.match(/const FILES = (\[[^\]]*\])/)[1].replace(/'/g, '"')).map((f) => (f === './' ? 'index.html' : f));
const files = [...new Set(['sw.js', ...kept])];
let raw = 0, br = 0, wasmRaw = 0, wasmBr = 0;
for (const name of files) {
  const bytes = readFileSync(join(pageDir, name));
  // The server's own .br when the build wrote one, else what brotli would make of it.
  const brotli = existsSync(join(pageDir, `${name}.br`)) ? readFileSync(join(pageDir, `${name}.br`)).length
    : brotliCompressSync(bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } }).length;
  const best = Math.min(bytes.length, brotli, gzipSync(bytes, { level: 9 }).length);
  raw += bytes.length;
  br += best;
  if (name.endsWith('.wasm')) { wasmRaw = bytes.length; wasmBr = best; }
}
row('wasm, raw', wasmRaw, 'MB', 2.0 * MB);
row('wasm, brotli', wasmBr, 'KB');
row('first visit, every file raw', raw, 'KB');
row('first visit, every file brotli', br, 'KB', 500 * KB);

// Over HTTPS, as a phone meets a real host (browsers offer brotli over HTTPS only), with a certificate
// made for this run that the browser is told to take.
const scratch = mkdtempSync(join(tmpdir(), 'matchday-bench-tls-'));
execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1',
  '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', join(scratch, 'key.pem'), '-out', join(scratch, 'cert.pem')], { stdio: 'ignore' });
const server = spawn('python3', [join(here, '../../web/serve.py'), pageDir, '0', '--tls', join(scratch, 'cert.pem'), join(scratch, 'key.pem')],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((ok) => server.stdout.on('data', (t) => {
  const m = String(t).match(/https:\/\/127\.0\.0\.1:\d+\//);
  if (m) ok(m[0]);
}));

const mark = (page, name) => page.evaluate((n) => {
  const e = performance.getEntriesByName(n)[0];
  return e ? e.startTime : null;
}, name);
async function firstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('matchday-first-frame').length > 0, null, { timeout: 120000, polling: 10 });
  return mark(page, 'matchday-first-frame');
}
// The fraction the page shows: its progress bar's value, or a "(done/total)" in its status line.
function shownFraction() {
  const bar = document.querySelector('progress');
  if (bar && bar.max > 0 && bar.offsetParent !== null) return bar.value / bar.max;
  const m = (document.getElementById('status') || { textContent: '' }).textContent.match(/\((\d+)\/(\d+)\)/);
  return m ? Number(m[1]) / Number(m[2]) : null;
}

async function throttled(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', network);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
  // Bytes on the wire per request; the figure's bytes are the wasm's and the data's.
  const requests = new Map();
  cdp.on('Network.requestWillBeSent', (e) => requests.set(e.requestId, { url: e.request.url, received: 0, total: null }));
  cdp.on('Network.dataReceived', (e) => { const r = requests.get(e.requestId); if (r) r.received += e.encodedDataLength; });
  cdp.on('Network.loadingFinished', (e) => { const r = requests.get(e.requestId); if (r) r.total = e.encodedDataLength; });
  return requests;
}
const counted = (r) => /\.(wasm|data)(\?|$)/.test(r.url);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const min = (xs) => Math.min(...xs);

const cold = [], warm = [], paint = [], wire = [], drift = [];
// Where the time goes: the runtime starting, the wasm compiled, the font and saves in, the first frame drawn.
const stages = { cold: [], warm: [] };
const stagesOf = (page) => page.evaluate(() => ['matchday-runtime', 'matchday-wasm-ready', 'matchday-ready', 'matchday-first-frame']
  .map((n) => (performance.getEntriesByName(n)[0] || { startTime: NaN }).startTime));
for (let i = 0; i < loads; ++i) {
  const profile = mkdtempSync(join(tmpdir(), 'matchday-bench-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, headless: true, args, ...phone });
  const page = context.pages()[0] || await context.newPage();
  const requests = await throttled(context, page);
  const samples = [];
  let framed = false;
  const sampling = (async () => {
    while (!framed) {
      const shown = await page.evaluate(shownFraction).catch(() => null);
      const got = [...requests.values()].filter(counted).reduce((s, r) => s + r.received, 0);
      if (shown !== null) samples.push([shown, got]);
      await new Promise((r) => setTimeout(r, 100));
    }
  })();
  await page.goto(url, { waitUntil: 'commit' });
  cold.push(await firstFrame(page));
  stages.cold.push(await stagesOf(page));
  framed = true;
  await sampling;
  const fcp = await page.evaluate(() => (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime ?? null);
  paint.push(fcp ?? Infinity);
  wire.push([...requests.values()].reduce((s, r) => s + (r.total ?? r.received), 0));
  // How far the figure strays from the bytes received, while they were coming (a bar shown full while
  // most is still to come strays by nearly all of it).
  const total = [...requests.values()].filter(counted).reduce((s, r) => s + (r.total ?? r.received), 0);
  const during = samples.filter(([, got]) => got < total);
  drift.push(during.length ? Math.max(...during.map(([shown, got]) => Math.abs(shown - got / total))) : 1);
  // Let the service worker finish its copy, then load again.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true)).catch(() => {});
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 120000 }).catch(() => {});
  await page.waitForTimeout(1000);
  await page.reload({ waitUntil: 'commit' });
  warm.push(await firstFrame(page));
  stages.warm.push(await stagesOf(page));
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
server.kill();
rmSync(scratch, { recursive: true, force: true });
const both = (xs) => [min(xs), median(xs)];
row(`first visit, on the wire to the first frame (min / median)`, both(wire), 'KB', 500 * KB);
row(`first paint by the page, cold (min / median)`, both(paint), 'ms', 1000);
row(`first frame, cold profile (min / median)`, both(cold), 'ms', 3000);
row(`first frame, warm reload (min / median)`, both(warm), 'ms', 400);
row(`progress figure off the bytes received, worst (min / median)`, both(drift.map((d) => d * 100)), '%', 10);

console.log(`mobile profile: ${network.latency} ms round trip, ${network.downloadThroughput * 8 / 1e6} Mbit/s down, ` +
  `${network.uploadThroughput * 8 / 1e3} kbit/s up, CPU ${cpuSlowdown}x slower; ${loads} loads`);
const widths = [0, 1, 2, 3].map((c) => Math.max(...rows.map((r) => r[c].length)));
console.log('web build'.padEnd(widths[0]) + '  ' + 'measured'.padStart(widths[1]) + '  ' + 'goal'.padEnd(widths[2]));
for (const r of rows) console.log(`${r[0].padEnd(widths[0])}  ${r[1].padStart(widths[1])}  ${r[2].padEnd(widths[2])}  ${r[3]}`);
const list = (xs) => xs.map((x) => x.toFixed(0)).join(' ');
for (const kind of ['cold', 'warm']) {
  const at = (i) => median(stages[kind].map((s) => s[i]));
  console.log(`${kind}, median: runtime started ${at(0).toFixed(0)} ms, wasm compiled ${at(1).toFixed(0)} ms, ` +
    `font and saves read ${at(2).toFixed(0)} ms, first frame ${at(3).toFixed(0)} ms`);
}
console.log(`cold: ${list(cold)} ms; warm: ${list(warm)} ms; first paint: ${list(paint)} ms; ` +
  `wire: ${list(wire.map((w) => w / KB))} KB; progress off by ${list(drift.map((d) => d * 100))} %`);
