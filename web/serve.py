#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 only: serve.py DIR PORT [--tls CERT KEY].

Does what the page asks of any static host:
- the types of its files (the wasm as application/wasm, so the browser compiles it while it downloads);
- each file in the best encoding the browser accepts, from the .br and .gz that scripts/web writes beside
  it (Content-Encoding, with Vary: Accept-Encoding so caches keep the encodings apart);
- content-named files (name.0123456789abcdef.ext: a new build gives them a new name) cached for a year
  as immutable; everything else, the page and the service worker above all, checked on every load.
Only GET and HEAD, only files inside DIR (no folder listings, nothing reached through '..' or a link
out of DIR). With --tls it speaks HTTPS with the given certificate (browsers offer brotli over HTTPS only;
bench/web-report measures the page that way)."""
import email.utils
import http.server
import os
import re
import ssl
import sys
import urllib.parse

TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
         '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
         '.ttf': 'font/ttf', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8'}
CONTENT_NAMED = re.compile(r'\.[0-9a-f]{16}\.[a-z0-9]+$')
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))  # best first


def accepted(header):
    """The codings an Accept-Encoding header allows (q > 0), with '*' standing for any not named."""
    allowed, refused, star = set(), set(), False
    for part in (header or '').split(','):
        fields = [f.strip() for f in part.split(';')]
        coding = fields[0].lower()
        if not coding:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith('q='):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if coding == '*':
            star = q > 0
        elif q > 0:
            allowed.add(coding)
        else:
            refused.add(coding)
    return lambda c: c in allowed or (star and c not in refused)


class Handler(http.server.BaseHTTPRequestHandler):
    root = '.'
    protocol_version = 'HTTP/1.1'

    def resolve(self):
        """The file the request names, inside the root, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if '\0' in path or '\\' in path or not path.startswith('/'):
            return None
        parts = [p for p in path.split('/') if p]
        if any(p in ('.', '..') for p in parts):
            return None
        if path.endswith('/'):
            parts.append('index.html')
        full = os.path.realpath(os.path.join(self.root, *parts))
        if os.path.commonpath([full, self.root]) != self.root or not os.path.isfile(full):
            return None
        return full

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def refuse(self, code, text):
        data = text.encode()
        self.send_response(code)
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Cache-Control', 'no-store')
        if code == 405:
            self.send_header('Allow', 'GET, HEAD')
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(data)

    def answer(self, body):
        full = self.resolve()
        if full is None:
            return self.refuse(404, 'not found\n')
        name = os.path.basename(full)
        ext = os.path.splitext(name)[1]
        send, coding = full, None
        takes = accepted(self.headers.get('Accept-Encoding'))
        if ext not in ('.br', '.gz'):
            for c, suffix in ENCODINGS:
                if takes(c) and os.path.isfile(full + suffix) and os.path.getmtime(full + suffix) >= os.path.getmtime(full):
                    send, coding = full + suffix, c
                    break
        stat = os.stat(send)
        tag = '"%x-%x%s"' % (int(stat.st_mtime_ns // 1000), stat.st_size, '-' + coding if coding else '')
        cache = 'public, max-age=31536000, immutable' if CONTENT_NAMED.search(name) else 'no-cache'
        common = [('Cache-Control', cache), ('ETag', tag), ('Vary', 'Accept-Encoding'),
                  ('Last-Modified', email.utils.formatdate(stat.st_mtime, usegmt=True))]
        if self.headers.get('If-None-Match') == tag:
            self.send_response(304)
            for k, v in common:
                self.send_header(k, v)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(ext, 'application/octet-stream'))
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Content-Length', str(stat.st_size))
        for k, v in common:
            self.send_header(k, v)
        self.end_headers()
        if body:
            with open(send, 'rb') as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def do_POST(self):
        self.refuse(405, 'only GET and HEAD\n')

    do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_POST

    def log_message(self, *args):
        pass


def main():
    args = sys.argv[1:]
    tls = None
    if '--tls' in args:
        at = args.index('--tls')
        tls, args = args[at + 1:at + 3], args[:at] + args[at + 3:]
    if len(args) != 2 or (tls is not None and len(tls) != 2):
        sys.exit('usage: serve.py DIR PORT [--tls CERT KEY]')
    directory, port = args[0], int(args[1])
    Handler.root = os.path.realpath(directory)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
    server.daemon_threads = True
    scheme = 'http'
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = 'https'
    print(f'serving {directory} on {scheme}://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
