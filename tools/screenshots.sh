#!/usr/bin/env bash
# Takes the README's screenshots of both windows from the staged application folder,
# under a private Xvfb display. Needs xvfb, imagemagick (import), xdotool.
# Usage: tools/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app="${1:-$root/build}/Kinetra/bin"
out="$root/docs"
display=:97

Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1

# shoot PROGRAM "WINDOW TITLE" FILE
shoot() {
    "$app/$1" >/dev/null 2>&1 &
    local pid=$! id=""
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window \"$2\"" >&2; kill "$pid"; exit 1; }
    sleep 1
    import -window "$id" "$out/$3"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

mkdir -p "$out"
shoot Kinetra "Kinetra" launcher.png
shoot ServoManager "Менеджер Сервоприводов" servo-manager.png
echo "screenshots written to $out"
