#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, only those still missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-tools-dev qt6-l10n-tools qt6-qpa-plugins libqt6multimedia6
  libtinyxml2-dev libsodium-dev
  libavcodec-dev libavutil-dev libswscale-dev
  libx11-dev libxext-dev
  xvfb xauth x11-utils fonts-dejavu-core
  # the program's font (Liberation Sans)
  fonts-liberation2
  # end-to-end tests: X input, the accessibility bus and Debian's python bindings, screenshots
  xdotool dbus at-spi2-core python3-pyatspi imagemagick
)
if [ "${ZORV_WITH_CLANG:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
