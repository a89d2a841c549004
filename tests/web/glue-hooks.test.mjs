// The page's sound and vibration hooks (web/glue.js) against test doubles of navigator.vibrate and of
// SDL's audio context, in node: one navigator.vibrate call per pulse the game asks for and none where
// the browser has no Vibration API; the sound switch suspends a running context, keeps it suspended when
// something else resumes it while off, and resumes it when switched on.
//   node tests/web/glue-hooks.test.mjs web/glue.js
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import assert from 'node:assert/strict';

const gluePath = process.argv[2] ?? new URL('../../web/glue.js', import.meta.url).pathname;
const glue = readFileSync(gluePath, 'utf8');

function page({ vibrate }) {
  const vibrations = [];
  const navigator = vibrate ? { vibrate: (ms) => { vibrations.push(ms); return true; } } : {};
  const context = {
    Module: {}, location: { search: '' }, URLSearchParams, console: { warn() {}, log() {} }, navigator,
    setTimeout,
  };
  vm.createContext(context);
  vm.runInContext(glue, context);
  return { Module: context.Module, vibrations };
}

// A double of SDL's Web Audio context: state, suspend/resume and statechange listeners.
function audioContext(state) {
  const listeners = [];
  const ctx = {
    state, calls: [],
    addEventListener(type, fn) { if (type === 'statechange') listeners.push(fn); },
    suspend() { ctx.calls.push('suspend'); ctx.set('suspended'); },
    resume() { ctx.calls.push('resume'); ctx.set('running'); },
    set(next) { ctx.state = next; listeners.forEach((fn) => fn()); },
  };
  return ctx;
}

let failed = 0;
function test(name, fn) {
  try { fn(); console.log('ok   ' + name); } catch (e) { failed++; console.log('FAIL ' + name + '\n     ' + e.message); }
}

test('one navigator.vibrate call per pulse, with its length', () => {
  const { Module, vibrations } = page({ vibrate: true });
  Module.matchdayVibrate(40);
  Module.matchdayVibrate(90);
  assert.deepEqual(vibrations, [40, 90]);
});

test('a browser without the Vibration API gets no call and no error', () => {
  const { Module } = page({ vibrate: false });
  assert.doesNotThrow(() => Module.matchdayVibrate(40));
});

test('sound off suspends a running context and keeps it suspended; on resumes it', () => {
  const { Module } = page({ vibrate: true });
  const ctx = audioContext('running');
  Module.SDL2 = { audioContext: ctx };
  Module.matchdaySoundSwitched(false);
  assert.equal(ctx.state, 'suspended');
  ctx.resume(); // what a touch's own listener (SDL's, say) might do while sound is off
  assert.equal(ctx.state, 'suspended', 'resumed behind the switch');
  Module.matchdaySoundSwitched(true);
  assert.equal(ctx.state, 'running');
  ctx.suspend();
  ctx.resume();
  assert.equal(ctx.state, 'running', 'with sound on nothing holds it back');
});

test('the switch told before SDL opened its audio changes nothing and throws nothing', () => {
  const { Module } = page({ vibrate: true });
  assert.doesNotThrow(() => Module.matchdaySoundSwitched(false));
});

if (failed) { console.log(failed + ' failed'); process.exit(1); }
