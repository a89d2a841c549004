// The web build played in Debian's Chromium as a phone (390x844 at 3x, touch, no mouse), through real
// touch events: a fresh page shows the country screen; a flag and CONFIRM give the menu; PLAY starts the
// goalkeeper level; touch drags in it reach a result (seen through ?events=console); a reload and a
// browser restart come back to the menu with the same country and money; no console error on the way.
//
//   node browser-test.mjs PAGE_DIR [SCREENSHOT_DIR]
// Chromium is found on PATH (or MATCHDAY_CHROMIUM). Each step says what it waits for; a failure says
// which step and why, and the page's console is printed.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, existsSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] || join(here, '../../build-web/page'));
const shots = resolve(process.argv[3] || join(pageDir, '../screenshots'));
const STEP_TIMEOUT = 60_000; // software WebGL on a loaded 2-core machine is slow; a wait this long means broken

const consoleLines = [];
const errors = [];
let currentStep = 'start';
let stepsPassed = -1;
function step(name) {
  currentStep = name;
  ++stepsPassed;
  console.log(`web test: ${name}`);
}
function fail(why) {
  throw new Error(`${currentStep}: ${why}`);
}

function findChromium() {
  if (process.env.MATCHDAY_CHROMIUM) return process.env.MATCHDAY_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  fail('no chromium on PATH (set MATCHDAY_CHROMIUM)');
}

function startServer() {
  return new Promise((resolveUrl, reject) => {
    const server = spawn('python3', [join(here, '../../web/serve.py'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolveUrl({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (${code})`)));
  });
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const chromiumArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
  '--no-first-run', '--disable-default-apps', '--autoplay-policy=user-gesture-required'];

async function openBrowser(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: chromiumArgs, ...phone, timeout: STEP_TIMEOUT,
  });
  context.setDefaultTimeout(STEP_TIMEOUT);
  // A double of the Vibration API: the pulses the game asks for, in milliseconds.
  await context.addInitScript(() => {
    window.matchdayVibrations = [];
    navigator.vibrate = (ms) => { window.matchdayVibrations.push(ms); return true; };
  });
  const page = context.pages()[0] || await context.newPage();
  page.on('console', (msg) => {
    const line = `[${msg.type()}] ${msg.text()}`;
    consoleLines.push(line);
    if (msg.type() === 'error') errors.push(`${currentStep}: console error: ${msg.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`${currentStep}: page error: ${e.message}`));
  page.on('crash', () => errors.push(`${currentStep}: the page crashed`));
  return { context, page };
}

// Event lines the game printed ("matchday event {...}"), parsed.
function events() {
  return consoleLines.filter((l) => l.includes('matchday event ')).map((l) => JSON.parse(l.slice(l.indexOf('{'))));
}
async function waitForEvent(page, what, predicate, since = 0) {
  const deadline = Date.now() + STEP_TIMEOUT;
  while (Date.now() < deadline) {
    const found = events().slice(since).find(predicate);
    if (found) return found;
    await page.waitForTimeout(100);
  }
  fail(`no ${what} event within ${STEP_TIMEOUT / 1000} s (events so far: ${JSON.stringify(events().slice(since))})`);
}
async function waitForGameTime(page, seconds) {
  await page.waitForFunction((s) => window.matchday && window.matchday.time() >= s, seconds, { polling: 50 });
}
async function locate(page, name) {
  const at = await page.evaluate((n) => window.matchday.locate(n), name);
  if (!at) fail(`"${name}" is not on screen`);
  return at;
}

// Real touch events through the browser's input pipeline (no mouse events are sent). A drag follows the
// two objects as they move, on the game's own clock, as a finger watching them would.
async function touchDrag(cdp, page, fromName, toName, startAt, seconds) {
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(await locate(page, fromName)) });
  const steps = 6;
  // Only the marker of the shot that comes is shown, and it hides once reached: the finger goes to where it
  // saw it, and rests on the handle while it sees none.
  let target = null;
  for (let i = 1; i <= steps; ++i) {
    const k = i / steps;
    await waitForGameTime(page, startAt + seconds * k);
    target = (await page.evaluate((n) => window.matchday.locate(n), toName)) || target;
    const a = await locate(page, fromName), b = target || a;
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: point({ x: a.x + (b.x - a.x) * k, y: a.y + (b.y - a.y) * k }),
    });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function tapObject(page, name) {
  const at = await locate(page, name);
  await page.touchscreen.tap(at.x, at.y);
}
async function savesSettled(page) {
  await page.waitForFunction(() => window.matchday && !window.matchday.saves.pending(), null, { polling: 50 });
  const failed = await page.evaluate(() => window.matchday.saves.failed);
  if (failed) fail(`${failed} syncs to IndexedDB failed`);
}
async function expectDrawingBuffer(page, width, height) {
  try {
    await page.waitForFunction(([w, h]) => {
      const c = document.getElementById('canvas');
      return c.width === w && c.height === h;
    }, [width, height], { polling: 50, timeout: 10000 });
  } catch {
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    fail(`the drawing buffer is ${size[0]}x${size[1]}, not ${width}x${height}`);
  }
}
async function prefs(page) {
  return page.evaluate(() => window.matchday.prefs());
}

// Ends the browser of `profile` at once, as a crash or a phone killing it would: no pagehide, no unload.
function killBrowser(profile) {
  let killed = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    let cmd = '';
    try { cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch { continue; }
    if (cmd.includes(`--user-data-dir=${profile}`) && !cmd.includes('--type=')) {
      process.kill(Number(pid), 'SIGKILL');
      ++killed;
    }
  }
  if (!killed) fail('found no browser process to kill');
}

async function main() {
  if (!existsSync(join(pageDir, 'index.html'))) fail(`no built page in ${pageDir} (scripts/web --build-only)`);
  mkdirSync(shots, { recursive: true });
  const profile = mkdtempSync(join(tmpdir(), 'matchday-web-profile-'));
  const { server, url } = await startServer();
  let browser;
  try {
    step('a fresh page shows the country screen');
    browser = await openBrowser(profile);
    let { page } = browser;
    await page.goto(`${url}?events=console`, { waitUntil: 'load' });
    await waitForEvent(page, 'menu scene', (e) => e.type === 'scene' && e.index === 0);
    await page.waitForFunction(() => window.matchday && window.matchday.locate('countryRct[4]') !== null, null, { polling: 100 });
    await page.waitForTimeout(500);
    await page.screenshot({ path: join(shots, 'country.png') });
    await expectDrawingBuffer(page, 780, 1688); // 390x844 at the pixel ratio capped to 2 (the phone has 3)

    step('a flag and CONFIRM show the menu');
    await tapObject(page, 'countryRct[4]');
    await page.waitForTimeout(300);
    await tapObject(page, 'DoneBtn');
    await page.waitForFunction(() => window.matchday.prefs().Cselect === 1, null, { polling: 100 });
    const chosen = await prefs(page);
    if (chosen.Country !== 4) fail(`the chosen country is ${chosen.Country}, not the tapped 4`);
    await page.waitForFunction(() => window.matchday.locate('playOB') !== null, null, { polling: 100 });
    await page.waitForTimeout(800);
    await page.screenshot({ path: join(shots, 'menu.png') });

    step('PLAY starts the goalkeeper level');
    const before = events().length;
    await tapObject(page, 'playOB');
    const level = await waitForEvent(page, 'goalkeeper scene', (e) => e.type === 'scene' && e.name === 'GoalkeeperBlock', before);

    step('touch drags in the level reach a result');
    const cdp = await browser.context.newCDPSession(page);
    const start = level.seconds;
    const drags = [[2.9, 'RhndRef', 'handSpriter'], [3.9, 'LfootRef', 'footSpriter'], [4.9, 'LhndRef', 'handSpritel'],
      [5.9, 'RfootRef', 'footSpritel']];
    let shot = false;
    for (const [at, from, to] of drags) {
      await waitForGameTime(page, start + at);
      await touchDrag(cdp, page, from, to, start + at, 0.6);
      if (!shot) {
        await page.screenshot({ path: join(shots, 'level.png') });
        shot = true;
      }
    }
    const result = await waitForEvent(page, 'result', (e) => e.type === 'result' && e.scene === 'GoalkeeperBlock', before);
    console.log(`web test: the goalkeeper level ended in a ${result.win ? 'win' : 'loss'}`);
    await page.waitForTimeout(2000); // the result screen's own writes
    // A win's reward is stored once the count-up has run: the career to compare holds it.
    if (result.win) await page.waitForFunction(() => typeof window.matchday.prefs().Money === 'number', null, { polling: 100 });
    await page.screenshot({ path: join(shots, 'level-won.png') });
    const career = await prefs(page);
    console.log(`web test: career before the kill: ${JSON.stringify(career)}`);
    // One pulse per felt moment: the save (40 ms) and, on a win, the win (90 ms).
    const pulses = await page.evaluate(() => window.matchdayVibrations);
    const expected = result.win ? [40, 90] : [];
    if (JSON.stringify(pulses) !== JSON.stringify(expected))
      fail(`vibrations ${JSON.stringify(pulses)}, expected ${JSON.stringify(expected)}`);
    console.log(`web test: vibrations ${JSON.stringify(pulses)}`);

    step('a browser killed once its saves were synced keeps the career');
    await savesSettled(page);
    killBrowser(profile);
    await browser.context.close().catch(() => {});
    await new Promise((r) => setTimeout(r, 1000));
    browser = await openBrowser(profile);
    page = browser.page;
    let mark = events().length;
    await page.goto(`${url}?events=console`, { waitUntil: 'load' });
    await waitForEvent(page, 'menu scene after the restart', (e) => e.type === 'scene' && e.index === 0, mark);
    await page.waitForFunction(() => window.matchday && window.matchday.locate('playOB') !== null, null, { polling: 100 });
    let now = await prefs(page);
    for (const key of ['Country', 'Cselect', 'Money', 'league', 'Level'])
      if (now[key] !== career[key]) fail(`${key} is ${now[key]} after the kill and restart, was ${career[key]}`);

    step('a reload comes back to the menu with the same country and money');
    mark = events().length;
    await page.reload({ waitUntil: 'load' });
    await waitForEvent(page, 'menu scene after the reload', (e) => e.type === 'scene' && e.index === 0, mark);
    await page.waitForFunction(() => window.matchday && window.matchday.locate('playOB') !== null, null, { polling: 100 });
    now = await prefs(page);
    for (const key of ['Country', 'Cselect', 'Money', 'league', 'Level'])
      if (now[key] !== career[key]) fail(`${key} is ${now[key]} after the reload, was ${career[key]}`);

    step('with sound switched off a touch leaves the audio asleep; switched on it plays');
    const audioState = () => page.evaluate(() => (window.Module.SDL2 && window.Module.SDL2.audioContext
      ? window.Module.SDL2.audioContext.state : 'none'));
    await tapObject(page, 'settingsBtn');
    await page.waitForFunction(() => window.matchday.locate('soundSwitch') !== null, null, { polling: 100 });
    await page.waitForFunction(() => window.Module.SDL2 && window.Module.SDL2.audioContext &&
      window.Module.SDL2.audioContext.state === 'running', null, { polling: 100 });
    await tapObject(page, 'soundSwitch');
    await page.waitForFunction(() => window.matchday.prefs().SoundOff === 1, null, { polling: 100 });
    await page.waitForTimeout(300);
    if (await audioState() === 'running') fail('the audio still runs with sound switched off');
    await tapObject(page, 'settingsTitle'); // one more touch, on the panel
    await page.waitForTimeout(500);
    if (await audioState() === 'running') fail('a touch started the audio with sound switched off');
    await tapObject(page, 'soundSwitch');
    await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running', null, { polling: 100 });
    await tapObject(page, 'settingsCloseBtn');
    console.log('web test: sound off kept the audio context suspended through a touch; on resumed it');

    step('turning the phone resizes the drawing buffer');
    await page.setViewportSize({ width: 844, height: 390 });
    await expectDrawingBuffer(page, 1688, 780);
    await page.setViewportSize({ width: 390, height: 844 });
    await expectDrawingBuffer(page, 780, 1688);

    step('with the network gone, the page opens from its offline copy and plays');
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { polling: 100 });
    await browser.context.setOffline(true);
    mark = events().length;
    await page.reload({ waitUntil: 'load' });
    await waitForEvent(page, 'menu scene offline', (e) => e.type === 'scene' && e.index === 0, mark);
    await page.waitForFunction(() => window.matchday && window.matchday.locate('playOB') !== null, null, { polling: 100 });
    await tapObject(page, 'playOB');
    await waitForEvent(page, 'level scene offline', (e) => e.type === 'scene' && e.index >= 1, mark);
    await browser.context.setOffline(false);

    step('the page said no error');
    if (errors.length) fail(errors.join('\n'));
    console.log(`web test: screenshots in ${shots}`);
    console.log(`web (chromium): ${stepsPassed + 1} passed, 0 failed`);
  } finally {
    if (browser) await browser.context.close().catch(() => {});
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (e) => {
  console.error(`web test FAILED at chromium: ${e.message}`);
  console.error('--- the page\'s console ---');
  for (const line of consoleLines.slice(-80)) console.error(line);
  console.error(`web (chromium): ${Math.max(stepsPassed, 0)} passed, 1 failed`);
  process.exit(1);
});
