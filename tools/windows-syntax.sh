#!/usr/bin/env bash
# Parses every source file as the Windows build sees it (Q_OS_WIN branches included) with
# Debian's MinGW compiler and the Qt headers of this machine; a syntax or type error fails.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh g++-mingw-w64-x86-64-posix qt6-base-dev qt6-serialport-dev nlohmann-json3-dev

qt=$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/QtCore/qglobal.h$')")/..
# nlohmann/json alone, without the rest of the host's /usr/include.
json=$(mktemp -d)
trap 'rm -rf "$json"' EXIT
ln -s /usr/include/nlohmann "$json/nlohmann"

export qt json
# The virtual board itself is not built on Windows (no pseudo-terminals, no libsimavr); its
# session and its trace are, and the session says there is no board.
{ git ls-files 'src/*.cpp' ':!:src/logic/virtual/*'; echo src/logic/virtual/VirtualBoardSession.cpp;
  echo src/logic/virtual/PulseTrace.cpp; } | xargs -P 8 -I {} x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wno-attributes \
    -DKINETRA_VERSION='"0"' -I src -I "$json" -I "$qt" -I "$qt/QtCore" -I "$qt/QtGui" -I "$qt/QtWidgets" \
    -I "$qt/QtSerialPort" {}
echo "windows syntax: clean"
