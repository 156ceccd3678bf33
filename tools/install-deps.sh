#!/usr/bin/env bash
# Installs what building and testing Kinetra needs on Debian 12, and nothing that is
# already there. Runs apt-get directly as root, through sudo otherwise.
# With package names as arguments it installs those instead (the extra checks' tools).
set -euo pipefail

packages=("$@")
[ ${#packages[@]} -gt 0 ] || packages=(
    cmake g++ make pkgconf
    qt6-base-dev qt6-serialport-dev qt6-translations-l10n qt6-tools-dev qt6-l10n-tools libgl-dev libfontconfig-dev libxcb1-dev
    nlohmann-json3-dev
    xvfb xauth fonts-dejavu-core
    gcc-avr binutils-avr avr-libc arduino-core-avr libsimavr-dev libelf-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
