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

# window_of PID "WINDOW TITLE": the window's id once it shows; stops the script if it never does.
window_of() {
    local id=""
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "no window \"$2\"" >&2
    kill "$1"
    exit 1
}

# shoot PROGRAM "WINDOW TITLE" FILE
shoot() {
    "$app/$1" >/dev/null 2>&1 &
    local pid=$! id
    id=$(window_of "$pid" "$2")
    sleep 1
    import -window "$id" "$out/$3"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

# The servo manager editing a list: a file loaded through Ctrl+O, an entry right-clicked.
shoot_editing() {
    local folder list pid id
    folder=$(mktemp -d)
    list="$folder/poses.json"
    cat >"$list" <<'JSON'
[{"angles": [90, 90, 90, 90], "speeds": [50, 50, 50, 50]},
 {"angles": [45, 120, 60, 90], "speeds": [40, 50, 50, 50], "delay": 800},
 {"angles": [45, 150, 30, 20], "speeds": [40, 30, 30, 80]},
 {"angles": [135, 150, 30, 20], "speeds": [60, 30, 30, 80], "delay": 1500},
 {"angles": [135, 100, 80, 90], "speeds": [60, 50, 50, 80]}]
JSON
    "$app/ServoManager" >/dev/null 2>&1 &
    pid=$!
    id=$(window_of "$pid" "Менеджер Сервоприводов")
    # Low on the screen, so that the context menu opens upwards, over the window.
    xdotool windowmove "$id" 0 200
    sleep 1
    xdotool mousemove --window "$id" 300 560 click 1 windowfocus "$id" key ctrl+o
    sleep 1
    xdotool type --delay 20 "$list"
    xdotool key Return
    sleep 1
    # Near the lower edge of the third entry, so that the menu leaves its text in sight.
    xdotool mousemove --window "$id" 300 458 click 1
    sleep 0.3
    xdotool click 3
    sleep 0.7
    import -window root -crop 910x700+0+200 +repage "$out/servo-manager-editing.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$folder"
}

mkdir -p "$out"
shoot Kinetra "Kinetra" launcher.png
shoot ServoManager "Менеджер Сервоприводов" servo-manager.png
shoot_editing
echo "screenshots written to $out"
