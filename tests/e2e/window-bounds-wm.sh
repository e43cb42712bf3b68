#!/usr/bin/env bash
# The monitor's window under a real window manager (openbox on Xvfb): opened and closed
# with the title bar's close button three times, it must come back each time as exactly
# the frame it was closed with, and store that same frame.
# Usage: window-bounds-wm.sh PATH-TO-ONDRIX. Exit 77 (skipped) when Xvfb, openbox or wmctrl
# are missing.
set -uo pipefail
ondrix=$1

for tool in Xvfb openbox wmctrl xdotool xwininfo xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    [ -s "$work/ondrix.log" ] && { echo "--- the monitor's output:"; cat "$work/ondrix.log"; }
    exit 1
}

# Xvfb picks a free display itself and says which; on a machine where others start
# displays too, a display that does not answer is given up and another one started.
# -noreset: the server must not restart when our probe disconnects, or the next client
# finds no display.
display=""
for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    pids+=($xvfb)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    if [ -s "$work/display" ] && xwininfo -root -display ":$(cat "$work/display")" >/dev/null 2>&1
    then
        display=":$(cat "$work/display")"
        break
    fi
    kill "$xvfb" 2>/dev/null
done
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=$display
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start: $(cat "$work/openbox.log")"

ini="$work/ondrix.ini"
printf '[General]\r\nData Directory=%s/\r\nCom port=%s/no-port\r\nPlay Trigger Sound=0\r\n' \
    "$work" "$work" >"$ini"
printf '[Window]\r\nTop=50\r\nLeft=60\r\nWidth=700\r\nHeight=560\r\n' >>"$ini"
expected="50 60 700 560"

stored() {
    local keys=""
    for key in Top Left Width Height; do
        keys+="$(sed -n "/^\[Window\]/,/^\[/s/^$key=\([-0-9]*\).*/\1/p" "$ini") "
    done
    echo "${keys% }"
}

# The frame the window manager drew: the client's place less the frame extents.
frame_of() {
    local win=$1 x y w h extents l r t b
    x=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$win" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$win" | sed -n 's/.*Height: *//p')
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
    echo "$((y - t)) $((x - l)) $((w + l + r)) $((h + t + b))"
}

for run in 1 2 3; do
    "$ondrix" --ini "$ini" >"$work/ondrix.log" 2>&1 &
    app=$!
    pids+=($app)
    win=""
    for _ in $(seq 300); do
        win=$(xdotool search --pid "$app" --onlyvisible --name '^Ondrix #1$' 2>/dev/null | head -1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || fail "run $run: no window 'Ondrix #1' after 30 s; windows: $(wmctrl -l)"
    # The window manager frames the window after it is mapped; give the monitor time to
    # put the frame where the settings say.
    frame=""
    for _ in $(seq 80); do
        sleep 0.1
        frame=$(frame_of "$win")
        [ "$frame" = "$expected" ] && break
    done
    [ "$frame" = "$expected" ] || fail "run $run: frame on screen is '$frame', want '$expected'"
    sleep 0.5
    # The close button: openbox asks the window to close (WM_DELETE_WINDOW).
    wmctrl -i -c "$win"
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null && fail "run $run: the monitor did not end after its window closed"
    got=$(stored)
    [ "$got" = "$expected" ] || fail "run $run: stored Top Left Width Height '$got', want '$expected'"
    echo "run $run: frame $frame, stored $got"
done
echo "PASSED"
