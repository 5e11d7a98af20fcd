#!/usr/bin/env bash
# Builds Tandrel if needed and starts it under Wine with the Japanese locale.
# With a DISPLAY it runs there; without one it runs on a private Xvfb display,
# saves a screenshot of the main window and waits for Enter.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)

tools/setup.sh >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target Tandrel tandrel_help >/dev/null

exe=$root/build/windows/bin/Tandrel.exe
# A prefix of its own that keeps its state between runs.
export TANDREL_PREFIX=$root/build/windows/wine/run-prefix

if [ -n "${DISPLAY:-}" ]; then
    export TANDREL_DISPLAY=$DISPLAY
    exec tools/wine-run.sh "$exe"
fi

shot=${TANDREL_SCREENSHOT:-$root/build/tandrel-main-window.png}
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
runner=""
cleanup() {
    [ -n "$runner" ] && kill "$runner" 2>/dev/null && wait "$runner" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.05; done
export TANDREL_DISPLAY=:$(tr -d '[:space:]' <"$display_file")
echo "run: Tandrel on the virtual display $TANDREL_DISPLAY"

tools/wine-run.sh "$exe" &
runner=$!

# Wait for the main window (its X window carries the caption).
window=""
for _ in $(seq 1 600); do
    window=$(DISPLAY=$TANDREL_DISPLAY xwininfo -root -tree 2>/dev/null |
        awk '/"Tandrel": \("tandrel.exe"/ { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$runner" 2>/dev/null || { echo "run: Tandrel ended early" >&2; exit 1; }
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "run: the main window did not appear" >&2
    exit 1
fi
sleep 1
DISPLAY=$TANDREL_DISPLAY import -window "$window" "$shot"
echo "run: screenshot of the main window saved to $shot"

if [ "${CI:-}" = "true" ] || [ ! -t 0 ]; then
    echo "run: not interactive, stopping Tandrel"
else
    read -r -p "run: Tandrel is running; press Enter to stop it. " _
fi
