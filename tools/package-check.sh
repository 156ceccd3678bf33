#!/usr/bin/env bash
# Builds the .tar.gz and the .deb, checks the menu entries, the AppStream data and the .deb as lintian
# sees it, installs it, starts the installed launcher headless under Xvfb and waits for its window,
# then removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh dpkg-dev desktop-file-utils appstream lintian xvfb xauth xdotool

# The .tar.gz: the relocatable application folder of the release build.
cmake --preset release >/dev/null
cmake --build --preset release
(cd build && cpack -G TGZ >/dev/null)
listing=$(tar tzf build/kinetra-*-Linux.tar.gz)
grep -q -e '/bin/Kinetra$' <<<"$listing"
grep -q -e '/config/config.json$' <<<"$listing"
grep -q -e '/LICENSE.en$' <<<"$listing"
grep -q -e '/resources/json/text.en.json$' <<<"$listing"
if grep -q '^KINETRA_VIRTUAL_BOARD:BOOL=ON' build/CMakeCache.txt; then
    grep -q -e '/lib/kinetra-virtual-board.so$' <<<"$listing"
fi
echo "tarball holds the application folder"

cmake --preset deb >/dev/null
cmake --build --preset deb
desktop-file-validate build-deb/kinetra.desktop build-deb/kinetra-servo-manager.desktop
appstreamcli validate --no-net --explain packaging/linux/io.github.kinetra.Kinetra.metainfo.xml
(cd build-deb && cpack -G DEB)
deb=$(ls build-deb/kinetra_*.deb)
# Errors and warnings fail the check; the notes below them are shown.
lintian --display-info --fail-on error,warning "$deb"
echo "lintian accepts $deb"
depends=$(dpkg-deb --field "$deb" Depends)
echo "$depends"
# The virtual board, where it is built, runs on libsimavr and libelf.
if grep -q '^KINETRA_VIRTUAL_BOARD:BOOL=ON' build-deb/CMakeCache.txt; then
    grep -q 'libsimavr2' <<<"$depends" && grep -q 'libelf1' <<<"$depends" ||
        { echo "the .deb does not depend on the virtual board's libsimavr2 and libelf1" >&2; exit 1; }
fi
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "./$deb"
trap 'DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get remove -y -qq kinetra >/dev/null' EXIT

# The window is mapped only once the launcher runs its event loop. xvfb-run picks a free
# display and ends the server with the script.
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    cd /
    QT_QPA_PLATFORM=xcb kinetra >/dev/null 2>&1 &
    launcher=$!
    for _ in $(seq 100); do
        if [ -n "$(xdotool search --onlyvisible --name "^Kinetra\$" 2>/dev/null || true)" ]; then
            kill "$launcher"
            exit 0
        fi
        sleep 0.1
    done
    kill "$launcher"
    exit 1
' || { echo "the installed launcher showed no window" >&2; exit 1; }
echo "installed launcher reached its event loop"
# The virtual board's module is found beside the installed programs and loads.
if grep -q '^KINETRA_VIRTUAL_BOARD:BOOL=ON' build-deb/CMakeCache.txt; then
    (cd / && kinetra-cli ports) | grep -q '^virtual' ||
        { echo "the installed kinetra-cli does not find the virtual board's module" >&2; exit 1; }
    echo "installed virtual board module loads"
fi
