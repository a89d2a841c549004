// The web build under conditions a lab browser never meets, each expecting what a player would see: no
// IndexedDB, an IndexedDB that refuses to open, no WebGL 2, the origin's quota spent, the WebGL context
// lost and restored, damaged saves, and every test option from a player's origin (and, as the control,
// from this machine). Chromium as a phone (390x844 at 3x, touch); one fresh browser context per case.
//
//   node hostile-test.mjs PAGE_DIR [SCREENSHOT_DIR]
// Chromium is found on PATH (or MATCHDAY_CHROMIUM). A failure names the case and why, with its console.
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, existsSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] || join(here, '../../build-web/page'));
const shots = resolve(process.argv[3] || join(pageDir, '../screenshots'));
const STEP_TIMEOUT = 60_000; // software WebGL on a loaded machine is slow; a wait this long means broken
const PLAYER_HOST = 'matchday.test'; // resolved to 127.0.0.1 by the browser, but not a loopback name

const notices = {
  off: 'Saves are off in this browser: progress will not be kept',
  full: "Progress is not being saved: this browser's storage is full",
  damaged: 'Your saves were damaged, so a new career was started',
};

function findChromium() {
  if (process.env.MATCHDAY_CHROMIUM) return process.env.MATCHDAY_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set MATCHDAY_CHROMIUM)');
}

function startServer() {
  return new Promise((resolvePort, reject) => {
    const server = spawn('python3', [join(here, '../../web/serve.py'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolvePort({ server, port: Number(m[1]) });
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (${code})`)));
  });
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// ---- What a case can do and check ------------------------------------------------------------------------
class Run {
  constructor(context, page, origin) {
    this.context = context;
    this.page = page;
    this.origin = origin;
    this.console = [];
    page.on('console', (msg) => this.console.push(`[${msg.type()}] ${msg.text()}`));
    page.on('pageerror', (e) => this.console.push(`[pageerror] ${e.message}`));
  }
  fail(why) { throw new Error(why); }
  async open(query = '') {
    await this.page.goto(`${this.origin}/${query}`, { waitUntil: 'load' });
  }
  // The country screen of a fresh career (or the menu of a chosen one) is up and drawn.
  async playing(name = 'countryRct[4]') {
    await this.page.waitForFunction((n) => window.matchday && window.matchday.locate(n) !== null, name, { polling: 100 });
  }
  async notice() { return this.page.evaluate(() => window.matchday.notice()); }
  async expectNotice(line) {
    try {
      await this.page.waitForFunction((l) => window.matchday && window.matchday.notice() === l, line, { polling: 100, timeout: 20_000 });
    } catch {
      this.fail(`the game shows ${JSON.stringify(await this.notice())}, not ${JSON.stringify(line)}`);
    }
  }
  async prefs() { return this.page.evaluate(() => window.matchday.prefs()); }
  async tap(name) {
    const at = await this.page.evaluate((n) => window.matchday.locate(n), name);
    if (!at) this.fail(`"${name}" is not on screen`);
    await this.page.touchscreen.tap(at.x, at.y);
  }
  // A flag and CONFIRM: the first writes of a career.
  async chooseCountry() {
    await this.tap('countryRct[4]');
    await this.page.waitForTimeout(300);
    await this.tap('DoneBtn');
    await this.page.waitForFunction(() => window.matchday.prefs().Cselect === 1, null, { polling: 100 });
  }
  async settled() {
    await this.page.waitForFunction(() => !window.matchday.saves.pending(), null, { polling: 50 });
  }
  async time() { return this.page.evaluate(() => window.matchday.time()); }
  async arguments() { return this.page.evaluate(() => Module.arguments); }
  async shot(name) { await this.page.screenshot({ path: join(shots, name) }); }
  // A picture with a scene in it: a blank canvas compresses to under a byte for every 300 pixels.
  async expectDrawn(name) {
    const png = await this.page.screenshot({ path: join(shots, name) });
    const pixels = await this.page.evaluate(() => innerWidth * innerHeight * devicePixelRatio ** 2);
    if (png.length < pixels / 100) this.fail(`${name} looks blank (${png.length} bytes of PNG for ${pixels} pixels)`);
  }
}

// Garbage where the saves file was: what a bad write or a storage bug leaves behind.
async function damageSaves(page) {
  await page.evaluate(() => new Promise((done, failed) => {
    const open = indexedDB.open('/saves');
    open.onerror = () => failed(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction(['FILE_DATA'], 'readwrite');
      const store = t.objectStore('FILE_DATA');
      const junk = new Uint8Array(8192).map((_, i) => (i * 97 + 13) & 255);
      store.put({ timestamp: new Date(), mode: 0o100644, contents: junk }, '/saves/prefs.db');
      store.delete('/saves/prefs.db-wal');
      store.delete('/saves/prefs.db-shm');
      t.oncomplete = () => { open.result.close(); done(); };
      t.onabort = () => failed(t.error);
    };
  }));
}

// Each test option as a shared link from a player's origin: the page plays as a plain visit would.
const testOptions = [
  ['reset', '?reset'], ['set', '?set=Money=99999999'], ['level', '?level=3'], ['seed', '?seed=7'],
  ['autoplay', '?autoplay'], ['events', '?events=console'],
];

const cases = [
  {
    name: 'no IndexedDB: the game plays with saves off and says so',
    init: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true }),
    async run(r) {
      await r.open();
      await r.playing();
      await r.expectNotice(notices.off);
      await r.chooseCountry(); // plays on, in memory
      await r.playing('playOB');
      await r.page.waitForTimeout(800);
      await r.shot('hostile-no-indexeddb.png');
    },
  },
  {
    name: 'indexedDB.open throws: the game plays with saves off and says so',
    init: () => { IDBFactory.prototype.open = () => { throw new DOMException('storage is blocked', 'SecurityError'); }; },
    async run(r) {
      await r.open();
      await r.playing();
      await r.expectNotice(notices.off);
    },
  },
  {
    name: 'no WebGL 2: the page says in words what the game needs and what to try',
    init: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    },
    async run(r) {
      await r.open();
      await r.page.waitForSelector('#problem:not([hidden])', { state: 'visible' });
      const text = await r.page.textContent('#problem');
      if (!/needs WebGL 2/.test(text) || !/Try/.test(text)) r.fail(`the page says "${text}"`);
      await r.shot('hostile-no-webgl2.png');
    },
  },
  {
    name: 'quota spent: the player is told, the changes stay in memory and reach IndexedDB at the next write',
    async run(r) {
      // Spent from the start: Chromium checks IndexedDB's writes against the quota it read at the first
      // one, so a quota lowered later may not bite for a while.
      const cdp = await r.context.newCDPSession(r.page);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: r.origin, quotaSize: 1 });
      await r.open();
      await r.playing();
      await r.chooseCountry();
      await r.expectNotice(notices.full);
      await r.settled(); // not stuck syncing
      const failed = await r.page.evaluate(() => window.matchday.saves.failed);
      if (!failed) r.fail('no sync failed under a spent quota');
      await r.playing('playOB');
      await r.page.waitForTimeout(800);
      await r.shot('hostile-quota.png');
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: r.origin });
      await r.page.evaluate(() => Module.matchdayCommitted()); // the next write
      await r.expectNotice('');
      await r.settled();
      await r.page.reload({ waitUntil: 'load' });
      await r.playing('playOB');
      const kept = await r.prefs();
      if (kept.Cselect !== 1 || kept.Country !== 4) r.fail(`after the retry and a reload the career is ${JSON.stringify(kept)}`);
    },
  },
  {
    name: 'context lost and restored: the game pauses, rebuilds and goes on from where it was',
    async run(r) {
      await r.open('?level=7'); // the wall: meshes, ribbons, shadows, text and a button to rebuild
      await r.playing('btnn');
      await r.page.waitForTimeout(1000);
      await r.page.evaluate(() => {
        window.loseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
        window.loseContext.loseContext();
      });
      await r.page.waitForFunction(() => Module.canvas.getContext('webgl2').isContextLost(), null, { polling: 50 });
      const lostAt = await r.time();
      await r.page.waitForTimeout(1500);
      const later = await r.time();
      if (later - lostAt > 0.2) r.fail(`the game ran on for ${(later - lostAt).toFixed(2)} s with no context`);
      await r.page.evaluate(() => window.loseContext.restoreContext());
      await r.page.waitForFunction((t) => window.matchday.time() > t + 0.5, later, { polling: 50 });
      const back = await r.time();
      if (back - lostAt > 3.0) r.fail(`the clock jumped from ${lostAt} to ${back}`);
      if (!r.console.some((l) => l.includes('the WebGL context is back'))) r.fail('no restore was reported');
      await r.playing('btnn');
      await r.page.waitForTimeout(500);
      await r.expectDrawn('hostile-context-restored.png');
    },
  },
  {
    name: 'damaged saves: a new career starts and the player is told once',
    async run(r) {
      await r.open();
      await r.playing();
      await r.chooseCountry();
      await r.settled();
      await r.page.goto(`${r.origin}/manifest.webmanifest`); // the origin, without the game holding its saves
      await damageSaves(r.page);
      await r.open();
      await r.playing(); // the country screen again: a fresh career
      await r.expectNotice(notices.damaged);
      await r.shot('hostile-damaged.png');
      await r.page.reload({ waitUntil: 'load' });
      await r.playing();
      if (await r.notice()) r.fail(`the next visit still says "${await r.notice()}"`);
    },
  },
  {
    name: 'a notch and a home bar: the menu and a level keep out of the insets',
    async run(r) {
      const insets = { top: 47, bottom: 34 };
      const moved = async (query, names, shot) => {
        await r.open(query);
        for (const n of Object.keys(names)) await r.playing(n);
        await r.page.waitForTimeout(1500); // the scene's own entrance
        const at = (n) => r.page.evaluate((m) => window.matchday.locate(m), n);
        const before = {};
        for (const n of Object.keys(names)) before[n] = await at(n);
        await r.page.evaluate(([t, b]) => {
          document.documentElement.style.setProperty('--safe-top', `${t}px`);
          document.documentElement.style.setProperty('--safe-bottom', `${b}px`);
        }, [insets.top, insets.bottom]);
        await r.page.waitForTimeout(1200);
        for (const [n, shift] of Object.entries(names)) {
          const now = await at(n);
          if (!now || Math.abs(now.y - before[n].y - shift) > 2)
            r.fail(`${n} moved from ${JSON.stringify(before[n])} to ${JSON.stringify(now)}, not by ${shift} px`);
        }
        await r.expectDrawn(shot);
      };
      await moved('?set=Country=4&set=Cselect=1', { ShopBtn: insets.top, MoneyOb: insets.top, playOB: -insets.bottom },
        'insets-menu.png');
      await moved('?level=7', { btnn: -insets.bottom }, 'insets-level.png');
    },
  },
  {
    name: 'a phone held sideways in a tab is asked to turn, and the game waits',
    async run(r) {
      await r.open();
      await r.playing();
      await r.page.setViewportSize({ width: 844, height: 390 });
      await r.page.waitForSelector('#turn', { state: 'visible' });
      await r.page.waitForTimeout(300);
      const t0 = await r.time();
      await r.page.waitForTimeout(1500);
      if ((await r.time()) - t0 > 0.2) r.fail('the game ran on behind the request to turn');
      await r.shot('landscape-phone.png');
      await r.page.setViewportSize({ width: 390, height: 844 });
      await r.page.waitForSelector('#turn', { state: 'hidden' });
      await r.page.waitForFunction((t) => window.matchday.time() > t + 0.5, t0, { polling: 50 });
      await r.playing();
    },
  },
  {
    name: 'a desktop window in landscape plays the portrait view framed at full height',
    context: { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
    async run(r) {
      await r.open();
      await r.playing();
      const box = await r.page.evaluate(() => {
        const b = Module.canvas.getBoundingClientRect();
        return { left: b.left, width: b.width, height: b.height };
      });
      if (Math.abs(box.height - 720) > 1 || Math.abs(box.width - 405) > 1 || Math.abs(box.left - 437.5) > 1)
        r.fail(`the canvas sits at ${JSON.stringify(box)}`);
      if (await r.page.isVisible('#turn')) r.fail('a desktop window is asked to turn');
      const t0 = await r.time();
      await r.page.waitForFunction((t) => window.matchday.time() > t + 0.5, t0, { polling: 50 });
      await r.page.mouse.click(...Object.values(await r.page.evaluate(() => window.matchday.locate('countryRct[4]'))));
      await r.page.waitForTimeout(300);
      await r.expectDrawn('landscape-desktop.png');
    },
  },
  ...testOptions.map(([option, query]) => ({
    name: `?${option} from a player's origin is ignored`,
    player: true,
    async run(r) {
      await r.open(query);
      await r.playing(); // a fresh career's country screen, not a level or a bot's choice
      const args = await r.arguments();
      if (JSON.stringify(args) !== JSON.stringify(['--data', '/saves'])) r.fail(`the game got ${JSON.stringify(args)}`);
      await r.page.waitForTimeout(1500);
      await r.playing();
      const prefs = await r.prefs();
      if (prefs.Money === 99999999 || prefs.Cselect === 1) r.fail(`the career changed: ${JSON.stringify(prefs)}`);
      if (r.console.some((l) => l.includes('matchday event '))) r.fail('event lines were printed');
      if (!r.console.some((l) => l.includes('page options are for tests'))) r.fail('nothing said the option was ignored');
    },
  })),
  {
    name: 'the test options still work from this machine',
    async run(r) {
      await r.open('?set=Money=4321&events=console');
      await r.page.waitForFunction(() => window.matchday && window.matchday.prefs().Money === 4321, null, { polling: 100 });
      await r.playing();
      if (!r.console.some((l) => l.includes('matchday event '))) r.fail('no event lines from ?events=console');
    },
  },
];

async function main() {
  if (!existsSync(join(pageDir, 'index.html'))) throw new Error(`no built page in ${pageDir} (scripts/web --build-only)`);
  mkdirSync(shots, { recursive: true });
  const only = process.env.MATCHDAY_HOSTILE_ONLY; // a part of a case's name, to run just those
  const { server, port } = await startServer();
  const browser = await chromium.launch({
    executablePath: findChromium(), headless: true, timeout: STEP_TIMEOUT,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-quic',
      `--host-resolver-rules=MAP ${PLAYER_HOST} 127.0.0.1`],
  });
  let passed = 0, failed = 0;
  try {
    for (const c of cases) {
      if (only && !c.name.includes(only)) continue;
      const context = await browser.newContext({ ...phone, ...c.context });
      context.setDefaultTimeout(STEP_TIMEOUT);
      if (c.init) await context.addInitScript(c.init);
      const r = new Run(context, await context.newPage(), `http://${c.player ? PLAYER_HOST : '127.0.0.1'}:${port}`);
      try {
        await c.run(r);
        ++passed;
        console.log(`hostile test: ok: ${c.name}`);
      } catch (e) {
        ++failed;
        console.error(`hostile test FAILED: ${c.name}: ${e.message.split('\n')[0]}`);
        for (const line of r.console.slice(-30)) console.error(`  ${line}`);
      } finally {
        await context.close().catch(() => {});
      }
    }
  } finally {
    await browser.close().catch(() => {});
    server.kill();
  }
  console.log(`hostile: ${passed} passed, ${failed} failed (screenshots in ${shots})`);
  return failed;
}

main().then((failed) => process.exit(failed ? 1 : 0), (e) => {
  console.error(`hostile test FAILED: ${e.message}`);
  process.exit(1);
});
