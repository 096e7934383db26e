#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its tests (with the fuzzing compiler), its Debian package and
# its demonstration and screenshots need.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libgtest-dev googletest
  libgsf-1-dev python3-xlrd
  fonts-dejavu-core xvfb xauth x11-apps netpbm
  dpkg-dev desktop-file-utils
  clang libclang-rt-14-dev
)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
