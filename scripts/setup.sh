#!/usr/bin/env bash
# Installs what building, running and testing Brindlefold needs on Debian 12. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev sqlite3
  libssl-dev openssl ca-certificates
  libgmime-3.0-dev libglib2.0-dev
  libpng-dev zlib1g-dev
  libcurl4-openssl-dev
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  dovecot-imapd dovecot-pop3d
  xvfb xauth xdg-utils xdg-user-dirs
  alsa-utils
  fonts-dejavu-core fontconfig
  python3
  clang
  dpkg-dev file scdoc librsvg2-bin desktop-file-utils appstream man-db
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
  # The mail server is started by the tests and the demo from a private configuration; the
  # packages' own system service must not start on install.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | as_root tee /usr/sbin/policy-rc.d >/dev/null
    as_root chmod +x /usr/sbin/policy-rc.d
    trap 'as_root rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  # Keep the packaged service from running on the standard ports of this machine.
  if command -v systemctl >/dev/null 2>&1 && [ -d /run/systemd/system ]; then
    as_root systemctl disable --now dovecot >/dev/null 2>&1 || true
  fi
fi
echo "All packages for Brindlefold are installed."
