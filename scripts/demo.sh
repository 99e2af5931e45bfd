#!/bin/sh
# The engine's main job, end to end, on this machine alone:
#   0. builds (incrementally) into BUILD_DIR,
#   1. starts a private Dovecot on loopback (plain and implicit-TLS IMAP and POP3, a test CA;
#      on 127.0.0.4 the plain ports accept a login only after STARTTLS / STLS),
#   2. fills three mailboxes with sample mail,
#   3. adds an IMAP-over-TLS, a POP3 and an IMAP-with-STARTTLS account with the built engine,
#   4. queues and checks them (ADDQUEUE, then QUEUE until the queue is empty),
#   5. writes the mailbox data file (GETMAILBOXDATA) and prints its summary.
#
#   scripts/demo.sh [BUILD_DIR]        (default: $BUILD_DIR, else build)
#   DEMO_NO_BUILD=1 skips the build step.
#
# Nothing of the user's is touched: the engine runs from a private copy of its folder, with a
# private store (XDG_CONFIG_HOME) and SSL_CERT_FILE pointing at the demo CA; everything is
# removed at the end unless KEEP_DEMO=1.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${1:-${BUILD_DIR:-$source_dir/build}}
case $build_dir in /*) ;; *) build_dir=$(pwd)/$build_dir ;; esac
engine_dir=$build_dir/kestrine/engine
viewer=$build_dir/tools/datafile/bfdatafile
mailserver=$source_dir/tests/support/mailserver/mailserver.py
samples=$source_dir/tests/support/mailserver/samples

# Dovecot runs as root from its private configuration; everything else runs as the caller.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
demo_mail() { as_root python3 "$mailserver" "$@"; }

if [ "${DEMO_NO_BUILD:-0}" != 1 ]; then
  echo "== Building into $build_dir"
  BUILD_DIR=$build_dir "$here/build.sh"
fi
for needed in "$engine_dir/ostrel" "$engine_dir/ostrel_mail.so" "$viewer"; do
  if [ ! -e "$needed" ]; then
    echo "demo: $needed is missing; build first:" >&2
    echo "  cmake -S $source_dir -B $build_dir -G Ninja && ninja -C $build_dir" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brindlefold-demo-XXXXXX")
# Dovecot's mail processes run under their own uid and must pass through to the Maildirs; the
# store stays private.
chmod 0755 "$work"
mkdir -m 0700 "$work/config"
cleanup() {
  demo_mail stop "$work/mail" >/dev/null 2>&1 || true
  if [ "${KEEP_DEMO:-0}" = 1 ]; then echo "demo: kept $work"; else as_root rm -rf "$work"; fi
}
trap cleanup EXIT INT TERM

echo "== Starting the demo mail server (Dovecot on 127.0.0.1)"
demo_mail start "$work/mail" >/dev/null
setting() { sed -n "s/^$1=//p" "$work/mail/ports.env"; }
imaps_port=$(setting IMAPS_PORT)
pop3_port=$(setting POP3_PORT)
imap_port=$(setting IMAP_PORT)
starttls_host=$(setting STARTTLS_HOST)
ca_file=$(setting CA_FILE)
echo "   IMAPS on port $imaps_port, POP3 on port $pop3_port, IMAP with STARTTLS on $starttls_host:$imap_port, CA $ca_file"

echo "== Filling the mailboxes"
demo_mail adduser "$work/mail" anna anna-secret
demo_mail adduser "$work/mail" bob bob-secret
demo_mail fill "$work/mail" anna 3
demo_mail deliver "$work/mail" anna "$samples/plain_ascii.eml" --flags Seen
demo_mail deliver "$work/mail" anna "$samples/latin1_subject.eml"
demo_mail deliver "$work/mail" anna "$samples/mixed_attachments.eml"
demo_mail deliver "$work/mail" anna "$samples/utf8_subject.eml"
demo_mail fill "$work/mail" bob 2
demo_mail deliver "$work/mail" bob "$samples/alternative.eml"
demo_mail deliver "$work/mail" bob "$samples/latin1_subject.eml"
demo_mail adduser "$work/mail" carol carol-secret
demo_mail fill "$work/mail" carol 2
demo_mail deliver "$work/mail" carol "$samples/utf8_subject.eml"

# The engine from a private copy of its folder (the data file is written beside it).
cp -R "$engine_dir" "$work/engine"
XDG_CONFIG_HOME=$work/config
SSL_CERT_FILE=$ca_file
export XDG_CONFIG_HOME SSL_CERT_FILE
engine() { "$work/engine/ostrel" "$@"; }

echo "== Adding the accounts"
# UPDATESERVER name address protocol port user password retrieve-count output-path
#   output-prefix use-ssl mailbox delete-permanently - - mail-client play-sound automatic-read
engine ADDSERVER "Anna (IMAP over TLS)" >/dev/null
engine UPDATESERVER "Anna (IMAP over TLS)" localhost IMAP4 "$imaps_port" anna anna-secret 5 "?" "?" 1 INBOX "?" "?" "?" "?" Play AutoRead >/dev/null
engine ADDSERVER "Bob (POP3)" >/dev/null
engine UPDATESERVER "Bob (POP3)" localhost POP3 "$pop3_port" bob bob-secret 5 "?" "?" 0 INBOX "?" "?" "?" "?" Play AutoRead >/dev/null
# UseSSL 2: STARTTLS on the plain port; this server allows no login before it.
engine ADDSERVER "Carol (IMAP with STARTTLS)" >/dev/null
engine UPDATESERVER "Carol (IMAP with STARTTLS)" "$starttls_host" IMAP4 "$imap_port" carol carol-secret 5 "?" "?" 2 INBOX "?" "?" "?" "?" Play AutoRead >/dev/null
anna_id=$(engine GETID "Anna (IMAP over TLS)")
bob_id=$(engine GETID "Bob (POP3)")
carol_id=$(engine GETID "Carol (IMAP with STARTTLS)")
echo "   accounts: $(engine LISTSERVERS | tr '\t' ',') (identifiers $anna_id, $bob_id, $carol_id)"

echo "== Queueing and checking"
engine ADDQUEUE "$anna_id" "$bob_id" "$carol_id"
# Each QUEUE run checks the account at the head of the queue: one run per account (a failed
# account would go to the back of the queue and show its error below).
engine QUEUE
engine QUEUE
engine QUEUE

echo "== The mailbox data file"
engine GETMAILBOXDATA "$anna_id" "$bob_id" "$carol_id"
"$viewer" "$work/engine/bfdatacache.dat"
