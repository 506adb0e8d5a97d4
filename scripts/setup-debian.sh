#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Zelkor needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools qtmultimedia5-dev qttools5-dev qttools5-dev-tools
  qttranslations5-l10n
  libqt5svg5-dev libqwt-qt5-dev zlib1g-dev libusb-1.0-0-dev
  fonts-liberation2 fonts-dejavu-core
  qpdf poppler-utils
  clang libclang-rt-14-dev
  xvfb xauth ccache
  dpkg-dev fakeroot file
  lintian desktop-file-utils appstream shared-mime-info
  dbus at-spi2-core python3-pyatspi python3-dogtail x11-utils xdotool imagemagick
  libqt5sql5-sqlite libqt5sql5-psql postgresql
  libsodium-dev libssl-dev openssl libmicrohttpd-dev
  chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
