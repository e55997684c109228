#!/usr/bin/python3
"""An FTP server on 127.0.0.1 for the tests and the benchmark, through pyftpdlib.

  ftp_server.py --root DIR [--port N] [--user U --password P] [--tls CERTDIR] [--no-active] [--read-limit BYTES]

Prints "port N" once it listens (port 0 takes a free one) and serves until it is killed.
--tls requires TLS on the control and data connections, with a self-signed certificate for
127.0.0.1 written to CERTDIR/cert.pem (the one clients check against) when there is none.
--no-active refuses PORT and EPRT; --read-limit reads uploads at that many bytes a second.
"""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def certificate(folder):
    cert_file = os.path.join(folder, "cert.pem")
    key_file = os.path.join(folder, "key.pem")
    if not os.path.exists(cert_file):
        from OpenSSL import crypto
        key = crypto.PKey()
        key.generate_key(crypto.TYPE_RSA, 2048)
        cert = crypto.X509()
        cert.set_version(2)
        cert.get_subject().CN = "127.0.0.1"
        cert.set_serial_number(1)
        cert.gmtime_adj_notBefore(-3600)
        cert.gmtime_adj_notAfter(7 * 24 * 3600)
        cert.set_issuer(cert.get_subject())
        cert.set_pubkey(key)
        cert.add_extensions([crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1,IP:::1,DNS:localhost"),
                             crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE")])
        cert.sign(key, "sha256")
        with open(key_file, "wb") as out:
            out.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
        with open(cert_file, "wb") as out:
            out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    return cert_file, key_file


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", default="cam")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--tls")
    parser.add_argument("--no-active", action="store_true")
    parser.add_argument("--read-limit", type=int, default=0)
    args = parser.parse_args()

    base = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler

    class Handler(base):
        pass

    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler

        class SecureData(TLS_DTPHandler):
            # pyftpdlib closes a data connection that is readable before its transfer command, and
            # so one whose client starts TLS at once, as libcurl does.
            def readable(self):
                if self._ssl_requested and not self._ssl_established:
                    return True
                return super().readable()

        Handler.dtp_handler = SecureData
        Handler.certfile, Handler.keyfile = certificate(args.tls)
        Handler.tls_control_required = True
        Handler.tls_data_required = True
    if args.no_active:
        def refuse(self, line):
            self.respond("502 Active mode is not allowed here.")
        Handler.ftp_PORT = refuse
        Handler.ftp_EPRT = refuse
    if args.read_limit:
        class Slow(ThrottledDTPHandler):
            read_limit = args.read_limit
        Handler.dtp_handler = Slow

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    # A wrong password is answered at once, not after pyftpdlib's 3-second pause.
    Handler.auth_failed_timeout = 0
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("port", server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    # Quiet: pyftpdlib logs every command otherwise.
    import logging
    logging.basicConfig(level=logging.ERROR, stream=sys.stderr)
    main()
