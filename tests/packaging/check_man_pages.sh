#!/usr/bin/env bash
# Every man page formats without a warning from man and groff, and its NAME section is one that
# the man database (lexgrog) can index.
#   check_man_pages.sh MAN_DIR
set -euo pipefail
status=0
for page in "$1"/*.1; do
  warnings=$(MANWIDTH=80 man --warnings=all -l "$page" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings" >&2
    status=1
  fi
  lexgrog "$page" >/dev/null || { echo "$page: lexgrog cannot read its NAME section" >&2; status=1; }
  name=$(basename "$page" .1)
  lexgrog "$page" | grep -q "\"$name - " || { echo "$page: NAME does not name $name" >&2; status=1; }
done
exit $status
