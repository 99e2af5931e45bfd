#!/usr/bin/env bash
# Builds Brindlefold and runs every benchmark once. Each prints its figures against a baseline
# measured in the same run and checks its own answers; none of them is part of the test suite.
#   scripts/bench.sh            all benchmarks
#   scripts/bench.sh --quick    all but the mail check benchmark (which fills large mailboxes)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
bench=$build_dir/bench

echo "== Engine start-up (ostrel READREG X and the start of a plain and a TLS check, against a do-nothing program)"
"$bench/startup/startup_bench" 500
echo "== Password window (UPDATESERVER's password seen in the process list, against a do-nothing and a blank-at-start program)"
"$bench/startup/password_window_bench" 2000
echo "== Theme reading (a 1 MB theme against a plain read)"
"$bench/themes/theme_read_bench"
echo "== Designer theme work (sort, write, lookups on a large theme)"
"$bench/designer/designer_theme_bench"
echo "== Preview frames (default theme; 100 texts, 100 pictures, 21 mailboxes)"
"$bench/designer/preview_bench"
echo "== Large themes (first frame of 2,500 to 20,000 pictures; memory of resaving 60 MB)"
"$bench/designer/large_theme_bench"
if [ "${1:-}" != "--quick" ]; then
  echo "== Mail checks (against the test mail server; needs root for Dovecot)"
  "$bench/checking/check_speed_bench"
fi
echo "== Flyout frames (8 tables of 12 x 12, 10 mails; against a gadget preview frame)"
"$bench/designer/flyout_bench"
