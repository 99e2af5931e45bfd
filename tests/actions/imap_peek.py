#!/usr/bin/env python3
"""A second, independent IMAP client for the tests: what the server really holds.

  imap_peek.py PORT USER PASS flags             one line per message: UID, a space, its flags
  imap_peek.py PORT USER PASS expunge SUBJECT   deletes the message with that subject for good
"""
import imaplib
import re
import sys


def main():
    port, user, password, command = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    imap = imaplib.IMAP4("localhost", port)
    imap.login(user, password)
    imap.select("INBOX")
    if command == "flags":
        status, data = imap.uid("FETCH", "1:*", "(FLAGS)")
        for item in data:
            if not item:
                continue
            text = item.decode() if isinstance(item, bytes) else item[0].decode()
            uid = re.search(r"UID (\d+)", text)
            flags = re.search(r"FLAGS \(([^)]*)\)", text)
            if uid and flags:
                names = sorted(f for f in flags.group(1).split() if f != "\\Recent")
                print(uid.group(1), " ".join(names))
    elif command == "expunge":
        status, data = imap.search(None, "HEADER", "Subject", sys.argv[5])
        for number in data[0].split():
            imap.store(number, "+FLAGS", "\\Deleted")
        imap.expunge()
    imap.logout()


if __name__ == "__main__":
    main()
