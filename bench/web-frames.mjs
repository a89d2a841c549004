// Frame times of the web build in Debian's Chromium as a phone (390x844 at DPR 3, software WebGL) with
// the CPU slowed down 4x, as a slow phone would run it: the country screen of a fresh page, then the levels
// named, each for a few seconds of animation frames. Prints per screen the median and p95 frame interval
// and how many frames took over 20 ms (a dropped frame at 60 Hz).
//   node bench/web-frames.mjs PAGE_DIR [SECONDS] [LEVELS, e.g. 1,3]   (bench/web-report runs it)
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');

const pageDir = resolve(process.argv[2] || join(here, '../build-web/page'));
const seconds = Number(process.argv[3] || 6);
const levels = (process.argv[4] || '').split(',').filter((x) => x !== '').map(Number);
const slowDown = Number(process.env.MATCHDAY_CPU_SLOWDOWN || 4);
const chromiumPath = process.env.MATCHDAY_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'];
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const server = spawn('python3', [join(here, '../web/serve.py'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((ok) => server.stdout.on('data', (t) => {
  const m = String(t).match(/http:\/\/127\.0\.0\.1:\d+\//);
  if (m) ok(m[0]);
}));

async function measure(name, query, ready, arg = null) {
  const profile = mkdtempSync(join(tmpdir(), 'matchday-frames-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, headless: true, args, ...phone });
  try {
    const page = context.pages()[0] || await context.newPage();
    // Every animation-frame callback timed: the main thread's share of a frame (the game's tick, its draw
    // list and the WebGL calls), apart from what the GPU process then spends rasterising.
    await page.addInitScript(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.__frameWork = [];
      window.requestAnimationFrame = (callback) => raf((t) => {
        const start = performance.now();
        callback(t);
        window.__frameWork.push(performance.now() - start);
      });
    });
    await page.goto(url + query);
    await page.waitForFunction(`(() => { try { return (${ready})(${JSON.stringify(arg)}); } catch (e) { return false; } })()`, null, { timeout: 60000, polling: 100 });
    await page.waitForTimeout(1000); // past the first frames and the fonts' first pages
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowDown });
    await page.evaluate(() => { window.__frameWork.length = 0; });
    const gaps = await page.evaluate((ms) => new Promise((done) => {
      const times = [];
      const end = performance.now() + ms;
      const step = (t) => {
        times.push(t);
        if (t < end) requestAnimationFrame(step); else done(times.slice(1).map((x, i) => x - times[i]));
      };
      requestAnimationFrame(step);
    }), seconds * 1000);
    const work = await page.evaluate(() => [...window.__frameWork].sort((a, b) => a - b));
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const sorted = [...gaps].sort((a, b) => a - b);
    const at = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
    const workAt = (p) => work.length ? work[Math.min(work.length - 1, Math.floor(p * work.length))] : 0;
    const over = gaps.filter((g) => g > 20).length;
    console.log(`${name.padEnd(16)} ${String(gaps.length).padStart(4)} frames  median ${at(0.5).toFixed(1).padStart(5)} ms  ` +
      `p95 ${at(0.95).toFixed(1).padStart(5)} ms  worst ${sorted[sorted.length - 1].toFixed(1).padStart(6)} ms  over 20 ms: ${over} ` +
      `${at(0.95) <= 17.5 ? 'ok' : 'OVER'}; main thread per frame median ${workAt(0.5).toFixed(1)} p95 ${workAt(0.95).toFixed(1)} ms`);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

console.log(`web frames at ${slowDown}x CPU slow-down, ${seconds} s each (goal: p95 within one 60 Hz frame)`);
try {
  await measure('country screen', '', () => window.matchday && window.matchday.locate('countryRct[4]') !== null);
  for (const level of levels)
    await measure(`level ${level}`, `?level=${level}&set=Cselect=1`, (l) => window.matchday && window.matchday.prefs().Level === l, level);
} finally {
  server.kill();
}
