#!/usr/bin/env bash
# Takes the README's screenshots of both windows, the arm view and the firmware upload's progress box
# from the staged application folder, under a private Xvfb display. Needs xvfb,
# imagemagick (import), xdotool, and openbox and x11-utils (xwininfo, xprop) for the
# progress box.
# Usage: tools/screenshots.sh [BUILD_DIR [SHOT...]]   (default: build, every shot)
# SHOT: launcher servo_manager english editing arm_view virtual_board flash
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app="${1:-$root/build}/Kinetra/bin"
out="$root/docs"
# A display no other X server holds, so two runs side by side don't meet.
number=97
while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
display=:$number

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

# The arm view beside a servo manager with no board: a list loaded, its second pose taken,
# then the fifth, caught halfway through the smooth motion with the target dashed ahead.
shoot_arm_view() {
    local folder list pid id view
    folder=$(mktemp -d)
    list="$folder/poses.json"
    cat >"$list" <<'JSON'
[{"angles": [90, 90, 90, 90], "speeds": [50, 50, 50, 50]},
 {"angles": [45, 120, 60, 90], "speeds": [40, 50, 50, 50], "delay": 800},
 {"angles": [45, 150, 30, 20], "speeds": [40, 30, 30, 80]},
 {"angles": [135, 150, 30, 20], "speeds": [60, 30, 30, 80], "delay": 1500},
 {"angles": [135, 100, 80, 90], "speeds": [60, 20, 20, 80]}]
JSON
    mkdir -p "$folder/Kinetra"
    printf '%s\n' "[playback]" "smooth_motion=true" "[view]" "open=true" "offline=true" \
        "geometry=@Rect(0 0 480 360)" >"$folder/Kinetra/ServoManager.ini"
    XDG_CONFIG_HOME="$folder" "$app/ServoManager" >/dev/null 2>&1 &
    pid=$!
    id=$(window_of "$pid" "Менеджер Сервоприводов")
    view=$(window_of "$pid" "Вид манипулятора")
    xdotool windowmove "$id" 0 200
    sleep 1
    xdotool mousemove --window "$id" 300 560 click 1 windowfocus "$id" key ctrl+o
    sleep 1
    xdotool type --delay 20 "$list"
    xdotool key Return
    sleep 1
    xdotool mousemove --window "$id" 300 458 click 1 key Up ctrl+g
    sleep 2.5
    xdotool key Down Down Down ctrl+g
    sleep 0.6
    import -window "$view" "$out/arm-view.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$folder"
}

# wait_for "WINDOW TITLE": the id of the visible window of that title
wait_for() {
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window \"$1\"" >&2; return 1; }
    echo "$id"
}

# The progress box over the servo manager during a first core install: the stand-in
# arduino-cli of the tests names every port in its board list, prints a download line and
# waits. A window manager draws the box's title.
shoot_flash() {
    local stage wm pid id
    stage=$(mktemp -d)
    mkdir -p "$stage/tool" "$stage/bin" "$stage/arm"
    ln -s "$root/tests/logic/firmware/standin/arduino-cli" "$stage/bin/arduino-cli"
    ls /dev/tty* >"$stage/tool/board.out"
    printf '%s\n' "Downloading packages" "arduino:avr-gcc@7.3.0-atmel3.6.1-arduino7 downloaded" \
        "arduino:avrdude@6.3.0-arduino17 12.5 MiB / 15.8 MiB  79.11% 00m02s" >"$stage/tool/core.early"
    echo 60 >"$stage/tool/core.sleep"
    openbox >/dev/null 2>&1 &
    wm=$!
    # A window mapped before openbox has taken the screen is left without its frame.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    (cd "$stage/arm" && KINETRA_STANDIN_DIR="$stage/tool" PATH="$stage/bin:$PATH" exec "$app/ServoManager") \
        >/dev/null 2>&1 &
    pid=$!
    id=$(wait_for "Менеджер Сервоприводов")
    sleep 1
    local button_x=700 button_y=70 # "Загрузить прошивку" in the window
    xdotool mousemove --window "$id" "$button_x" "$button_y" click 1
    wait_for "Загрузка прошивки" >/dev/null
    xdotool mousemove 1200 880 # the pointer out of the picture
    sleep 1.5
    # The window with the frame and title that openbox gives it, and the box over it.
    local x y width height left right top bottom
    x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
    width=$(xwininfo -id "$id" | sed -n 's/^ *Width: *//p')
    height=$(xwininfo -id "$id" | sed -n 's/^ *Height: *//p')
    IFS=', ' read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$out/flash-progress.png"
    kill "$pid" "$wm"
    wait "$pid" "$wm" 2>/dev/null || true
    rm -rf "$stage"
}

# The window on the virtual board (a build with it), a pose of a list gone to, and the arm
# view beside it following the emulated chip's pulses.
shoot_virtual_board() {
    local folder list pid id
    folder=$(mktemp -d)
    list="$folder/poses.json"
    cat >"$list" <<'JSON'
[{"angles": [90, 90, 90, 90], "speeds": [50, 50, 50, 50]},
 {"angles": [45, 120, 60, 90], "speeds": [80, 80, 80, 80]}]
JSON
    mkdir -p "$folder/Kinetra"
    printf '%s\n' "[view]" "geometry=@Rect(800 520 480 360)" >"$folder/Kinetra/ServoManager.ini"
    XDG_CONFIG_HOME="$folder" "$app/ServoManager" >/dev/null 2>&1 &
    pid=$!
    id=$(window_of "$pid" "Менеджер Сервоприводов")
    xdotool windowmove "$id" 0 200
    sleep 1
    xdotool mousemove --window "$id" 300 560 click 1 windowfocus "$id" key ctrl+o
    sleep 1
    xdotool type --delay 20 "$list"
    xdotool key Return
    sleep 1
    xdotool windowfocus "$id" key ctrl+shift+b
    window_of "$pid" "Вид манипулятора" >/dev/null
    sleep 2.5
    xdotool mousemove --window "$id" 300 458 click 1 key Down ctrl+g
    sleep 3
    import -window root -crop 1280x700+0+200 +repage "$out/virtual-board.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$folder"
}

mkdir -p "$out"
shots=("${@:2}")
if [ ${#shots[@]} -eq 0 ]; then
    shots=(launcher servo_manager english editing arm_view flash)
    # The virtual board is in a build only where its tools were found.
    grep -q "^KINETRA_VIRTUAL_BOARD:BOOL=ON" "${1:-$root/build}/CMakeCache.txt" 2>/dev/null && shots+=(virtual_board)
fi
for shot in "${shots[@]}"; do
    case $shot in
    launcher) shoot Kinetra "Kinetra" launcher.png ;;
    servo_manager) shoot ServoManager "Менеджер Сервоприводов" servo-manager.png ;;
    english) KINETRA_LANGUAGE=en shoot ServoManager "Servo Manager" servo-manager-en.png ;;
    editing) shoot_editing ;;
    arm_view) shoot_arm_view ;;
    virtual_board) shoot_virtual_board ;;
    flash) shoot_flash ;;
    *) echo "no shot \"$shot\"" >&2; exit 2 ;;
    esac
done
echo "screenshots written to $out"
