#!/usr/bin/env python3
"""Gives the page's big files names made from their contents (index.<hash>.wasm, index.<hash>.js,
DejaVuSans-Bold.<hash>.ttf), so a host may let browsers keep them for good: a new build has new names.
Rewrites the references in index.html (and the wasm's name in index.js), lists the names in the service
worker and stamps its version from the contents of every file it keeps. Old content-named files go.
   stamp-page.py PAGE_DIR"""
import hashlib
import json
import pathlib
import re
import sys

page = pathlib.Path(sys.argv[1])
named = re.compile(r'\.[0-9a-f]{16}\.[a-z0-9]+$')


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def content_name(plain, data):
    stem, ext = plain.rsplit('.', 1)
    return f'{stem}.{digest(data)}.{ext}'


# The files the link and the build just made, under their plain names.
wasm = (page / 'index.wasm').read_bytes()
font = (page / 'DejaVuSans-Bold.ttf').read_bytes()
for old in page.iterdir():
    base = old.name[:-3] if old.name.endswith('.br') else old.name[:-3] if old.name.endswith('.gz') else old.name
    if named.search(base):
        old.unlink()

names = {'index.wasm': content_name('index.wasm', wasm), 'DejaVuSans-Bold.ttf': content_name('DejaVuSans-Bold.ttf', font)}
script = (page / 'index.js').read_text().replace('"index.wasm"', json.dumps(names['index.wasm']))
names['index.js'] = content_name('index.js', script.encode())

(page / names['index.wasm']).write_bytes(wasm)
(page / names['DejaVuSans-Bold.ttf']).write_bytes(font)
(page / names['index.js']).write_text(script)
for plain in names:
    (page / plain).unlink()

# The page learns the names and sizes (its progress bar counts those bytes).
html = (page / 'index.html').read_text()
files = {'wasm': [names['index.wasm'], len(wasm)], 'font': [names['DejaVuSans-Bold.ttf'], len(font)]}
html, found = re.subn(r'var matchdayFiles = [^;]*;', lambda _: f'var matchdayFiles = {json.dumps(files)};', html)
# The runtime is fetched at once but started by the page after its first paint (matchdayLoad.start).
tag = '<script async type="text/javascript" src="index.js"></script>'
js = json.dumps(names['index.js'])
html = html.replace(tag, f'<script>matchdayLoad.start({js});</script>')
html = html.replace('</head>', f'<link rel="preload" href={js} as="script">\n</head>', 1)
if found != 1 or f'matchdayLoad.start({js})' not in html:
    sys.exit('stamp-page: index.html has no "var matchdayFiles = ...;" line or no index.js script tag')
(page / 'index.html').write_text(html)

sw_path = page / 'sw.js'
sw = sw_path.read_text()
for plain, name in names.items():
    sw = sw.replace(f"'{plain}'", f"'{name}'")
kept = sorted(p.name for p in page.iterdir() if p.is_file() and p.name != 'sw.js' and p.suffix not in ('.br', '.gz'))
version = hashlib.sha256()
for name in kept:
    version.update(name.encode() + b'\0' + (page / name).read_bytes())
sw_path.write_text(sw.replace('__VERSION__', version.hexdigest()[:16]))
