// The page's side of the game, run before it starts: the command line from the URL's query, saves in
// IndexedDB, page hide and show, sound after the first touch, the --events lines to download, the
// safe-area insets, and words on the page where the game cannot run.

// ?level=3&seed=7&set=Money=900&set=Country=2&autoplay&events=console|download&reset
// Each option goes to the game's own parser as one argument, as it would from a shell. They are test
// options (a shared link with ?reset or ?set would rewrite a player's career), so they are honoured only
// on a page served from this machine (127.0.0.1, localhost, [::1]: where scripts/web and the tests serve
// it); a page from anywhere else ignores them all and plays as a player's would.
var matchdayTestOrigin = ['127.0.0.1', 'localhost', '[::1]'].indexOf(location.hostname) >= 0;
Module['arguments'] = (function (query) {
  var args = ['--data', '/saves'];
  var params = new URLSearchParams(query);
  var ignored = [];
  params.forEach(function (value, name) {
    if (!matchdayTestOrigin) ignored.push(name);
    else if (name === 'level' || name === 'seed') args.push('--' + name, value);
    else if (name === 'set') args.push('--set', value);
    else if (name === 'autoplay' && value !== '0' && value !== 'false') args.push('--autoplay');
    else if (name === 'reset' && value !== '0' && value !== 'false') args.push('--reset');
    else if (name === 'events') args.push('--events', '/events.jsonl');
    else console.warn('matchday: unknown page option "' + name + '" ignored');
  });
  if (ignored.length) console.warn('matchday: page options are for tests on this machine; ignored here: ' + ignored.join(', '));
  return args;
})(location.search);

// Says in words on the page, over the canvas, why the game cannot run here (no blank page).
function matchdayProblem(title, advice) {
  var box = document.getElementById('problem');
  if (!box) return;
  box.querySelector('h1').textContent = title;
  box.querySelector('p').textContent = advice;
  box.hidden = false;
  Module.setStatus('');
}
// The game found no WebGL 2 context (the browser lacks it, or has it turned off or blocked).
Module['matchdayCannotDraw'] = function (why) {
  console.warn('matchday: no WebGL 2: ' + why);
  matchdayProblem('Matchday needs WebGL 2',
    'This browser has no WebGL 2, or has it turned off. Try updating the browser, turning on hardware ' +
    'acceleration in its settings, or opening the page in a recent Chrome, Firefox, Safari or Edge.');
};

// ---- Saves: the store's folder lives in IndexedDB --------------------------------------------------------
// The folder is read from IndexedDB before the game starts. Each committed transaction marks it dirty;
// once the browser task that committed has finished, the folder is synced back. While one sync runs,
// further commits wait and go in one more sync after it. A write is safe once a sync that began after its
// commit has finished (window.matchday.saves.pending() is false then).
//
// Where IndexedDB is missing or cannot be read, saves are off for the visit: the folder lives in memory
// and is never synced (a fresh career written over saves that only failed to load would lose them). A
// sync that fails (the origin's quota spent, an aborted transaction) keeps the folder in memory as it is
// and the next write tries again; meanwhile the game shows one line saying progress is not kept.
var matchdaySaves = {
  off: false, syncing: false, again: false, dirty: false, synced: 0, failed: 0, lastError: null, notice: '',
  pending: function () { return !this.off && (this.syncing || this.again || this.dirty); },
};
if (typeof window !== 'undefined') window.matchdaySaves = matchdaySaves;

var matchdayNotices = {
  off: 'Saves are off in this browser: progress will not be kept',
  full: 'Progress is not being saved: this browser\'s storage is full',
  failed: 'Progress could not be saved just now; trying again',
};
// The line the game shows while progress is not kept ('' once it is).
function matchdayStorageNotice(line) {
  matchdaySaves.notice = line;
  if (runtimeInitialized) Module['ccall']('matchday_storage_notice', null, ['string'], [line]);
}

function matchdayIndexedDb() {
  try { return typeof indexedDB !== 'undefined' && indexedDB !== null; } catch (e) { return false; }
}

// The runtime's sync listens to its transaction's error and complete events only: an abort (what a spent
// quota gives) would leave its callback uncalled and every later sync waiting. Each sync here answers
// once, on whichever comes first.
function matchdayReconcileAnswersOnce() {
  var reconcile = IDBFS.reconcile;
  IDBFS.reconcile = function (src, dst, callback) {
    var db = src.type === 'remote' ? src.db : dst.db;
    var answered = false;
    function once(err) {
      if (answered) return;
      answered = true;
      callback(err);
    }
    var open = db.transaction;
    db.transaction = function () {
      var t = open.apply(db, arguments);
      t.addEventListener('abort', function () { once(t.error || new Error('the saves transaction was aborted')); });
      t.addEventListener('error', function (e) { once((e.target && e.target.error) || t.error || new Error('a saves request failed')); });
      return t;
    };
    try { return reconcile(src, dst, once); } finally { delete db.transaction; }
  };
}

function matchdaySync() {
  matchdaySaves.dirty = false;
  if (matchdaySaves.off) return;
  if (matchdaySaves.syncing) { matchdaySaves.again = true; return; }
  matchdaySaves.syncing = true;
  FS.syncfs(false, function (err) {
    matchdaySaves.syncing = false;
    if (err) {
      matchdaySaves.failed++;
      matchdaySaves.lastError = String(err && err.name ? err.name + (err.message ? ': ' + err.message : '') : err);
      if (!matchdaySaves.notice) console.warn('matchday: saving to IndexedDB failed (' + matchdaySaves.lastError + '); kept in memory, tried again at the next write');
      matchdayStorageNotice(err && err.name === 'QuotaExceededError' ? matchdayNotices.full : matchdayNotices.failed);
    } else {
      matchdaySaves.synced++;
      if (matchdaySaves.notice) matchdayStorageNotice('');
    }
    if (matchdaySaves.again) { matchdaySaves.again = false; matchdaySync(); }
  });
}

// The store calls this after each transaction it committed (inline, in the middle of a tick): the sync
// starts once the browser task that committed has finished.
Module['matchdayCommitted'] = function () {
  if (matchdaySaves.dirty || matchdaySaves.off) return;
  matchdaySaves.dirty = true;
  setTimeout(matchdaySync, 0);
};

function matchdaySavesOff(why) {
  console.warn('matchday: saves are off: ' + why);
  matchdaySaves.off = true;
  matchdaySaves.notice = matchdayNotices.off;
}

Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdir('/saves');
  if (!matchdayIndexedDb()) {
    matchdaySavesOff('this browser has no IndexedDB');
    return;
  }
  matchdayReconcileAnswersOnce();
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) matchdaySavesOff('could not read them from IndexedDB (' + err + ')');
    removeRunDependency('saves');
  });
});

// ---- Safe area: the insets of a notch, rounded corners and a home bar, where they cover the canvas ----
// The page's CSS reads env(safe-area-inset-*) into a hidden probe; the game gets them in CSS pixels
// whenever they change (a turn, a resize, or a style that sets them).
var matchdayInsets = { sent: '' };
function matchdaySendInsets() {
  var probe = document.getElementById('insets'), canvas = Module['canvas'];
  if (!probe || !canvas || !Module['_matchday_safe_insets']) return;
  var style = getComputedStyle(probe), r = canvas.getBoundingClientRect();
  var w = document.documentElement.clientWidth, h = window.innerHeight;
  var top = Math.max(0, parseFloat(style.paddingTop) - r.top) || 0;
  var left = Math.max(0, parseFloat(style.paddingLeft) - r.left) || 0;
  var right = Math.max(0, r.right - (w - parseFloat(style.paddingRight))) || 0;
  var bottom = Math.max(0, r.bottom - (h - parseFloat(style.paddingBottom))) || 0;
  var key = [top, right, bottom, left].join(',');
  if (key === matchdayInsets.sent) return;
  matchdayInsets.sent = key;
  Module['_matchday_safe_insets'](top, right, bottom, left);
}

Module['onRuntimeInitialized'] = function () {
  Module.setStatus('');
  matchdayStorageNotice(matchdaySaves.notice);
  matchdaySendInsets();
  ['resize', 'orientationchange'].forEach(function (type) { window.addEventListener(type, matchdaySendInsets); });
  setInterval(matchdaySendInsets, 500);

  // The game pauses while the page is hidden or a phone in landscape is asked to turn (the page's CSS
  // covers the game then); on hide its own listeners may save, then the folder is synced.
  var turnPhone = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 500px)');
  var hiddenNow = false;
  function pauseIfNeeded() {
    if (Module['_matchday_page_hidden']) Module['_matchday_page_hidden'](hiddenNow || turnPhone.matches ? 1 : 0);
  }
  function hidden(isHidden) {
    hiddenNow = isHidden;
    pauseIfNeeded();
    if (isHidden) matchdaySync();
  }
  if (turnPhone.addEventListener) turnPhone.addEventListener('change', pauseIfNeeded);
  else if (turnPhone.addListener) turnPhone.addListener(pauseIfNeeded); // Safari before 14
  document.addEventListener('visibilitychange', function () { hidden(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { hidden(true); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) hidden(false); });
  // The first notice waits for the game, which starts right after this.
  setTimeout(pauseIfNeeded, 0);

  // Browsers start sound only after a gesture; a touch that ends is one (a touch that starts is not).
  // With the game's sound switched off, no touch starts it.
  function resumeSound() {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!ctx) return;
    matchdaySound.watch(ctx);
    if (!matchdaySound.on) { if (ctx.state === 'running') ctx.suspend(); return; }
    if (ctx.state !== 'running') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, { capture: true, passive: true });
  });
  // No long-press menu, no double-tap zoom, no scrolling over the game.
  var canvas = Module['canvas'];
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  if (matchdayTestOrigin && new URLSearchParams(location.search).get('events') === 'download') {
    var link = document.getElementById('events');
    link.style.display = 'block';
    link.addEventListener('click', function () {
      var text = '';
      try { text = FS.readFile('/events.jsonl', { encoding: 'utf8' }); } catch (e) {}
      link.href = URL.createObjectURL(new Blob([text], { type: 'application/x-ndjson' }));
    });
  }
};

// ---- Sound switch and vibration: the game calls these --------------------------------------------------
// The sound switch (told on the first frame and on every change): off suspends the audio context, on
// resumes it (the page has had its gesture by then: the switch is tapped).
// Whatever else resumes the context on a touch (SDL's own listeners may), it goes quiet again while off.
var matchdaySound = {
  on: true, watched: null,
  watch: function (ctx) {
    if (this.watched === ctx) return;
    this.watched = ctx;
    ctx.addEventListener('statechange', function () {
      if (!matchdaySound.on && ctx.state === 'running') ctx.suspend();
    });
  },
};
Module['matchdaySoundSwitched'] = function (on) {
  matchdaySound.on = !!on;
  var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
  if (!ctx) return;
  matchdaySound.watch(ctx);
  if (!on && ctx.state === 'running') ctx.suspend();
  else if (on && ctx.state === 'suspended') ctx.resume();
};

// One short pulse of the Vibration API, where the browser has one (never on a desktop browser without).
Module['matchdayVibrate'] = function (milliseconds) {
  if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(milliseconds);
};

Module['matchdayEnded'] = function (status) { console.log('matchday: run ended with status ' + status); };

// For tests and tools: positions in CSS pixels of the page, the progress notice, stored keys, the run's clock.
// Until the game runs they answer as for an empty page (null, '', {}, 0), so a test may poll from the start.
if (typeof window !== 'undefined') window.matchday = {
  locate: function (name) {
    var at = runtimeInitialized && Module['ccall']('matchday_locate', 'number', ['string'], [name]);
    if (!at) return null;
    var canvas = Module['canvas'], rect = canvas.getBoundingClientRect();
    return { x: rect.left + HEAPF32[at >> 2] * rect.width / canvas.width,
             y: rect.top + HEAPF32[(at >> 2) + 1] * rect.height / canvas.height };
  },
  notice: function () { return runtimeInitialized ? UTF8ToString(Module['ccall']('matchday_notice', 'number', [], [])) : ''; },
  prefs: function () {
    return runtimeInitialized ? JSON.parse(UTF8ToString(Module['ccall']('matchday_prefs_json', 'number', [], []))) : {};
  },
  time: function () { return runtimeInitialized ? Module['ccall']('matchday_time', 'number', [], []) : 0; },
  saves: matchdaySaves,
};
