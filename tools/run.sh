#!/usr/bin/env bash
# Builds Tandrel if needed and runs it under Wine with the Japanese locale.
#
# With a DISPLAY it starts Tandrel there, to use by hand. Without one it plays
# the main job through on a private virtual display: Tandrel beside a colour
# card and three edit fields, Start, a pick with a click, Start again, the
# pointer over the card, the arrow keys, a pick with Enter, Copy, and a drag
# of the values onto the fields. It prints each
# step, the values and the clipboard text, saves three screenshots (paths at
# the end), and leaves no process behind. Its input goes through the X
# server (XTest), as a person's does. Exit code 0 when every step did
# what it should.
#
# TANDREL_RUN_SHOTS   folder for the screenshots (default build/run)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)

tools/setup.sh >/dev/null
cmake --preset windows >/dev/null
if [ -n "${DISPLAY:-}" ]; then
    cmake --build --preset windows --target Tandrel tandrel_help >/dev/null
    # A prefix of its own that keeps its state between runs.
    export TANDREL_PREFIX=$root/build/windows/wine/run-prefix
    export TANDREL_DISPLAY=$DISPLAY
    exec tools/wine-run.sh "$root/build/windows/bin/Tandrel.exe"
fi
cmake --build --preset windows --target Tandrel tandrel_help tandrel_demo tandrel_xinput >/dev/null

shots=${TANDREL_RUN_SHOTS:-$root/build/run}
mkdir -p "$shots"
rm -f "$shots"/[123]-*.bmp "$shots"/[123]-*.png
started=$(date +%s)

xvfb=""
runner=""
cleanup() {
    set +e
    if [ -n "$runner" ] && kill -0 "$runner" 2>/dev/null; then
        kill -TERM "$runner" 2>/dev/null
        wait "$runner" 2>/dev/null
    fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'echo "run: interrupted" >&2; exit 130' INT TERM HUP

# shellcheck source=tools/lib/xvfb.sh
. tools/lib/xvfb.sh
if ! xvfb_start xvfb 1280x1024x24; then
    echo "run: the virtual display did not start" >&2
    exit 1
fi
export TANDREL_DISPLAY=$xvfb_display
echo "run: no DISPLAY; playing the main job on the virtual display $TANDREL_DISPLAY"

# The demonstration runs in a throw-away prefix; wine-run.sh ends its
# wineserver and removes the prefix when the program returns.
status=0
# Its input goes through the X server, as a person's mouse and keyboard do.
TANDREL_INPUT=x tools/wine-run.sh "$root/build/windows/bin/tandrel_demo.exe" "Z:$shots" &
runner=$!
wait "$runner" || status=$?
runner=""

if [ "$status" -ne 0 ]; then
    echo "run: the demonstration failed (exit code $status); see the step above" >&2
    exit "$status"
fi

pngs=()
for name in 1-pick 2-values 3-fields; do
    if [ ! -s "$shots/$name.bmp" ]; then
        echo "run: the screenshot $name was not saved" >&2
        exit 1
    fi
    convert "$shots/$name.bmp" "$shots/$name.png" && rm -f "$shots/$name.bmp"
    pngs+=("$shots/$name.png")
done
echo "run: done in $(($(date +%s) - started)) s; screenshots:"
echo "run:   the frozen picture with the magnifier: ${pngs[0]}"
echo "run:   the main window with the values:       ${pngs[1]}"
echo "run:   the filled fields:                     ${pngs[2]}"
