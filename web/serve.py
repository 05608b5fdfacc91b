#!/usr/bin/env python3
"""Serves the built page (build/web) on 127.0.0.1 only, with the right MIME types and the
Brotli copies (.br) when the client accepts them. Only regular files inside the folder are
served: no listings, no paths that leave it, no symlinks pointing out."""
import argparse
import hashlib
import http.server
import os
import sys
import urllib.parse

MIME = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}


def resolve(root, url_path):
    """The file under root for a request path, or None when it is outside or not a file."""
    path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path)
    if "\0" in path:
        return None
    if path.endswith("/"):
        path += "index.html"
    full = os.path.realpath(os.path.join(root, path.lstrip("/")))
    if os.path.commonpath([full, root]) != root or not os.path.isfile(full):
        return None
    return full


def accepts_brotli(header):
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() == "br":
            q = params.strip()
            return not (q.startswith("q=") and float(q[2:] or 0) == 0)
    return False


class Handler(http.server.BaseHTTPRequestHandler):
    root = ""
    quiet = False

    def do_GET(self):
        self.respond(send_body=True)

    def do_HEAD(self):
        self.respond(send_body=False)

    def respond(self, send_body):
        full = resolve(self.root, self.path)
        if full is None:
            self.send_error(404, "Not found")
            return
        ext = os.path.splitext(full)[1].lower()
        body_path, encoding = full, None
        if accepts_brotli(self.headers.get("Accept-Encoding")) and os.path.isfile(full + ".br") \
                and not full.endswith(".br"):
            body_path, encoding = full + ".br", "br"
        with open(body_path, "rb") as f:
            body = f.read()
        # A validator, so a client revalidating what it holds (the service worker installing
        # the files the page already has) gets a 304 instead of the file again.
        etag = '"%s"' % hashlib.sha256(body).hexdigest()[:20]
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            self.log_message("%s %s %d %d", self.command, self.path, 304, 0)
            return
        self.send_response(200)
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(body_path))))
        self.send_header("Content-Type", MIME.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        # Always revalidated, so a new build reaches the service worker and the page.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if send_body:
            self.wfile.write(body)
        # One line per answer with the bytes sent (make web-measure adds them up).
        self.log_message("%s %s %d %d", self.command, self.path, 200, len(body) if send_body else 0)

    def log_request(self, code="-", size="-"):
        pass  # respond() logs its own line, with the size

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("serve: " + (fmt % args) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--root", default=os.path.join(here, "..", "build", "web"))
    ap.add_argument("--port", type=int, default=8613, help="0 picks a free port")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    root = os.path.realpath(args.root)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"serve: {root} holds no index.html: run `make web` first")
    Handler.root, Handler.quiet = root, args.quiet
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    # The test reads the port from this line.
    print(f"serving {root} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
