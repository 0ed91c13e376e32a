#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the programs
# need, if any is missing. Runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  # compiler and build
  build-essential cmake pkg-config
  # Qt 6: Core, Gui, Widgets and Test (all in qt6-base-dev; the JPEG image
  # plugin and the offscreen and X11 platforms come with libqt6gui6), and
  # SerialPort
  qt6-base-dev qt6-serialport-dev libgl-dev
  # Qt's own texts in Russian (file dialogs, context menus of text fields)
  qt6-translations-l10n
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # fonts with Cyrillic for the offscreen and X11 platforms: the program's
  # face (Liberation Sans, of Arial's metrics) and a fallback
  fontconfig fonts-liberation2 fonts-dejavu-core
  # a virtual X display and its window lister, for starting the real
  # programs headless
  xvfb xauth x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
