"""The local server: MIME types, Brotli only when accepted, and nothing outside its folder."""
import http.client
import os
import sys
import tempfile
import threading
import unittest
import http.server

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import serve  # noqa: E402


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="pw-serve-")
        base = cls.tmp.name
        cls.root = os.path.join(base, "web")
        os.mkdir(cls.root)
        for name, data in {"index.html": b"<html>", "game.wasm": b"\0asm", "game.js": b"js",
                           "game.js.br": b"BROTLI", "game.data": b"data"}.items():
            with open(os.path.join(cls.root, name), "wb") as f:
                f.write(data)
        with open(os.path.join(base, "secret.txt"), "wb") as f:
            f.write(b"secret")
        os.symlink(os.path.join(base, "secret.txt"), os.path.join(cls.root, "link.txt"))
        serve.Handler.root = os.path.realpath(cls.root)
        serve.Handler.quiet = True
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), serve.Handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.tmp.cleanup()

    def get(self, path, headers=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1])
        conn.putrequest("GET", path, skip_accept_encoding=True)
        for k, v in (headers or {}).items():
            conn.putheader(k, v)
        conn.endheaders()
        resp = conn.getresponse()
        body = resp.read()
        conn.close()
        return resp, body

    def test_types_and_the_folder_index(self):
        cases = [("/", "text/html; charset=utf-8", b"<html>"),
                 ("/game.wasm", "application/wasm", b"\0asm"),
                 ("/game.data", "application/octet-stream", b"data"),
                 ("/game.js?v=2", "text/javascript; charset=utf-8", b"js")]
        for path, mime, body in cases:
            resp, got = self.get(path)
            self.assertEqual(resp.status, 200, path)
            self.assertEqual(resp.getheader("Content-Type"), mime, path)
            self.assertEqual(got, body, path)

    def test_brotli_only_for_clients_that_accept_it(self):
        cases = [({}, b"js", None), ({"Accept-Encoding": "gzip, deflate"}, b"js", None),
                 ({"Accept-Encoding": "gzip, br"}, b"BROTLI", "br"),
                 ({"Accept-Encoding": "br;q=0"}, b"js", None)]
        for headers, body, encoding in cases:
            resp, got = self.get("/game.js", headers)
            self.assertEqual(got, body, headers)
            self.assertEqual(resp.getheader("Content-Encoding"), encoding, headers)
            self.assertEqual(resp.getheader("Vary"), "Accept-Encoding")
        # A file without a Brotli copy is sent as it is.
        resp, got = self.get("/game.wasm", {"Accept-Encoding": "br"})
        self.assertEqual((got, resp.getheader("Content-Encoding")), (b"\0asm", None))

    def test_a_copy_the_client_holds_is_not_sent_again(self):
        resp, body = self.get("/game.wasm")
        etag = resp.getheader("ETag")
        self.assertTrue(etag)
        resp, body = self.get("/game.wasm", {"If-None-Match": etag})
        self.assertEqual((resp.status, body), (304, b""))
        # The Brotli copy has a validator of its own, so the two never stand in for each other.
        resp, _ = self.get("/game.js", {"Accept-Encoding": "br"})
        plain, _ = self.get("/game.js")
        self.assertNotEqual(resp.getheader("ETag"), plain.getheader("ETag"))
        resp, body = self.get("/game.wasm", {"If-None-Match": '"stale"'})
        self.assertEqual((resp.status, body), (200, b"\0asm"))

    def test_nothing_outside_the_folder_is_served(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/link.txt",
                     "//etc/passwd", "/nothing.js", "/index.html%00.js"]:
            resp, got = self.get(path)
            self.assertEqual(resp.status, 404, path)
            self.assertNotIn(b"secret", got, path)


if __name__ == "__main__":
    unittest.main()
