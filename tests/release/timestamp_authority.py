"""An RFC 3161 time-stamp authority on this machine, for the signing test: answers each query
posted over HTTP with the reply of `openssl ts -reply`, signed by the test's authority.

    timestamp_authority.py CONFIG PORT_FILE

CONFIG is the openssl configuration that names the authority's certificate and key; the port it
listens on (at 127.0.0.1) is written to PORT_FILE once it listens.
"""

import http.server
import os
import subprocess
import sys
import tempfile


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory() as work:
            query_file = os.path.join(work, "query.tsq")
            reply_file = os.path.join(work, "reply.tsr")
            with open(query_file, "wb") as out:
                out.write(query)
            made = subprocess.run(
                ["openssl", "ts", "-reply", "-config", self.server.config,
                 "-queryfile", query_file, "-out", reply_file],
                capture_output=True)
            if made.returncode != 0:
                sys.stderr.write(made.stderr.decode(errors="replace"))
                self.send_error(500)
                return
            with open(reply_file, "rb") as reply:
                body = reply.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


def main():
    config, port_file = sys.argv[1:]
    server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampHandler)
    server.config = config
    with open(port_file + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
