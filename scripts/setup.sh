#!/usr/bin/env bash
# Installs what building, running and testing Quorvane needs on Debian 12.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libx11-dev libxcb1-dev libxcb-screensaver0-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool dbus dbus-bin python3-dbusmock libglib2.0-bin weston qt6-wayland
  fonts-dejavu-core fonts-dejavu-extra
  clang libclang-rt-14-dev
  util-linux procps
  dpkg-dev file librsvg2-bin desktop-file-utils appstream lintian
)
if [[ "${QUORVANE_WITH_WINE:-1}" == 1 ]]; then
  PACKAGES+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
  exit 0
fi

SUDO=()
if [[ $(id -u) != 0 ]]; then SUDO=(sudo); fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
