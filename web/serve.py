#!/usr/bin/env python3
"""`make serve-web`: the browser build's site on 127.0.0.1 for a try-out (the tests serve it
the same way). A service worker needs a secure page, which 127.0.0.1 is.

Usage: web/serve.py [PORT]      (default 8080; the site is build/web/)"""
import http.server
import os
import sys
import threading

SITE = os.environ.get("MURK_WEB_SITE", os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                                    "build", "web"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=SITE, **kwargs)

    def end_headers(self):
        # As a deployment should: the browser asks again each time, and the service worker
        # (which keeps its own copies) decides what is new.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        if __name__ == "__main__":
            super().log_message(*args)


class Server:
    """The site on 127.0.0.1 in a thread; stop() takes it away as a lost network does."""

    def __init__(self, port=0):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, args=None):
        from urllib.parse import quote
        base = f"http://127.0.0.1:{self.port}/index.html"
        return base + ("?args=" + quote(args) if args else "")

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


if __name__ == "__main__":
    if not os.path.isfile(os.path.join(SITE, "index.html")):
        sys.exit(f"serve-web: there is no site in {SITE}: make web first")
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8080
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"serve-web: http://127.0.0.1:{port}/ (Ctrl-C stops)", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
