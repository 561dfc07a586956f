#!/usr/bin/env bash
# Plays a new player's first race with real pointer events in a virtual display, as a person
# following the hints would: press Start, then hold the finger down to ride while dragging left
# and right, let go whenever the game waits, hold again in the air to flip, let go to land, and
# ride on to the tutorial's end panel. Passes when the end panel ("TutEnd") was drawn.
#
#   tests/window/tutorial_by_mouse.sh BINARY [SHOTS_FOLDER]
#
# Needs xvfb-run and xdotool; with ImageMagick's `import` it also keeps a picture of the screen
# each time the game waits for the finger (the hints) in SHOTS_FOLDER.
set -euo pipefail

# Runs inside the virtual display (the script calls itself there with --inner).
inner() {
    local binary=$1 work=$2 shots=$3
    ASAN_OPTIONS=detect_leaks=0 "$binary" --data-dir "$work/data" --width 540 --height 960 \
        --quit-on-page TutEnd --screenshot "$work/end.png" >"$work/game.log" 2>&1 &
    local game=$!
    local window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "tutorial_by_mouse: no window" >&2; kill "$game"; return 1; }
    sleep 4  # loading, then the menu slides in
    shot() { [ -n "$shots" ] && command -v import >/dev/null && import -window root "$shots/$1.png" || true; }
    shot 00-menu
    # The start button sits low in the middle of the menu.
    xdotool mousemove --window "$window" 270 740 click 1
    sleep 2
    shot 01-start
    # Ride: hold and steer for a moment, then let go and look at what the game asks. Letting go
    # slows the game to a stop while the hint waits, so the pauses cost no road.
    local pulse=0
    while kill -0 "$game" 2>/dev/null && [ "$pulse" -lt 400 ]; do
        # The window goes away when the game quits on the end panel: a late event may miss it.
        xdotool mousemove --window "$window" 270 850 mousedown 1 2>/dev/null || break
        for x in 230 190 230 270 310 350 310 270; do
            xdotool mousemove --window "$window" "$x" 850 2>/dev/null || break
            sleep 0.06
        done
        xdotool mouseup 1 2>/dev/null || break
        sleep 0.35
        pulse=$((pulse + 1))
        shot "$(printf 'pulse-%03d' "$pulse")"
    done
    local status=0
    wait "$game" || status=$?
    [ "$status" -eq 0 ] || echo "tutorial_by_mouse: the game exited with $status" >&2
    return "$status"
}
if [ "${1:-}" = "--inner" ]; then
    shift
    inner "$@"
    exit
fi

binary=${1:?usage: tutorial_by_mouse.sh BINARY [SHOTS_FOLDER]}
shots=${2:-}
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "tutorial_by_mouse: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$shots" ] && mkdir -p "$shots"


if ! xvfb-run -a -s "-screen 0 540x960x24" "$0" --inner "$binary" "$work" "$shots"; then
    echo "tutorial_by_mouse: the game failed" >&2
    cat "$work/game.log" >&2 || true
    exit 1
fi
if [ ! -s "$work/end.png" ]; then
    echo "tutorial_by_mouse: the tutorial's end panel never showed" >&2
    tail -20 "$work/game.log" >&2 || true
    exit 1
fi
[ -n "$shots" ] && cp "$work/end.png" "$shots/99-end.png"
echo "tutorial_by_mouse: reached the tutorial's end panel"
