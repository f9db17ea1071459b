#!/usr/bin/env bash
# Installs the Debian 12 packages Linoscope needs, only those still missing.
# Usage: tools/setup-debian.sh [--tests]
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ clang-format
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins qt6-svg-dev libxkbcommon-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  libgsf-1-dev libmagick++-6.q16-dev ghostscript
  libjpeg62-turbo-dev zlib1g-dev libsane-dev sane-utils
  libcurl4-openssl-dev fonts-dejavu-core xdg-utils libbenchmark-dev
  libopencv-dev qt6-httpserver-dev qt6-websockets-dev libqt6sql6-sqlite libqt6sql6-psql ccache
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(xvfb xauth xdotool imagemagick x11-utils python3-aiosmtpd poppler-utils
             libgsf-bin python3-olefile sox lame
             desktop-file-utils shared-mime-info libfile-mimeinfo-perl libglib2.0-bin locales
             postgresql openssl)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
