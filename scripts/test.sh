#!/usr/bin/env bash
# Builds Brindlefold and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# --sanitize: the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $BUILD_DIR); any report fails the run. That build also keeps
# assertions on (the optimised flags without -DNDEBUG, so the mail-scale tests stay quick
# enough): a failed bf::Status destroyed without a look aborts there, as in a debug build.
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=${BUILD_DIR:-build-sanitize}
  sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  optimised_with_asserts="-O2 -g"
  BUILD_DIR=$build_dir scripts/build.sh -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimised_with_asserts" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimised_with_asserts" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
  # Leaks are checked too: what Qt, fontconfig and GLib keep for the process's lifetime stays
  # reachable and is not reported, so a report is memory our code lost. The sanitizer runtime of
  # GCC 12 misreads the thread-local blocks of libraries opened at run time (the engine opens
  # its MIME part, with GMime and GLib) under this glibc, and the leak scan crashes on them; it is
  # told not to follow them.
  # Reports go to files, one per process, so that one from a process whose exit no test looks
  # at (an engine started in the background, a helper) still fails the run; an abort (a failed
  # assertion) is reported with its stack as well.
  reports=$(realpath -m "$build_dir")/sanitizer-reports
  rm -rf "$reports" && mkdir -p "$reports"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:handle_abort=1:log_path=$reports/asan \
    UBSAN_OPTIONS=print_stacktrace=1:log_path=$reports/ubsan
else
  build_dir=${BUILD_DIR:-build}
  scripts/build.sh
fi
export QT_QPA_PLATFORM=offscreen
# The mail tests start Dovecot from a private configuration, which needs root; the build above
# ran as the caller.
run_tests=(ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600)
tests_rc=0
if [ "$(id -u)" -eq 0 ]; then "${run_tests[@]}" || tests_rc=$?
else sudo --preserve-env=QT_QPA_PLATFORM,ASAN_OPTIONS,UBSAN_OPTIONS "${run_tests[@]}" || tests_rc=$?; fi
if [ "${1:-}" = "--sanitize" ]; then
  if compgen -G "$reports/*" >/dev/null; then
    cat "$reports"/* >&2
    echo "sanitizer reports in $reports" >&2
    tests_rc=1
  fi
  exit "$tests_rc"
fi
[ "$tests_rc" -eq 0 ] || exit "$tests_rc"
# The Debian packages, from a build of their own, installed into a throw-away root and run there
# as an ordinary user.
scripts/package.sh --check
