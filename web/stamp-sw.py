#!/usr/bin/env python3
"""Stamps the page's service worker with a version made from the contents of the files it caches."""
import hashlib
import pathlib
import sys

page = pathlib.Path(sys.argv[1])
digest = hashlib.sha256()
for name in sorted(p.name for p in page.iterdir() if p.is_file() and p.name != 'sw.js'):
    digest.update(name.encode() + b'\0' + (page / name).read_bytes())
sw = page / 'sw.js'
sw.write_text(sw.read_text().replace('__VERSION__', digest.hexdigest()[:16]))
