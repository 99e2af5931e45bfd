#!/usr/bin/env python3
"""A private Dovecot for tests: IMAP and POP3, plain and implicit TLS, on loopback.

  mailserver.py start DIR            config, certificates and the server; writes DIR/ports.env
  mailserver.py stop DIR             stops the server started in DIR
  mailserver.py adduser DIR USER PASS
  mailserver.py folder DIR USER NAME creates a folder (any Unicode name)
  mailserver.py deliver DIR USER FILE [--flags Seen,Deleted,...] [--folder NAME]
  mailserver.py fill DIR USER COUNT [--folder NAME]   COUNT small numbered messages
  mailserver.py rebuild DIR USER     empties the INBOX with Dovecot's own records of it, so that
                                     it starts again: a new UIDVALIDITY, its UIDs handed out anew

Certificates (in DIR/certs): a test CA (ca.pem, the one clients trust), the server's own for
localhost, 127.0.0.1 and 127.0.0.4, one for another host name served on 127.0.0.2, one
from a CA nobody trusts served on 127.0.0.3, and one from the test CA that expired in 2021
served on 127.0.0.5. The plain ports on 127.0.0.1 allow a plaintext login; on the other
addresses they offer STARTTLS / STLS and refuse a login before it (disable_plaintext_auth; IMAP announces LOGINDISABLED). Messages are written
straight into the Maildir: no flags into new/, flags into cur/ with their Maildir letters, in
delivery order.

Dovecot runs as root here, so the config keeps every privilege rule it insists on: login
processes run as dovenull, mail processes as a uid without a passwd entry (64990).
"""
import os
import signal
import socket
import subprocess
import sys
import time

MAIL_UID = 64990
CERT_NAMES = ("server", "wronghost", "unknownca", "expired")
FLAG_LETTERS = {"draft": "D", "flagged": "F", "answered": "R", "seen": "S", "deleted": "T"}


def fail(message):
    sys.stderr.write("mailserver: " + message + "\n")
    sys.exit(1)


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, **kwargs)


def free_ports(count):
    sockets = []
    for _ in range(count):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind(("127.0.0.1", 0))
        sockets.append(s)
    ports = [s.getsockname()[1] for s in sockets]
    for s in sockets:
        s.close()
    return ports


# --- certificates ---------------------------------------------------------------------------

def make_ca(certs, name, subject):
    key, pem = os.path.join(certs, name + ".key"), os.path.join(certs, name + ".pem")
    run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
        "-nodes", "-keyout", key, "-out", pem, "-days", "3650", "-subj", subject,
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return key, pem


def make_leaf(certs, name, ca, alt_names, valid=None):
    """valid: (start, end) as YYYYMMDDHHMMSSZ for a certificate outside today; else ten years from now."""
    key, csr, pem = (os.path.join(certs, name + suffix) for suffix in (".key", ".csr", ".pem"))
    ext = os.path.join(certs, name + ".ext")
    with open(ext, "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
        f.write("subjectAltName=" + ",".join(alt_names) + "\n")
    run("openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", key, "-out", csr, "-subj", "/CN=" + alt_names[0].split(":", 1)[1])
    if valid is None:
        run("openssl", "x509", "-req", "-in", csr, "-CA", ca[1], "-CAkey", ca[0], "-CAcreateserial",
            "-out", pem, "-days", "3650", "-extfile", ext)
        return
    # "openssl x509" of OpenSSL 3.0 cannot date a certificate in the past; "openssl ca" can.
    database, config = os.path.join(certs, name + ".index"), os.path.join(certs, name + ".cnf")
    open(database, "w").close()
    with open(config, "w") as f:
        f.write("[ca]\ndefault_ca = test\n[test]\ndatabase = %s\nnew_certs_dir = %s\nserial = %s\n"
                "default_md = sha256\npolicy = any\n[any]\ncommonName = supplied\n"
                % (database, certs, os.path.join(certs, name + ".serial")))
    with open(os.path.join(certs, name + ".serial"), "w") as f:
        f.write("01\n")
    run("openssl", "ca", "-batch", "-notext", "-config", config, "-cert", ca[1], "-keyfile", ca[0], "-in", csr,
        "-out", pem, "-startdate", valid[0], "-enddate", valid[1], "-extfile", ext)


def make_certificates(certs):
    os.makedirs(certs, exist_ok=True)
    if all(os.path.exists(os.path.join(certs, n + ".pem")) for n in CERT_NAMES):
        return
    ca = make_ca(certs, "ca", "/CN=Brindlefold Test CA")
    stranger = make_ca(certs, "stranger-ca", "/CN=Unknown Test CA")
    make_leaf(certs, "server", ca, ["DNS:localhost", "IP:127.0.0.1", "IP:127.0.0.4"])
    make_leaf(certs, "wronghost", ca, ["DNS:wrong.example", "IP:10.255.255.1"])
    make_leaf(certs, "unknownca", stranger, ["DNS:localhost", "IP:127.0.0.3"])
    make_leaf(certs, "expired", ca, ["DNS:localhost", "IP:127.0.0.5"], ("20200101000000Z", "20210101000000Z"))
    run("openssl", "genpkey", "-genparam", "-algorithm", "DH", "-pkeyopt", "group:ffdhe2048",
        "-out", os.path.join(certs, "dh.pem"))


# --- configuration --------------------------------------------------------------------------

CONFIG = """\
protocols = imap pop3
listen = 127.0.0.1
base_dir = {dir}/run
state_dir = {dir}/state
instance_name = bfmail-{instance}
log_path = {dir}/dovecot.log
info_log_path = {dir}/dovecot.log
default_internal_user = root
default_internal_group = root
default_login_user = dovenull
mail_uid = {uid}
mail_gid = {uid}
first_valid_uid = 1
first_valid_gid = 1
mail_location = maildir:{dir}/mail/%n
mail_fsync = never
auth_mechanisms = plain login
disable_plaintext_auth = no
auth_failure_delay = 0
auth_cache_size = 0
ssl = yes
ssl_min_protocol = TLSv1.2
ssl_cert = <{dir}/certs/server.pem
ssl_key = <{dir}/certs/server.key
ssl_dh = <{dir}/certs/dh.pem
local 127.0.0.2 {{
  ssl_cert = <{dir}/certs/wronghost.pem
  ssl_key = <{dir}/certs/wronghost.key
  disable_plaintext_auth = yes
}}
local 127.0.0.3 {{
  ssl_cert = <{dir}/certs/unknownca.pem
  ssl_key = <{dir}/certs/unknownca.key
  disable_plaintext_auth = yes
}}
local 127.0.0.5 {{
  ssl_cert = <{dir}/certs/expired.pem
  ssl_key = <{dir}/certs/expired.key
  disable_plaintext_auth = yes
}}
# Connections come from 127.0.0.1, so Dovecot does not count these as local, secure ones.
local 127.0.0.4 {{
  disable_plaintext_auth = yes
}}
# One file per user: a new user is seen at once (a shared passwd-file is re-read at most
# once a second).
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%n {dir}/users/%n
}}
userdb {{
  driver = static
  args = uid={uid} gid={uid} home={dir}/mail/%n
}}
service imap-login {{
  inet_listener imap {{
    address = 127.0.0.1 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.5
    port = {imap}
  }}
  inet_listener imaps {{
    address = 127.0.0.1 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.5
    port = {imaps}
    ssl = yes
  }}
}}
service pop3-login {{
  inet_listener pop3 {{
    address = 127.0.0.1 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.5
    port = {pop3}
  }}
  inet_listener pop3s {{
    address = 127.0.0.1 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.5
    port = {pop3s}
    ssl = yes
  }}
}}
service anvil {{
  unix_listener anvil-auth-penalty {{
    mode = 0
  }}
}}
protocol imap {{
  mail_max_userip_connections = 1000
}}
protocol pop3 {{
  mail_max_userip_connections = 1000
  pop3_uidl_format = %08Xu%08Xv
}}
"""


def read_env(path):
    values = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            if key:
                values[key] = value
    return values


def master_pid(directory):
    try:
        with open(os.path.join(directory, "run", "master.pid")) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def wait_for_greeting(port, deadline):
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1) as s:
                if s.recv(64).startswith(b"* OK"):
                    return True
        except OSError:
            time.sleep(0.02)
    return False


def start(directory):
    directory = os.path.abspath(directory)
    os.makedirs(directory, exist_ok=True)
    os.chmod(directory, 0o755)  # login and mail processes run as other users and must get in
    for sub in ("users", "mail", "state"):
        os.makedirs(os.path.join(directory, sub), exist_ok=True)
    os.chmod(os.path.join(directory, "users"), 0o700)
    os.chown(os.path.join(directory, "mail"), MAIL_UID, MAIL_UID)
    make_certificates(os.path.join(directory, "certs"))
    config = os.path.join(directory, "dovecot.conf")
    for attempt in range(3):  # a port taken between choosing and binding: choose again
        imap, imaps, pop3, pop3s = free_ports(4)
        with open(config, "w") as f:
            f.write(CONFIG.format(dir=directory, instance=abs(hash(directory)) % 10**8, uid=MAIL_UID,
                                  imap=imap, imaps=imaps, pop3=pop3, pop3s=pop3s))
        with open(os.path.join(directory, "dovecot.out"), "ab") as out:
            started = subprocess.run(["dovecot", "-c", config], stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        if started.returncode == 0 and wait_for_greeting(imap, time.time() + 10):
            break
        stop(directory)
    else:
        log = open(os.path.join(directory, "dovecot.out"), errors="replace").read()[-2000:]
        fail("dovecot did not start:\n" + log)
    with open(os.path.join(directory, "ports.env"), "w") as f:
        f.write("HOST=localhost\nIMAP_PORT=%d\nIMAPS_PORT=%d\nPOP3_PORT=%d\nPOP3S_PORT=%d\n" % (imap, imaps, pop3, pop3s))
        f.write("CA_FILE=%s\n" % os.path.join(directory, "certs", "ca.pem"))
        f.write("WRONG_HOST=127.0.0.2\nUNKNOWN_CA_HOST=127.0.0.3\nSTARTTLS_HOST=127.0.0.4\nEXPIRED_HOST=127.0.0.5\n")
    print(os.path.join(directory, "ports.env"))


def stop(directory):
    pid = master_pid(directory)
    if pid is None:
        return
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.time() + 5
    while time.time() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.02)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


# --- users and mail -------------------------------------------------------------------------

def check_user(user):
    if not user or not all(c.isalnum() or c in "._-" for c in user) or user.startswith("."):
        fail("user names here are letters, digits, '.', '_' and '-': %r" % user)


def chown_tree(path, stop_at):
    while path.startswith(stop_at) and path != stop_at:
        os.chown(path, MAIL_UID, MAIL_UID)
        path = os.path.dirname(path)


def make_maildir(path, mail_root):
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(path, sub), exist_ok=True)
        chown_tree(os.path.join(path, sub), mail_root)


def adduser(directory, user, password):
    check_user(user)
    if any(c in password for c in ":\r\n"):
        fail("a test password cannot hold ':' or a line break")
    path = os.path.join(directory, "users", user)
    with open(path + ".tmp", "w") as f:
        f.write("%s:{PLAIN}%s::::::\n" % (user, password))
    os.rename(path + ".tmp", path)
    make_maildir(os.path.join(directory, "mail", user), os.path.join(directory, "mail"))


def modified_utf7(name):
    """RFC 3501 §5.1.3, as Dovecot names Maildir++ folders on disk."""
    out, pending = [], []

    def flush():
        if pending:
            data = "".join(pending).encode("utf-16-be")
            import base64
            out.append("&" + base64.b64encode(data).decode().rstrip("=").replace("/", ",") + "-")
            pending.clear()

    for ch in name:
        if 0x20 <= ord(ch) <= 0x7E:
            flush()
            out.append("&-" if ch == "&" else ch)
        else:
            pending.append(ch)
    flush()
    return "".join(out)


def folder_path(directory, user, folder):
    root = os.path.join(directory, "mail", user)
    if not folder or folder.upper() == "INBOX":
        return root
    if "/" in folder or folder.startswith("."):
        fail("folder names here are one level, without '/': %r" % folder)
    return os.path.join(root, "." + modified_utf7(folder))


def add_folder(directory, user, folder):
    check_user(user)
    path = folder_path(directory, user, folder)
    make_maildir(path, os.path.join(directory, "mail"))
    open(os.path.join(path, "maildirfolder"), "a").close()
    os.chown(os.path.join(path, "maildirfolder"), MAIL_UID, MAIL_UID)
    return path


def reserve_sequence(directory, count):
    """The first of count consecutive delivery numbers, reserved in one go."""
    path = os.path.join(directory, "deliver.seq")
    last = int(open(path).read()) if os.path.exists(path) else 0
    with open(path, "w") as f:
        f.write(str(last + count))
    return last + 1


def flag_letters(flags):
    letters = ""
    for flag in flags:
        key = flag.strip().lstrip("\\").lower()
        if key not in FLAG_LETTERS:
            fail("unknown flag %r (use %s)" % (flag, ", ".join(sorted(FLAG_LETTERS))))
        letters += FLAG_LETTERS[key]
    return letters


def mail_path(directory, user, folder):
    check_user(user)
    return add_folder(directory, user, folder) if folder else folder_path(directory, user, folder)


def write_message(directory, user, data, flags, folder, number=None, path=None, letters=None):
    if path is None:
        path = mail_path(directory, user, folder)
    if letters is None:
        letters = flag_letters(flags)
    data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    # File names sort in delivery order, so Dovecot hands out UIDs in that order.
    if number is None:
        number = reserve_sequence(directory, 1)
    base = "%d.M%06dP%d.bfmail,S=%d" % (1700000000 + number, number, os.getpid(), len(data))
    temporary = os.path.join(path, "tmp", base)
    with open(temporary, "wb") as f:
        f.write(data)
    os.chown(temporary, MAIL_UID, MAIL_UID)
    if letters:
        final = os.path.join(path, "cur", base + ":2," + "".join(sorted(set(letters))))
    else:
        final = os.path.join(path, "new", base)
    os.rename(temporary, final)


def rebuild(directory, user):
    """Dovecot keeps a mailbox's UIDs and UIDVALIDITY in dovecot-uidlist and its index files;
    without them (and without the messages) it makes the mailbox anew, under the next
    UIDVALIDITY that dovecot-uidvalidity (kept) hands out."""
    path = mail_path(directory, user, "")
    for sub in ("cur", "new", "tmp"):
        for name in os.listdir(os.path.join(path, sub)):
            os.remove(os.path.join(path, sub, name))
    for name in os.listdir(path):
        if name == "dovecot-uidlist" or name.startswith("dovecot.index") or name.startswith("dovecot.list.index"):
            os.remove(os.path.join(path, name))


def options(arguments):
    flags, folder, rest = [], "", []
    i = 0
    while i < len(arguments):
        if arguments[i] == "--flags" and i + 1 < len(arguments):
            flags = [f for f in arguments[i + 1].split(",") if f]
            i += 2
        elif arguments[i] == "--folder" and i + 1 < len(arguments):
            folder = arguments[i + 1]
            i += 2
        else:
            rest.append(arguments[i])
            i += 1
    return flags, folder, rest


def main(argv):
    if len(argv) < 3:
        fail(__doc__)
    command, directory = argv[1], os.path.abspath(argv[2])
    flags, folder, rest = options(argv[3:])
    if command == "start":
        start(directory)
    elif command == "stop":
        stop(directory)
    elif command == "adduser" and len(rest) == 2:
        adduser(directory, rest[0], rest[1])
    elif command == "folder" and len(rest) == 2:
        add_folder(directory, rest[0], rest[1])
    elif command == "deliver" and len(rest) == 2:
        with open(rest[1], "rb") as f:
            write_message(directory, rest[0], f.read(), flags, folder)
    elif command == "rebuild" and len(rest) == 1:
        rebuild(directory, rest[0])
    elif command == "fill" and len(rest) == 2:
        count = int(rest[1])
        path, letters = mail_path(directory, rest[0], folder), flag_letters(flags)
        first = reserve_sequence(directory, count)
        for i in range(1, count + 1):
            message = ("From: Filler <filler@example.org>\nTo: %s@localhost\nSubject: Message %d\n"
                       "Date: Thu, 05 Mar 2009 14:%02d:00 +0000\nMessage-ID: <fill%d@example.org>\n\n"
                       "Body of message %d.\n" % (rest[0], i, i % 60, i, i)).encode()
            write_message(directory, rest[0], message, flags, folder, first + i - 1, path, letters)
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
