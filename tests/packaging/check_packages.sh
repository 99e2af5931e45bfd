#!/usr/bin/env bash
# Installs the Debian packages in PACKAGE_DIR into a throw-away root with dpkg and runs the
# installed programs from there as an ordinary user, the way a user of the packages would:
# the engine's version, the designer's version, and a headless render of a shipped theme from
# the read-only installation.
#
#   tests/packaging/check_packages.sh PACKAGE_DIR
set -euo pipefail
package_dir=$(realpath "$1")
root=$(mktemp -d "${TMPDIR:-/tmp}/brindlefold-packages-XXXXXX")
trap 'rm -rf "$root"' EXIT
chmod 0755 "$root"

fail() { echo "check_packages: $*" >&2; exit 1; }

# A dpkg database of its own: the root knows nothing of the host's packages, so the libraries
# the packages depend on are taken from the host (their dependencies are checked below).
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null \
     -i "$package_dir"/ostrel_*.deb "$package_dir"/kestrine_*.deb >/dev/null 2>"$root/dpkg.log" ||
  { cat "$root/dpkg.log" >&2; fail "dpkg -i failed"; }
dpkg --root="$root" -s ostrel kestrine | grep -q '^Status: install ok installed' || fail "not installed"
# The computed dependencies name real packages, and this machine (where the programs run below)
# has every one of them.
for package in "$package_dir"/*.deb; do
  depends=$(dpkg-deb -f "$package" Depends)
  echo "$depends" | grep -q 'libc6' || fail "$package: no computed library dependencies"
  for name in $(echo "$depends" | tr ',' '\n' | sed 's/(.*//; s/ //g'); do
    case $name in ostrel) continue ;; esac
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
      fail "$package depends on $name, which is not installed here"
  done
done

# Everything the packages installed is read-only for the user who runs it. No program may wait
# for a window: each gets two minutes.
run_as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    timeout 120 runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" \
      QT_QPA_PLATFORM=offscreen "$@"
  else
    timeout 120 env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen "$@"
  fi
}
home=$root/home/user
mkdir -p "$home/run"
chmod 0700 "$home/run"
if [ "$(id -u)" -eq 0 ]; then chown -R nobody "$home"; fi

version=$(run_as_user "$root/usr/bin/ostrel" VERSION)
[ -n "$version" ] || fail "ostrel VERSION gave nothing"
echo "installed ostrel VERSION: $version"

run_as_user "$root/usr/bin/kestrine" --version || fail "kestrine --version failed"
# Both engines (the one on the search path and the designer's own) open the TLS part shipped
# beside them.
run_as_user bash "$(dirname "$0")/check_tls_part.sh" "$root/usr/bin/ostrel" "$root/usr/lib/brindlefold/kestrine/engine/ostrel" ||
  fail "an installed engine cannot open its TLS part"

# Help > Theme guide finds the guide and its pictures beside the designer.
for file in guide/themes.md guide/pictures/slate_docked.png; do
  [ -f "$root/usr/lib/brindlefold/kestrine/$file" ] || fail "the designer's $file is missing"
done

theme=$root/usr/share/brindlefold/themes/Slate/theme.xml
[ -f "$theme" ] || fail "the shipped theme Slate is missing"
picture=$home/slate.png
run_as_user "$root/usr/bin/kestrine" --render "$theme" "$picture" || fail "kestrine --render failed"
[ -s "$picture" ] || fail "kestrine --render wrote no picture"
file "$picture" | grep -q 'PNG image data' || fail "kestrine --render wrote no PNG"
# Nothing was written into the installation.
if find "$root/usr" -newer "$root/var/lib/dpkg/status" -type f | grep -q .; then
  fail "the programs wrote into the installation: $(find "$root/usr" -newer "$root/var/lib/dpkg/status" -type f)"
fi
echo "packages install and run: ok"
