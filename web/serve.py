#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 only: serve.py DIR PORT. Knows the types of the page's files and
asks browsers to check for a new build on every load (the service worker keeps the offline copy)."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.js': 'text/javascript', '.data': 'application/octet-stream'}

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


directory, port = sys.argv[1], int(sys.argv[2])
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=directory))
print(f'serving {directory} on http://127.0.0.1:{server.server_address[1]}/', flush=True)
server.serve_forever()
