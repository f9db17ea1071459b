#!/usr/bin/python3
"""A mail server for the tests of the SMTP client, built on aiosmtpd.

Listens on 127.0.0.1 (a free port; the first line on standard output is "PORT n"),
stores each accepted message as NNNN.eml in --dir (with NNNN.rcpt listing the
envelope recipients), and can misbehave on purpose (--mode):
  normal            a plain server
  continued-greeting the greeting in several continuation lines
  refuse-second     refuses the second recipient of every mail (550)
  refuse-data       answers DATA with 554
  close-data        closes the connection in the middle of the message
  silent            never says a word (not even the greeting)
  silent-data       falls silent after DATA
With --tls CERT KEY it offers STARTTLS; with --auth USER:PASSWORD it asks for a
sign-in (PLAIN or LOGIN) over the encrypted link before it takes a mail.
Stopped by SIGTERM.
"""
import argparse
import asyncio
import os
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Store:
    def __init__(self, folder, mode):
        self.folder = folder
        self.mode = mode
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        session.rcpt_count = getattr(session, "rcpt_count", 0) + 1
        if self.mode == "refuse-second" and session.rcpt_count == 2:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%04d" % self.count)
        with open(base + ".rcpt", "w") as f:
            f.write("\n".join(envelope.rcpt_tos) + "\n")
        with open(base + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".tmp", base + ".eml")
        return "250 Message accepted for delivery"


class ModalSMTP(SMTP):
    mode = "normal"

    async def push(self, status):
        if self.mode == "silent":
            await asyncio.sleep(3600)
        if self.mode == "continued-greeting" and not getattr(self, "_greeted", False):
            self._greeted = True
            await super().push("220-mail.test.invalid welcomes you")
            await super().push("220-this greeting comes in several lines")
        return await super().push(status)

    async def smtp_DATA(self, arg):
        if self.mode == "refuse-data":
            await self.push("554 5.5.1 Error: no valid recipients")
            return
        if self.mode == "silent-data":
            await asyncio.sleep(3600)
            return
        if self.mode == "close-data":
            await self.push("354 End data with <CR><LF>.<CR><LF>")
            await self._reader.readuntil()
            self.transport.close()
            return
        return await super().smtp_DATA(arg)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--mode", default="normal")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--auth")
    args = parser.parse_args()

    handler = Store(args.dir, args.mode)
    ModalSMTP.mode = args.mode
    kwargs = {"hostname": "mail.test.invalid"}
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls[0], args.tls[1])
        kwargs["tls_context"] = context
        kwargs["require_starttls"] = True
    if args.auth:
        user, password = args.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
                  and auth_data.password.decode() == password)
            return AuthResult(success=ok, handled=False)

        kwargs["authenticator"] = authenticator
        kwargs["auth_required"] = True

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(lambda: ModalSMTP(handler, **kwargs), "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.run_forever()
    server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
