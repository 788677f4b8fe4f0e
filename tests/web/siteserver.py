#!/usr/bin/python3
"""Serves the browser build from one folder on 127.0.0.1, compressing with gzip for browsers
that accept it (as any real web server would), so load times and download sizes are the ones
a player sees. A file the build gzipped ahead (X.gz beside X, no older than X) is sent as it is. Used by `make serve` and by the browser tests (which stop it to go offline).

    siteserver.py SITE [PORT]
"""

import functools
import gzip
import http.server
import os
import sys
import threading

COMPRESSED = {".js", ".wasm", ".data", ".html", ".json", ".webmanifest"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                             ".data": "application/octet-stream", ".js": "text/javascript"})
    cache = {}
    lock = threading.Lock()
    sent_bytes = 0  # bytes of every body sent, as sent (gzipped where it was)
    requests = {}  # path (without the query) -> how many times it was sent whole (a 304 sends nothing)

    def send_response(self, code, message=None):
        if code == 200:
            with Handler.lock:
                path = self.path.split("?", 1)[0]
                Handler.requests[path] = Handler.requests.get(path, 0) + 1
        super().send_response(code, message)

    def send_header(self, keyword, value):
        # Every body sent, compressed or not, counts once its length is announced.
        if keyword == "Content-Length":
            with Handler.lock:
                Handler.sent_bytes += int(value)
        super().send_header(keyword, value)

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if ext not in COMPRESSED or "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        with Handler.lock:
            body = Handler.cache.get(key)
        if body is None:
            ahead = path + ".gz"
            if os.path.isfile(ahead) and os.stat(ahead).st_mtime_ns >= stat.st_mtime_ns:
                with open(ahead, "rb") as f:
                    body = f.read()
            else:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), 6)
            with Handler.lock:
                Handler.cache[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def start(site, port=0):
    """Serves `site` from a thread; returns the server (server_address[1] is the port)."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


if __name__ == "__main__":
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
    print(f"serving {os.path.abspath(site)} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
