#!/usr/bin/env python3
"""A complete caller of the engine: one account set up, checked, read back, and its newest
message downloaded for preview — what a gadget does, step by step.

  check_cycle.py ENGINE NAME HOST PROTOCOL PORT USER PASSWORD USE_SSL [MAILBOX]

ENGINE is the path of `ostrel`; PROTOCOL is IMAP4 or POP3; USE_SSL is 0 (plain), 1 (TLS from
the first byte) or 2 (STARTTLS). The account keeps its settings in the engine's store, so
running the script again checks the same account again.
"""
import os
import subprocess
import sys
import time

MAX_QUEUE_RUNS = 10
DOWNLOAD_POLLS = 50


def engine(word, *operands):
    """Runs one engine command. Every operand gets a leading "?", so an empty or odd value
    passes safely; the reply comes back in Windows-1252."""
    done = subprocess.run([ENGINE, word] + ["?" + str(operand) for operand in operands],
                          stdout=subprocess.PIPE, check=True)
    return done.stdout.decode("cp1252")


def read_mailbox_data(identifiers):
    """GETMAILBOXDATA writes bfdatacache.dat beside the engine: one line, per account a record
    opened by a backspace and a TAB, every field ended by a TAB."""
    engine("GETMAILBOXDATA", *identifiers)
    path = os.path.join(os.path.dirname(os.path.realpath(ENGINE)), "bfdatacache.dat")
    with open(path, "rb") as data_file:
        line = data_file.read().decode("cp1252").rstrip("\r\n")
    accounts = []
    for record in line.split("\b\t")[1:]:
        fields = record.split("\t")
        slots = int(fields[15])
        columns = [fields[16 + column * slots:16 + (column + 1) * slots] for column in range(16)]
        accounts.append({
            "name": fields[0],
            "checked": "%s.%s.%s %s:%02d:%02d" % (*fields[1:5], int(fields[5]), int(fields[6])),
            "unread": int(fields[9]),
            "total": int(fields[10]),
            "status": int(fields[11]),
            "status_text": fields[12],
            # The last slot is an empty placeholder; the newest message comes first.
            "messages": [{"digest": columns[0][i], "subject": columns[1][i], "read": columns[2][i],
                          "from": columns[3][i]} for i in range(max(slots - 1, 0))],
        })
    return accounts


def check(identifier):
    """ADDQUEUE, then QUEUE until the account is neither queued (1) nor being checked (2). A
    failed check (3) puts the account back into the queue, so the runs are counted."""
    engine("ADDQUEUE", identifier)
    for _ in range(MAX_QUEUE_RUNS):
        engine("QUEUE")
        account = read_mailbox_data([identifier])[0]
        if account["status"] in (0, 3):
            return account
    return account


def download(identifier, digest):
    """GETMAIL reports its progress in the transfer value MessageDownload: 0 started, 1 message
    found, 2 logged in, 3 to 5 fetched and being written, 6 when both preview files are written,
    99 when it failed. The command has ended when the engine process has; a caller that starts
    it in the background polls the value instead."""
    engine("WRITEREG", "MessageDownload", "")
    engine("GETMAIL", identifier, digest)
    for _ in range(DOWNLOAD_POLLS):
        state = engine("READREG", "MessageDownload")
        if state in ("6", "99"):
            return state
        time.sleep(0.1)
    return state


def main(arguments):
    global ENGINE
    if len(arguments) not in (8, 9):
        sys.exit(__doc__)
    ENGINE, name, host, protocol, port, user, password, use_ssl = arguments[:8]
    mailbox = arguments[8] if len(arguments) == 9 else "INBOX"

    # UPDATESERVER name address protocol port user password retrieve-count output-path
    #   output-prefix use-ssl mailbox delete-permanently - - mail-client play-sound automatic-read
    engine("ADDSERVER", name)
    engine("UPDATESERVER", name, host, protocol, port, user, password, 10, "", "", use_ssl, mailbox,
           "", "", "", "", "", "")
    identifier = engine("GETID", name)

    account = check(identifier)
    print("%s: %d unread of %d, checked %s" % (account["name"], account["unread"], account["total"],
                                               account["checked"]))
    if account["status"] != 0:
        print("check failed: " + account["status_text"])
        return 1
    for message in account["messages"]:
        print("  %s %-40s %s" % (" " if message["read"] == "Read" else "*", message["subject"],
                                  message["from"]))
    if account["messages"]:
        newest = account["messages"][0]["digest"]
        state = download(identifier, newest)
        preview = os.path.join(os.path.dirname(os.path.realpath(ENGINE)), "temp", "b" + newest)
        print("preview of the newest message: %s (%s)" % (preview, "written" if state == "6" else
                                                          "failed, state " + state))
        if state != "6":
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
