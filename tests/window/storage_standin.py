"""A stand-in for the cloud storage service of the daily upload, for window tests.

It serves HTTPS on a loopback address inside the test's namespace with a server certificate made
here by `openssl` under a CA of its own, records every request (method, path, headers, body) and
answers as told: "ok" (200), a status code (e.g. 500), or "drop" (closes without an answer).
"""
import http.server
import os
import ssl
import subprocess
import threading


def make_certificates(folder, address):
    """A CA and a server certificate for `address` signed by it; returns (ca, cert, key) paths."""
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr = os.path.join(folder, "server.key"), os.path.join(folder, "server.csr")
    cert, ext = os.path.join(folder, "server.pem"), os.path.join(folder, "server.ext")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda *args: subprocess.run(["openssl", *args], check=True, capture_output=True)
    run("req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-days", "2", "-subj", "/CN=Stand-in CA",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    run("req", *ec, "-keyout", key, "-out", csr, "-subj", f"/CN={address}")
    with open(ext, "w") as f:
        f.write(f"subjectAltName=IP:{address}\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert,
        "-days", "2", "-extfile", ext)
    return ca, cert, key


class StorageStandIn:
    def __init__(self, address, cert, key):
        self.requests = []
        self.answer = "ok"
        self._lock = threading.Lock()
        standin = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                with standin._lock:
                    standin.requests.append({"method": self.command, "path": self.path,
                                             "headers": dict(self.headers.items()), "body": body})
                    answer = standin.answer
                if answer == "drop":
                    self.close_connection = True
                    self.connection.shutdown(2)
                    return
                status = 200 if answer == "ok" else int(answer)
                text = (b'{"Key":"stored"}' if status == 200
                        else b'{"statusCode":"%d","error":"stand-in","message":"refused"}' % status)
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(text)))
                self.end_headers()
                self.wfile.write(text)

            do_PUT = do_POST

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.server = http.server.ThreadingHTTPServer((address, 0), Handler)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.port = self.server.server_address[1]
        self._thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()
        return False

    def recorded(self):
        with self._lock:
            return list(self.requests)
