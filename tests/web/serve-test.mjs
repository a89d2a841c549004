// web/serve.py against a small page folder of its own: each request in the table names what comes back
// (status, encoding, type, caching, body), covering the encoding a browser takes, content-named files,
// revalidation, and paths that try to leave the folder.   node serve-test.mjs
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = mkdtempSync(join(tmpdir(), 'matchday-serve-'));
const page = join(root, 'page');
mkdirSync(page);
writeFileSync(join(root, 'secret.txt'), 'outside');
writeFileSync(join(page, 'index.html'), 'page');
writeFileSync(join(page, 'index.html.br'), 'page-br');
writeFileSync(join(page, 'index.html.gz'), 'page-gz');
writeFileSync(join(page, 'index.0123456789abcdef.wasm'), 'wasm');
writeFileSync(join(page, 'index.0123456789abcdef.wasm.gz'), 'wasm-gz');
writeFileSync(join(page, 'sw.js'), 'worker');
symlinkSync(join(root, 'secret.txt'), join(page, 'link.txt'));

const IMMUTABLE = 'public, max-age=31536000, immutable';
const cases = [
  { name: 'brotli when the browser takes it', path: '/', encoding: 'gzip, deflate, br', status: 200, body: 'page-br', coding: 'br', type: 'text/html; charset=utf-8', cache: 'no-cache' },
  { name: 'gzip when brotli is not offered', path: '/index.html', encoding: 'gzip', body: 'page-gz', coding: 'gzip' },
  { name: 'brotli refused by q=0 gives gzip', path: '/index.html', encoding: 'br;q=0, gzip;q=0.5', body: 'page-gz', coding: 'gzip' },
  { name: 'the file itself when nothing is offered', path: '/index.html', encoding: '', body: 'page', coding: undefined },
  { name: '* takes the best there is', path: '/index.html', encoding: '*', body: 'page-br', coding: 'br' },
  { name: 'a content-named wasm: its type, kept for good, gzip when there is no .br', path: '/index.0123456789abcdef.wasm',
    encoding: 'gzip, br', body: 'wasm-gz', coding: 'gzip', type: 'application/wasm', cache: IMMUTABLE },
  { name: 'the service worker is checked on every load', path: '/sw.js', encoding: 'br', body: 'worker', coding: undefined,
    type: 'text/javascript; charset=utf-8', cache: 'no-cache' },
  { name: 'a query does not change the file', path: '/index.html?level=3', encoding: '', body: 'page' },
  { name: '.. out of the folder', path: '/../secret.txt', status: 404 },
  { name: 'an escaped .. out of the folder', path: '/%2e%2e/secret.txt', status: 404 },
  { name: 'an escaped slash and ..', path: '/..%2fsecret.txt', status: 404 },
  { name: 'a backslash', path: '/..%5csecret.txt', status: 404 },
  { name: 'a NUL', path: '/index.html%00.png', status: 404 },
  { name: 'a link that leads out of the folder', path: '/link.txt', status: 404 },
  { name: 'a missing file', path: '/nothing.js', status: 404 },
  { name: 'only GET and HEAD', path: '/index.html', method: 'POST', status: 405 },
  { name: 'HEAD has the headers and no body', path: '/index.html', method: 'HEAD', encoding: 'br', status: 200, body: '', coding: 'br' },
];

function fetchRaw(port, { path, method = 'GET', encoding, headers = {} }) {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers: { ...(encoding !== undefined ? { 'Accept-Encoding': encoding } : {}), ...headers } },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString() }));
      });
    req.setTimeout(10_000, () => req.destroy(new Error('no answer within 10 s')));
    req.on('error', fail);
    req.end();
  });
}

const server = spawn('python3', [join(here, '../../web/serve.py'), page, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const failures = [];
try {
  const port = await new Promise((ok, fail) => {
    server.stdout.on('data', (t) => { const m = String(t).match(/127\.0\.0\.1:(\d+)\//); if (m) ok(Number(m[1])); });
    server.on('exit', (code) => fail(new Error(`serve.py ended (${code})`)));
  });
  for (const c of cases) {
    const r = await fetchRaw(port, c);
    const want = { status: c.status ?? 200 };
    const got = { status: r.status };
    if (c.body !== undefined) { want.body = c.body; got.body = r.body; }
    if ('coding' in c) { want.coding = c.coding; got.coding = r.headers['content-encoding']; }
    if (c.type) { want.type = c.type; got.type = r.headers['content-type']; }
    if (c.cache) { want.cache = c.cache; got.cache = r.headers['cache-control']; }
    if (got.status === 200 && r.headers.vary !== 'Accept-Encoding') got.vary = r.headers.vary;
    if (JSON.stringify(got) !== JSON.stringify(want)) failures.push(`${c.name}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
  }
  // Revalidation: the tag of the encoding sent comes back as 304, with no body.
  const first = await fetchRaw(port, { path: '/index.html', encoding: 'br' });
  const again = await fetchRaw(port, { path: '/index.html', encoding: 'br', headers: { 'If-None-Match': first.headers.etag } });
  if (again.status !== 304 || again.body !== '') failures.push(`revalidation: got ${again.status} with ${JSON.stringify(again.body)}`);
  const other = await fetchRaw(port, { path: '/index.html', encoding: 'gzip', headers: { 'If-None-Match': first.headers.etag } });
  if (other.status !== 200 || other.body !== 'page-gz') failures.push(`another encoding's tag: got ${other.status}`);
} finally {
  server.kill();
  rmSync(root, { recursive: true, force: true });
}
for (const f of failures) console.error(`serve test FAILED: ${f}`);
console.log(`serve: ${cases.length + 2 - failures.length} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
