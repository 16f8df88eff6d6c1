#!/usr/bin/env python3
"""Serves the built web site on 127.0.0.1 for local play: each file with its type, the .br or .gz
made beside it when the browser takes that encoding (with Content-Encoding and Vary), an ETag
for each version of a file (a 304 when the browser has it), and nothing outside the site's folder.

Usage: serve_web.py SITE PORT   (PORT 0: any free port; the first line printed names the address)
"""
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}
# The encodings the build makes, in the order preferred.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header takes (those with a q of 0 left out)."""
    taken = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q="):
            try:
                if float(q[2:]) == 0:
                    continue
            except ValueError:
                continue
        if name:
            taken.add(name.strip().lower())
    return taken


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = ""
    server_version = "zolt2-serve"

    def log_message(self, *args):
        pass  # quiet: the terminal is the player's

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = "index.html" if path.endswith("/") and path.count("/") == 1 else path.lstrip("/")
        if "\0" in name:
            self.send_error(404)
            return
        file = os.path.realpath(os.path.join(self.site, name))
        # Refused: anything outside the site (.. or a link out of it), a folder, or a file not there.
        inside = file.startswith(self.site + os.sep)
        if not inside or not os.path.isfile(file):
            self.send_error(404 if inside else 403)
            return
        encoding, sent = None, file
        taken = accepted_encodings(self.headers.get("Accept-Encoding", ""))
        for coding, suffix in ENCODINGS:
            if coding in taken and os.path.isfile(file + suffix):
                encoding, sent = coding, file + suffix
                break
        stat = os.stat(sent)
        tag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-" + encoding if encoding else "")
        compressible = any(os.path.isfile(file + suffix) for _, suffix in ENCODINGS)
        headers = {
            "Content-Type": TYPES.get(os.path.splitext(file)[1], "application/octet-stream"),
            # The names never change between versions: each use asks whether the file is still
            # the same (a 304 costs one round trip, no bytes); the service worker keeps it offline.
            "Cache-Control": "no-cache",
            "ETag": tag,
            "X-Content-Type-Options": "nosniff",
        }
        if compressible:
            headers["Vary"] = "Accept-Encoding"
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            for key, value in headers.items():
                self.send_header(key, value)
            self.end_headers()
            return
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if body:
            with open(sent, "rb") as data:
                self.wfile.write(data.read())


def main(argv):
    if len(argv) != 3:
        print("usage: serve_web.py SITE PORT", file=sys.stderr)
        return 2
    site, port_text = argv[1], argv[2]
    if not port_text.isdigit() or not 0 <= int(port_text) <= 65535:
        print(f"serve_web: the port {port_text!r} is no port (1 to 65535)", file=sys.stderr)
        return 2
    SiteHandler.site = os.path.realpath(site)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", int(port_text)), SiteHandler)
    except OSError as error:
        print(f"serve_web: cannot serve on port {port_text}: {error.strerror}", file=sys.stderr)
        return 1
    print(f"ZOLT 2 at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
