#!/usr/bin/env python3
"""A scripted mail server for the faults a real one will not make (garbage, silence, a cut).

  faultserver.py PORTFILE STEP...

Listens on a free loopback port, writes it to PORTFILE, then serves each connection with the
same script and goes on until killed. Steps:
  send:TEXT    sends TEXT (backslash escapes: \\r \\n \\xNN)
  recv         reads one line from the client
  sleep:MS     waits
  close        closes the connection (also the end of the script)
"""
import socket
import sys
import time


def unescape(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def serve(connection, steps):
    reader = connection.makefile("rb")
    for step in steps:
        kind, _, argument = step.partition(":")
        if kind == "send":
            connection.sendall(unescape(argument))
        elif kind == "recv":
            if not reader.readline():
                return
        elif kind == "sleep":
            time.sleep(int(argument) / 1000)
        elif kind == "close":
            return


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    with open(argv[1] + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    import os
    os.rename(argv[1] + ".tmp", argv[1])
    while True:
        connection, _ = listener.accept()
        try:
            serve(connection, argv[2:])
        except OSError:
            pass
        finally:
            connection.close()


if __name__ == "__main__":
    main(sys.argv)
