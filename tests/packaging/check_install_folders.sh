#!/usr/bin/env bash
# Installs the engine component of a build (the folders layout) below a throw-away prefix and
# checks that both engine folders hold the program and every loadable part, and that each
# installed engine opens its TLS part from its own folder.
#
#   tests/packaging/check_install_folders.sh BUILD_DIR
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/brindlefold-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check_install_folders: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" --component ostrel >/dev/null
for folder in "$prefix/kestrine/engine" "$prefix/gadget/Client"; do
  for file in ostrel ostrel_mail.so ostrel_mime.so ostrel_tls.so ostrel_net.so ostrel_image.so; do
    [ -f "$folder/$file" ] || fail "$folder/$file was not installed"
  done
done
"$(dirname "$0")/check_tls_part.sh" "$prefix/kestrine/engine/ostrel" "$prefix/gadget/Client/ostrel"
