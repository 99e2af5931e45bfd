#!/usr/bin/env bash
# Runs an installed engine's check of an account that uses TLS against a loopback server that
# hangs up at once, and demands that the engine opened the TLS part from its own folder (the
# resolved folder of the program, as the engine finds its parts): the installation ships the
# part where the engine looks for it.
#
#   tests/packaging/check_tls_part.sh ENGINE...
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/brindlefold-tls-part-XXXXXX")
listener=
cleanup() {
  if [ -n "$listener" ]; then kill "$listener" 2>/dev/null || true; wait "$listener" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check_tls_part: $*" >&2; exit 1; }

python3 -c '
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
with open(sys.argv[1] + ".tmp", "w") as port:
    port.write(str(server.getsockname()[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
while True:
    connection, _ = server.accept()
    connection.close()
' "$work/port" &
listener=$!
for _ in $(seq 100); do [ -f "$work/port" ] && break; sleep 0.05; done
[ -f "$work/port" ] || fail "the listener did not start"
port=$(cat "$work/port")

for engine in "$@"; do
  folder=$(dirname "$(realpath "$engine")")
  export XDG_CONFIG_HOME=$work/config-$RANDOM
  "$engine" ADDSERVER ?tls >/dev/null
  "$engine" UPDATESERVER ?tls ?127.0.0.1 ?IMAP4 "?$port" ?user ?secret ?10 ? ? ?1 ?INBOX ? ? ? ? ? ? >/dev/null
  errors=$(LD_DEBUG=files "$engine" INSTANTCHECK "?$("$engine" GETID ?tls)" 2>&1 >/dev/null)
  echo "$errors" | grep -q "file=$folder/ostrel_tls.so " || fail "$engine did not open $folder/ostrel_tls.so"
  if echo "$errors" | grep -q "is not available"; then fail "$engine: $(echo "$errors" | grep "is not available")"; fi
  echo "$engine opens its TLS part: ok"
done
