// The page's side of the game, run before it starts: the command line from the URL's query, saves in
// IndexedDB, page hide and show, sound after the first touch, the --events lines to download.

// ?level=3&seed=7&set=Money=900&set=Country=2&autoplay&events=console|download&reset
// Each option goes to the game's own parser as one argument, as it would from a shell.
Module['arguments'] = (function (query) {
  var args = ['--data', '/saves'];
  var params = new URLSearchParams(query);
  params.forEach(function (value, name) {
    if (name === 'level' || name === 'seed') args.push('--' + name, value);
    else if (name === 'set') args.push('--set', value);
    else if (name === 'autoplay' && value !== '0' && value !== 'false') args.push('--autoplay');
    else if (name === 'reset' && value !== '0' && value !== 'false') args.push('--reset');
    else if (name === 'events') args.push('--events', '/events.jsonl');
    else console.warn('matchday: unknown page option "' + name + '" ignored');
  });
  return args;
})(location.search);

// ---- Saves: the store's folder lives in IndexedDB --------------------------------------------------------
// The folder is read from IndexedDB before the game starts. Each committed transaction marks it dirty;
// once the browser task that committed has finished, the folder is synced back. While one sync runs,
// further commits wait and go in one more sync after it. A write is safe once a sync that began after its
// commit has finished (window.matchday.saves.pending() is false then).
var matchdaySaves = {
  syncing: false, again: false, dirty: false, synced: 0, failed: 0, lastError: null,
  pending: function () { return this.syncing || this.again || this.dirty; },
};
if (typeof window !== 'undefined') window.matchdaySaves = matchdaySaves;

function matchdaySync() {
  matchdaySaves.dirty = false;
  if (matchdaySaves.syncing) { matchdaySaves.again = true; return; }
  matchdaySaves.syncing = true;
  FS.syncfs(false, function (err) {
    matchdaySaves.syncing = false;
    if (err) {
      matchdaySaves.failed++;
      matchdaySaves.lastError = String(err);
      console.warn('matchday: saving to IndexedDB failed: ' + err);
    } else {
      matchdaySaves.synced++;
    }
    if (matchdaySaves.again) { matchdaySaves.again = false; matchdaySync(); }
  });
}

// The store calls this after each transaction it committed (inline, in the middle of a tick): the sync
// starts once the browser task that committed has finished.
Module['matchdayCommitted'] = function () {
  if (matchdaySaves.dirty) return;
  matchdaySaves.dirty = true;
  setTimeout(matchdaySync, 0);
};

Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('matchday: could not read the saves from IndexedDB (' + err + '); starting fresh');
    removeRunDependency('saves');
  });
});

Module['onRuntimeInitialized'] = function () {
  Module.setStatus('');
  // Page hidden: the game pauses through its own listeners (which may save), then the folder is synced.
  function hidden(isHidden) {
    if (Module['_matchday_page_hidden']) Module['_matchday_page_hidden'](isHidden ? 1 : 0);
    if (isHidden) matchdaySync();
  }
  document.addEventListener('visibilitychange', function () { hidden(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { hidden(true); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) hidden(false); });

  // Browsers start sound only after a gesture; a touch that ends is one (a touch that starts is not).
  // With the game's sound switched off, no touch starts it.
  function resumeSound() {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!ctx) return;
    matchdaySound.watch(ctx);
    if (matchdaySound.on && ctx.state !== 'running') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, { capture: true, passive: true });
  });
  // No long-press menu, no double-tap zoom, no scrolling over the game.
  var canvas = Module['canvas'];
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  if (new URLSearchParams(location.search).get('events') === 'download') {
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

// For tests and tools: positions in CSS pixels of the page, stored keys, the run's clock.
if (typeof window !== 'undefined') window.matchday = {
  locate: function (name) {
    var at = Module['ccall']('matchday_locate', 'number', ['string'], [name]);
    if (!at) return null;
    var canvas = Module['canvas'], rect = canvas.getBoundingClientRect();
    return { x: rect.left + HEAPF32[at >> 2] * rect.width / canvas.width,
             y: rect.top + HEAPF32[(at >> 2) + 1] * rect.height / canvas.height };
  },
  prefs: function () { return JSON.parse(UTF8ToString(Module['ccall']('matchday_prefs_json', 'number', [], []))); },
  time: function () { return Module['ccall']('matchday_time', 'number', [], []); },
  saves: matchdaySaves,
};
