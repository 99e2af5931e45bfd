#!/usr/bin/env bash
# The example caller of the engine guide, run against a private Dovecot with a copy of the built
# engine: it must set up the account, check it, list the messages and write the newest one's
# preview.
#   example_caller_test.sh ENGINE_DIR SOURCE_DIR
set -euo pipefail
engine_dir=$1
source_dir=$2
mailserver=$source_dir/tests/support/mailserver/mailserver.py
samples=$source_dir/tests/support/mailserver/samples

work=$(mktemp -d "${TMPDIR:-/tmp}/brindlefold-example-XXXXXX")
chmod 0755 "$work"
cleanup() { python3 "$mailserver" stop "$work/mail" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT

python3 "$mailserver" start "$work/mail" >/dev/null
imaps_port=$(sed -n 's/^IMAPS_PORT=//p' "$work/mail/ports.env")
ca_file=$(sed -n 's/^CA_FILE=//p' "$work/mail/ports.env")
python3 "$mailserver" adduser "$work/mail" anna anna-secret
python3 "$mailserver" fill "$work/mail" anna 2
python3 "$mailserver" deliver "$work/mail" anna "$samples/plain_ascii.eml" --flags Seen
python3 "$mailserver" deliver "$work/mail" anna "$samples/utf8_subject.eml"
sleep 1  # the passwd file is re-read at most once a second

cp -R "$engine_dir" "$work/engine"
mkdir -m 0700 "$work/config"
output=$(XDG_CONFIG_HOME=$work/config SSL_CERT_FILE=$ca_file \
  python3 "$source_dir/docs/examples/check_cycle.py" "$work/engine/ostrel" "Anna" localhost IMAP4 \
  "$imaps_port" anna anna-secret 1)
echo "$output"

fail() { echo "example_caller_test: $*" >&2; exit 1; }
echo "$output" | grep -q '^Anna: 3 unread of 4, checked ' || fail "wrong counts"
[ "$(echo "$output" | grep -c '^  [ *] ')" -eq 4 ] || fail "not four messages listed"
echo "$output" | grep -q 'preview of the newest message: .* (written)' || fail "no preview"
ls "$work/engine/temp/"b* >/dev/null || fail "no preview file"
