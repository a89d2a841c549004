// The play-through every browser engine gets, driven through a small driver so one scenario serves
// drivers of different kinds (WebDriver BiDi, classic WebDriver): a fresh page shows the country screen;
// a flag and CONFIRM give the menu; PLAY starts the goalkeeper level; touch drags in it win it; a reload
// comes back to the menu with the same career; with the page's server gone the page opens from its
// offline copy and plays; nothing went to the console as an error. All input is touch.
//
// A driver gives: name; goto(url); reload(); evaluate(fn, arg) (fn runs in the page, its JSON answer
// comes back); touch(type, x, y) with type 'start' | 'move' | 'end' in CSS pixels of the viewport;
// screenshot(path); drain() (the page's console lines since the last drain, each "[type] text", with
// "[error]" for console errors and "[pageerror]" for uncaught errors).
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const STEP_TIMEOUT = 60_000; // software WebGL on a loaded 2-core machine is slow

// The page server (web/serve.py) on a free loopback port; stop() ends it (the offline step needs that).
export function startServer(pageDir) {
  return new Promise((resolveUrl, reject) => {
    const server = spawn('python3', [join(here, '../../web/serve.py'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let stopped = false;
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolveUrl({ url: m[0], stop: () => { stopped = true; server.kill(); } });
    });
    server.on('exit', (code) => { if (!stopped) reject(new Error(`the page server stopped (${code})`)); });
  });
}

// Touch events made in the page, for drivers whose touch actions arrive as mouse events. WebKit has no
// Touch constructor but document.createTouch/createTouchList; Gecko has the constructor.
export function inPageTouch([type, x, y]) {
  const canvas = document.getElementById('canvas');
  const make = (px, py) => (typeof document.createTouch === 'function'
    ? document.createTouch(window, canvas, 1, px + window.scrollX, py + window.scrollY, px, py)
    : new Touch({ identifier: 1, target: canvas, clientX: px, clientY: py, pageX: px + window.scrollX,
      pageY: py + window.scrollY, screenX: px, screenY: py, radiusX: 4, radiusY: 4, force: 1 }));
  const list = (touches) => (typeof document.createTouchList === 'function' ? document.createTouchList(...touches) : touches);
  const touch = make(x, y);
  const now = type === 'end' ? [] : [touch];
  const init = { bubbles: true, cancelable: true, composed: true, view: window,
    touches: list(now), targetTouches: list(now), changedTouches: list([touch]) };
  const name = { start: 'touchstart', move: 'touchmove', end: 'touchend' }[type];
  let event;
  try {
    event = new TouchEvent(name, init);
  } catch {
    event = document.createEvent('TouchEvent');
    event.initTouchEvent(name, true, true, window, 0, x, y, x, y, false, false, false, false, init.touches, init.targetTouches,
      init.changedTouches, 1, 0);
  }
  canvas.dispatchEvent(event);
  return true;
}

// Errors and console lines caught in the page itself, for engines whose driver reports no console. The
// runner puts this before the page's own scripts (the game's event lines go through console.log).
export const consoleHook = `<script>(function () {
  var kept = window.matchdayConsole = [];
  ['log', 'info', 'warn', 'error'].forEach(function (type) {
    var original = console[type];
    console[type] = function () {
      kept.push('[' + type + '] ' + Array.prototype.map.call(arguments, String).join(' '));
      return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (e) { kept.push('[pageerror] ' + (e.message || e.error)); });
  window.addEventListener('unhandledrejection', function (e) { kept.push('[pageerror] unhandled rejection: ' + e.reason); });
})();</script>`;

export async function playScenario(driver, { url, server, shots, log = console.log, lines = [] }) {
  const tag = `web test (${driver.name})`;
  let currentStep = 'start';
  let stepsPassed = -1;
  const step = (name) => { currentStep = name; ++stepsPassed; log(`${tag}: ${name}`); };
  const fail = (why) => { throw new Error(`${driver.name}: ${currentStep}: ${why}`); };
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  // Every console line of every load, in order (read before each navigation, so none is lost).
  const pull = async () => { lines.push(...await driver.drain().catch(() => [])); };
  const events = async () => {
    await pull();
    return lines.filter((l) => l.includes('matchday event ')).map((l) => JSON.parse(l.slice(l.indexOf('{'))));
  };
  async function waitUntil(what, fn, arg) {
    const deadline = Date.now() + STEP_TIMEOUT;
    while (Date.now() < deadline) {
      if (await driver.evaluate(fn, arg).catch(() => false)) return;
      await sleep(100);
    }
    fail(`${what} did not happen within ${STEP_TIMEOUT / 1000} s`);
  }
  async function waitForEvent(what, predicate, since) {
    const deadline = Date.now() + STEP_TIMEOUT;
    while (Date.now() < deadline) {
      const found = (await events()).slice(since).find(predicate);
      if (found) return found;
      await sleep(100);
    }
    fail(`no ${what} event within ${STEP_TIMEOUT / 1000} s (events so far: ${JSON.stringify((await events()).slice(since))})`);
  }
  const locateIn = (name) => window.matchday && window.matchday.locate(name);
  async function locate(name) {
    const at = await driver.evaluate(locateIn, name);
    if (!at) fail(`"${name}" is not on screen`);
    return at;
  }
  const gameTime = () => driver.evaluate(() => (window.matchday ? window.matchday.time() : -1));
  async function waitForGameTime(seconds) {
    const deadline = Date.now() + STEP_TIMEOUT;
    while ((await gameTime()) < seconds) {
      if (Date.now() > deadline) fail(`the game clock did not reach ${seconds} s`);
      await sleep(20);
    }
  }
  async function tap(name) {
    const at = await locate(name);
    await driver.touch('start', at.x, at.y);
    await sleep(60);
    await driver.touch('end', at.x, at.y);
  }
  // A drag that follows the two objects as they move, on the game's clock, as a finger would. Only the
  // marker of the shot that comes is shown, and it hides once reached: the finger goes to where it saw
  // it last, and rests on the handle while it has seen none.
  async function drag(fromName, toName, startAt, seconds) {
    const from = await locate(fromName);
    await driver.touch('start', from.x, from.y);
    const steps = 6;
    let last = from, target = null;
    for (let i = 1; i <= steps; ++i) {
      const k = i / steps;
      await waitForGameTime(startAt + seconds * k);
      target = (await driver.evaluate(locateIn, toName)) || target;
      const a = await locate(fromName), b = target || a;
      last = { x: a.x + (b.x - a.x) * k, y: a.y + (b.y - a.y) * k };
      await driver.touch('move', last.x, last.y);
    }
    await driver.touch('end', last.x, last.y);
  }
  const prefs = () => driver.evaluate(() => window.matchday.prefs());
  async function savesSettled() {
    await waitUntil('the saves reaching IndexedDB', () => window.matchday && !window.matchday.saves.pending());
    const failed = await driver.evaluate(() => window.matchday.saves.failed);
    if (failed) fail(`${failed} syncs to IndexedDB failed`);
  }
  async function newLoad(navigate) {
    const mark = (await events()).length;
    await navigate();
    await waitForEvent('menu scene', (e) => e.type === 'scene' && e.index === 0, mark);
    return mark;
  }
  async function menuShown() {
    await waitUntil('the menu', () => window.matchday && window.matchday.locate('playOB') !== null);
  }

  step('a fresh page shows the country screen');
  await newLoad(() => driver.goto(`${url}?events=console`));
  await waitUntil('the country screen', () => window.matchday && window.matchday.locate('countryRct[4]') !== null);
  await sleep(500);
  await driver.screenshot(join(shots, 'country.png'));

  step('a flag and CONFIRM show the menu');
  await tap('countryRct[4]');
  await sleep(300);
  await tap('DoneBtn');
  await waitUntil('the choice being stored', () => window.matchday.prefs().Cselect === 1);
  const chosen = await prefs();
  if (chosen.Country !== 4) fail(`the chosen country is ${chosen.Country}, not the tapped 4`);
  await menuShown();
  await sleep(800);
  await driver.screenshot(join(shots, 'menu.png'));

  step('PLAY starts the goalkeeper level');
  const before = (await events()).length;
  await tap('playOB');
  const level = await waitForEvent('goalkeeper scene', (e) => e.type === 'scene' && e.name === 'GoalkeeperBlock', before);

  step('touch drags in the level win it');
  const drags = [[2.9, 'RhndRef', 'handSpriter'], [3.9, 'LfootRef', 'footSpriter'], [4.9, 'LhndRef', 'handSpritel'],
    [5.9, 'RfootRef', 'footSpritel']];
  for (const [at, from, to] of drags) {
    await waitForGameTime(level.seconds + at);
    await drag(from, to, level.seconds + at, 0.6);
  }
  const result = await waitForEvent('result', (e) => e.type === 'result' && e.scene === 'GoalkeeperBlock', before);
  await sleep(1500);
  await driver.screenshot(join(shots, 'level-won.png'));
  if (!result.win) fail(`the goalkeeper level ended in a loss: ${JSON.stringify(result)}`);
  await waitUntil('the result screen storing the money', () => window.matchday.prefs().Money !== undefined);
  await sleep(1000); // the result screen's own writes
  await savesSettled();
  const career = await prefs();
  log(`${tag}: career after the win: ${JSON.stringify(career)}`);

  step('a reload comes back to the menu with the same country and money');
  await newLoad(() => driver.reload());
  await menuShown();
  const now = await prefs();
  for (const key of ['Country', 'Cselect', 'Money', 'league', 'Level'])
    if (now[key] !== career[key]) fail(`${key} is ${now[key]} after the reload, was ${career[key]}`);

  step('with the server gone, the page opens from its offline copy and plays');
  await waitUntil('the offline copy taking over the page', () => navigator.serviceWorker && navigator.serviceWorker.controller !== null);
  server.stop();
  await sleep(300);
  const mark = await newLoad(() => driver.reload());
  await menuShown();
  await tap('playOB');
  await waitForEvent('level scene offline', (e) => e.type === 'scene' && e.index >= 1, mark);

  step('the page said no error');
  await pull();
  const errors = lines.filter((l) => /^\[(error|pageerror)\]/.test(l));
  if (errors.length) fail(errors.join('\n'));
  log(`${tag}: screenshots in ${shots}`);
  return stepsPassed + 1;
}
