#!/usr/bin/env python3
"""A scripted mail server for the faults a real one will not make (garbage, silence, a cut).

  faultserver.py PORTFILE STEP...

Listens on a free loopback port, writes it to PORTFILE, then serves each connection with the
same script and goes on until killed. Every line received is appended to the file "received"
beside PORTFILE. Steps:
  send:TEXT    sends TEXT (backslash escapes: \\r \\n \\xNN); {tag} becomes the first word
               of the line last received, so IMAP scripts need not count the client's tags
  recv         reads one line from the client
  sleep:MS     waits
  drip:MS:TEXT sends TEXT one byte at a time, MS between bytes
  many:N:TEXT  sends TEXT N times; "{n}" in it becomes 1, 2, ... N
  repeat       the steps after it run again and again until the client hangs up
  close        closes the connection (also the end of the script)
"""
import os
import socket
import sys
import time


def unescape(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def many(connection, argument):
    count, _, text = argument.partition(":")
    pattern = unescape(text)
    # Sent in batches of about a megabyte: a flood of big items must not pile up here either.
    batch, size = [], 0
    for n in range(1, int(count) + 1):
        item = pattern.replace(b"{n}", str(n).encode())
        batch.append(item)
        size += len(item)
        if len(batch) == 1000 or size >= 1 << 20:
            connection.sendall(b"".join(batch))
            batch, size = [], 0
    connection.sendall(b"".join(batch))


class Client:
    def __init__(self, connection, log):
        self.connection = connection
        self.reader = connection.makefile("rb")
        self.log = log
        self.tag = b""

    def readline(self):
        line = self.reader.readline()
        if line:
            self.log.write(line)
            self.log.flush()
            self.tag = line.split(b" ", 1)[0].rstrip(b"\r\n")
        return line


def play(client, steps):
    """Runs steps; False when the script ends the connection or the client hung up."""
    connection = client.connection
    for index, step in enumerate(steps):
        kind, _, argument = step.partition(":")
        if kind == "send":
            connection.sendall(unescape(argument).replace(b"{tag}", client.tag))
        elif kind == "recv":
            if not client.readline():
                return False
        elif kind == "sleep":
            time.sleep(int(argument) / 1000)
        elif kind == "drip":
            pause, _, text = argument.partition(":")
            for byte in unescape(text):
                connection.sendall(bytes([byte]))
                time.sleep(int(pause) / 1000)
        elif kind == "many":
            many(connection, argument)
        elif kind == "repeat":
            while play(client, steps[index + 1:]):
                pass
            return False
        elif kind == "close":
            return False
    return True


def serve(connection, steps, log):
    play(Client(connection, log), steps)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    log = open(os.path.join(os.path.dirname(os.path.abspath(argv[1])), "received"), "ab")
    with open(argv[1] + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(argv[1] + ".tmp", argv[1])
    while True:
        connection, _ = listener.accept()
        try:
            serve(connection, argv[2:], log)
        except OSError:
            pass
        finally:
            connection.close()


if __name__ == "__main__":
    main(sys.argv)
