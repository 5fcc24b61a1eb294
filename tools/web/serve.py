#!/usr/bin/env python3
"""Serves the browser build on the loopback interface only (make web-serve, make test-web).

usage: serve.py DIR [PORT]   PORT 0 picks a free one; the page's address is printed first.
A file with a .gz beside it (make web writes them) goes out compressed, with
"Content-Encoding: gzip", to a browser that accepts it; its type stays the original's. Every
answer says "no-cache": the browser keeps its copies and asks again with If-Modified-Since, so a
reload fetches only what changed (the service worker keeps the files for offline starts).
"""
import email.utils
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
    }

    def accepts_gzip(self):
        codings = self.headers.get("Accept-Encoding", "")
        return any(c.split(";")[0].strip() == "gzip" and "q=0" not in c.replace(" ", "") for c in codings.split(","))

    def send_head(self):
        self.vary = False
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        packed = path + ".gz"
        if not os.path.isfile(path) or not os.path.isfile(packed):
            return super().send_head()
        # The same file either way, so the answer varies with what the browser accepts.
        self.vary = True
        if not self.accepts_gzip():
            return super().send_head()
        try:
            f = open(packed, "rb")
        except OSError:
            return super().send_head()
        st = os.fstat(f.fileno())
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                if int(st.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.send_response(http.server.HTTPStatus.NOT_MODIFIED)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError, IndexError):
                pass
        self.send_response(http.server.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        if getattr(self, "vary", False):
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    server.verbose = port != 0  # quiet when a test picked the port
    print(f"http://127.0.0.1:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
