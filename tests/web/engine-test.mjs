// The web build played in the other two browser engines, through tests/web/scenario.mjs:
//   firefox: Debian's Firefox ESR (Gecko), driven by puppeteer-core over WebDriver BiDi;
//   webkit:  Debian's WebKitGTK (the engine of every iPhone browser) through its WebDriver (MiniBrowser).
// Both run in a real window under Xvfb (Firefox has no WebGL headless); Firefox plays its sound into a
// PulseAudio null sink (without a sound device it keeps every AudioContext suspended). Touch is made in
// the page (document.createTouch in WebKit, whose driver turns touch actions into mouse events; the Touch
// constructor in Gecko, whose touch actions the game never sees as touches). WebKit's driver reports no
// console, so a copy of the page gets a hook that keeps the console and uncaught errors for the test.
//
//   node engine-test.mjs firefox|webkit PAGE_DIR [SCREENSHOT_DIR]
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { STEP_TIMEOUT, consoleHook, inPageTouch, playScenario, startServer } from './scenario.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const engine = process.argv[2];
const pageDir = resolve(process.argv[3] || join(here, '../../build-web/page'));
const shots = resolve(process.argv[4] || join(pageDir, '../screenshots', engine || ''));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const owned = []; // processes this run started, ended in reverse order
const scratch = mkdtempSync(join(tmpdir(), `matchday-${engine}-`));

function which(...names) {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  return null;
}
function start(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'], ...options });
  let said = '';
  child.stderr?.setEncoding('utf8');
  child.stderr?.on('data', (t) => { said = (said + t).slice(-4000); });
  child.said = () => said;
  owned.push(child);
  return child;
}
async function until(what, check, ms = 20_000) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    if (await check()) return;
    await sleep(50);
  }
  throw new Error(`${engine}: ${what} did not happen within ${ms / 1000} s`);
}
function freePort() {
  return new Promise((ok, fail) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => ok(port));
    }).on('error', fail);
  });
}

// A display of our own: Xvfb picks a free number and writes it to the pipe it was given.
async function startDisplay() {
  const xvfb = start('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  const number = await new Promise((ok, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (t) => { text += t; if (text.includes('\n')) ok(text.trim()); });
    xvfb.on('exit', (code) => fail(new Error(`${engine}: Xvfb ended (${code}): ${xvfb.said()}`)));
  });
  return `:${number}`;
}
// A sound server with one null sink, on a socket of our own.
async function startSound() {
  const home = join(scratch, 'pulse');
  mkdirSync(home, { recursive: true });
  const socket = join(home, 'native');
  start('pulseaudio', ['--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '-n', '--log-target=stderr',
    '--load=module-null-sink sink_name=matchday', `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`],
  { env: { ...process.env, HOME: home, XDG_RUNTIME_DIR: home, XDG_CONFIG_HOME: home } });
  await until('the sound server', () => existsSync(socket));
  return `unix:${socket}`;
}

// ---- Firefox: puppeteer-core over WebDriver BiDi ---------------------------------------------------
async function firefoxDriver(display, sound) {
  const { default: puppeteer } = await import('puppeteer-core');
  const executablePath = process.env.MATCHDAY_FIREFOX || which('firefox-esr', 'firefox');
  if (!executablePath) throw new Error('firefox: no firefox-esr on PATH (set MATCHDAY_FIREFOX)');
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath, headless: false, userDataDir: join(scratch, 'profile'), protocolTimeout: STEP_TIMEOUT,
    env: { ...process.env, DISPLAY: display, PULSE_SERVER: sound, MOZ_CRASHREPORTER_DISABLE: '1' },
    extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1, 'media.autoplay.default': 0, 'browser.shell.checkDefaultBrowser': false },
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  page.setDefaultTimeout(STEP_TIMEOUT);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const lines = [];
  page.on('console', (msg) => lines.push(`[${msg.type()}] ${msg.text()}`));
  page.on('pageerror', (e) => lines.push(`[pageerror] ${e.message}`));
  return {
    name: 'firefox',
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    reload: () => page.reload({ waitUntil: 'load' }),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    touch: (type, x, y) => page.evaluate(inPageTouch, [type, x, y]),
    screenshot: (path) => page.screenshot({ path }),
    drain: async () => lines.splice(0),
    close: () => browser.close(),
  };
}

// ---- WebKitGTK: classic WebDriver over HTTP ---------------------------------------------------------
async function webkitDriver(display) {
  const driverPath = process.env.MATCHDAY_WEBKIT_DRIVER || which('WebKitWebDriver');
  if (!driverPath) throw new Error('webkit: no WebKitWebDriver on PATH (Debian package webkit2gtk-driver)');
  const binary = process.env.MATCHDAY_WEBKIT_BROWSER ||
    ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
      '/usr/libexec/webkit2gtk-4.1/MiniBrowser'].find((p) => existsSync(p));
  if (!binary) throw new Error('webkit: no MiniBrowser found (set MATCHDAY_WEBKIT_BROWSER)');
  const port = await freePort();
  start(driverPath, [`--port=${port}`, '--host=127.0.0.1'], { env: { ...process.env, DISPLAY: display } });
  const base = `http://127.0.0.1:${port}`;
  async function call(method, path, body) {
    const response = await fetch(base + path, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(STEP_TIMEOUT),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`webkit: ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }
  await until('the WebDriver', () => fetch(`${base}/status`).then((r) => r.ok, () => false));
  const session = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
  });
  const s = `/session/${session.sessionId}`;
  await call('POST', `${s}/window/rect`, { width: 390, height: 844 }).catch(() => {});
  const run = (fn, arg) => call('POST', `${s}/execute/sync`, { script: `return (${fn})(arguments[0]);`, args: [arg === undefined ? null : arg] });
  return {
    name: 'webkit',
    goto: (url) => call('POST', `${s}/url`, { url }),
    reload: () => call('POST', `${s}/refresh`, {}),
    evaluate: run,
    touch: (type, x, y) => run(inPageTouch, [type, x, y]),
    screenshot: async (path) => writeFileSync(path, Buffer.from(await call('GET', `${s}/screenshot`), 'base64')),
    drain: () => run(() => (window.matchdayConsole ? window.matchdayConsole.splice(0) : [])),
    close: () => call('DELETE', s).catch(() => {}),
  };
}

// A copy of the page whose index.html keeps its console for the test (before any of the page's scripts).
function pageWithHook() {
  const copy = join(scratch, 'page');
  cpSync(pageDir, copy, { recursive: true });
  const html = join(copy, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<head>', `<head>\n${consoleHook}`));
  rmSync(`${html}.br`, { force: true });
  rmSync(`${html}.gz`, { force: true });
  return copy;
}

async function main() {
  if (engine !== 'firefox' && engine !== 'webkit') throw new Error('usage: engine-test.mjs firefox|webkit PAGE_DIR [SCREENSHOT_DIR]');
  if (!existsSync(join(pageDir, 'index.html'))) throw new Error(`${engine}: no built page in ${pageDir} (scripts/web --build-only)`);
  mkdirSync(shots, { recursive: true });
  const display = await startDisplay();
  const served = engine === 'webkit' ? pageWithHook() : pageDir;
  const server = await startServer(served);
  const driver = engine === 'firefox' ? await firefoxDriver(display, await startSound()) : await webkitDriver(display);
  const lines = [];
  try {
    const passed = await playScenario(driver, { url: server.url, server, shots, lines });
    console.log(`web (${engine}): ${passed} passed, 0 failed`);
  } catch (e) {
    e.lines = lines;
    throw e;
  } finally {
    await driver.close().catch(() => {});
    server.stop();
  }
}

function cleanUp() {
  for (const child of owned.reverse()) if (child.exitCode === null) child.kill('SIGTERM');
  rmSync(scratch, { recursive: true, force: true });
}
main().then(() => { cleanUp(); process.exit(0); }, (e) => {
  const message = String(e.message).startsWith(`${engine}:`) ? e.message : `${engine}: ${e.message}`;
  console.error(`web test FAILED at ${message}`);
  if (e.lines && e.lines.length) {
    console.error(`--- the page's console (${engine}) ---`);
    for (const line of e.lines.slice(-60)) console.error(line);
  }
  console.error(`web (${engine}): 0 passed, 1 failed`);
  cleanUp();
  process.exit(1);
});
