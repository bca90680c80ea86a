#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-multimedia-dev libqt6test6 qt6-image-formats-plugins
  libcairo2-dev libpng-dev libjpeg-dev libtiff-dev libgif-dev liblzma-dev zlib1g-dev
  libmpg123-dev libmp3lame-dev libdeflate-dev libxss-dev libx11-dev libxtst-dev libxcb-ewmh-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils patchelf
  xvfb xauth x11-utils
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base gstreamer1.0-libav
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
