#!/usr/bin/env bash
# Builds Brindlefold and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# The mail tests start Dovecot from a private configuration, which needs root; the build above
# ran as the caller.
run_tests=(ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600)
if [ "$(id -u)" -eq 0 ]; then "${run_tests[@]}"; else sudo --preserve-env=QT_QPA_PLATFORM "${run_tests[@]}"; fi
