#!/usr/bin/env bash
# Installs every package Ovra needs to build, run and test on Debian 12.
# Idempotent: packages already present are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev qt6-websockets-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qttest
  qml6-module-qt5compat-graphicaleffects libgl-dev
  qcoro-qt6-dev libboost-dev nlohmann-json3-dev libsqlite3-dev libssl-dev openssl
  libqrcodegencpp-dev libzxing-dev
  # The scanner's camera: Qt Multimedia's GStreamer backend converts and scales with
  # plugins-base and finds, opens and (MJPEG) decodes V4L2 cameras with plugins-good.
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libgtest-dev libgmock-dev
  python3 python3-pyatspi gir1.2-atspi-2.0 at-spi2-core time xvfb xauth desktop-file-utils appstream dpkg-dev qt6-wayland
  imagemagick xdotool dbus dbus-daemon dbus-bin avahi-daemon avahi-utils iproute2 util-linux curl nginx-light
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

# Bundled fonts come from npm; a lock file keeps the versions fixed.
if [ -f third_party/fonts/package.json ] && [ ! -d third_party/fonts/node_modules ]; then
  (cd third_party/fonts && npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi
