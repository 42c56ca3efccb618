#!/usr/bin/env python3
"""Writes NAME.gz and NAME.br beside each file of the page a server may send compressed, so a static host
(and web/serve.py) can answer with Content-Encoding without compressing on every request.

    python3 web/compress.py build/web
"""

import gzip
import os
import shutil
import subprocess
import sys

COMPRESSED = (".html", ".js", ".wasm", ".data")


def fresh(source, target):
    return os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source)


def main():
    site = sys.argv[1]
    brotli = shutil.which("brotli")
    if not brotli:
        print("compress: no brotli tool; only gzip copies are written", file=sys.stderr)
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if not name.endswith(COMPRESSED) or not os.path.isfile(path):
            continue
        if not fresh(path, path + ".gz"):
            with open(path, "rb") as f:
                data = f.read()
            # mtime 0: the same input gives the same bytes.
            with open(path + ".gz.tmp", "wb") as f:
                f.write(gzip.compress(data, compresslevel=9, mtime=0))
            os.replace(path + ".gz.tmp", path + ".gz")
        if brotli and not fresh(path, path + ".br"):
            subprocess.run([brotli, "-f", "-q", "11", "-o", path + ".br.tmp", path], check=True)
            os.replace(path + ".br.tmp", path + ".br")


if __name__ == "__main__":
    main()
