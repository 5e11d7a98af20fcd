#!/usr/bin/env bash
# Every benchmark figure in one table, each beside its floor measured in this
# run: the pick path in-process (tandrel_bench.exe) and how long pointer moves
# wait in pick mode's hook at 1920x1080 and on the large screen, then start-up,
# idle memory and idle wake-ups seen from outside (startup_probe, an X client)
# against a one-window program and against the main window's windows made by
# hand (floor_same_windows.exe), the size of the program, and pick mode
# through the X server (pick_probe, an XTest client, against floor_pick.exe,
# which shows the same windows): the release to the main window's map, and
# pick mode's memory in copies of the screen, on this screen and on a second
# display of 7680x4320.
#
#   tools/bench.sh [rounds [pick|startup]]    (default 11 rounds, both parts)
#
# "pick" is the in-process part alone, "startup" all that is seen from outside.
# TANDREL_BENCH_PROGRAM=path/Tandrel.exe measures that build's start-up
# instead (for a before-and-after; build/windows/bin/floor_window_cc6.exe tells
# what the manifest and the common controls alone cost). One Xvfb and one
# Wine prefix serve the whole run, so the start-up rounds meet a warm
# wineserver; the large screen has a display and a prefix of its own.
# TANDREL_SCREEN and TANDREL_LOGPIXELS apply as in the runner;
# TANDREL_BENCH_BIG_SCREEN sets the large screen (empty: no second display).
set -euo pipefail
# shellcheck source=tools/lib/fixed-layout.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/fixed-layout.sh"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
rounds=${1:-11}
part=${2:-all}
idle_rounds=3
idle_seconds=10
memory_rounds=3
big_screen=${TANDREL_BENCH_BIG_SCREEN-7680x4320x24}

if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
fi
cmake --preset windows >/dev/null
cmake --build --preset windows --target Tandrel tandrel_bench floor_window floor_window_cc6 \
    floor_same_windows floor_pick resident >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native --target startup_probe pick_probe >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-bench.XXXXXX")
xvfbs=()
cleanup() {
    for prefix in "$work/prefix" "$work/prefix-big"; do
        if [ -d "$prefix" ]; then
            WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
            WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1 || true
        fi
    done
    for pid in "${xvfbs[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# shellcheck source=tools/lib/xvfb.sh
. tools/lib/xvfb.sh
start_xvfb() { # SCREEN: sets display
    local pid="" started=0
    xvfb_start pid "$1" || started=1
    xvfbs+=("$pid")
    if [ "$started" != 0 ]; then
        echo "bench: Xvfb did not start on a screen of $1" >&2
        exit 1
    fi
    display=$xvfb_display
}
start_xvfb "${TANDREL_SCREEN:-1280x1024x24}"

# The programs run from a folder of their own, so no INI is left in the build.
mkdir -p "$work/app"
cp "${TANDREL_BENCH_PROGRAM:-build/windows/bin/Tandrel.exe}" "$work/app/Tandrel.exe"
cp build/windows/bin/floor_window.exe build/windows/bin/floor_same_windows.exe \
    build/windows/bin/floor_pick.exe build/windows/bin/tandrel_bench.exe \
    build/windows/bin/resident.exe "$work/app/"

echo "Tandrel benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
     "$(uname -m), $(wine --version 2>/dev/null), screen ${TANDREL_SCREEN:-1280x1024x24}," \
     "$rounds rounds (medians, quartiles in brackets)"

# In-process: the real forms and the real hook procedures.
if [ "$part" != startup ]; then
TANDREL_DISPLAY=$display TANDREL_PREFIX=$work/prefix \
    TANDREL_WINE_ROOT=$PWD/build/windows/wine tools/wine-run.sh "$work/app/tandrel_bench.exe" "$rounds"
# How long pointer moves wait in pick mode's hook, each screen on a display
# and a throw-away prefix of the runner's own.
hold_screens=(1920x1080x24)
[ -z "$big_screen" ] || hold_screens+=("$big_screen")
for screen in "${hold_screens[@]}"; do
    mkdir -p "$work/hold-$screen"
    cp "$work/app/Tandrel.exe" "$work/app/tandrel_bench.exe" "$work/hold-$screen/"
    TANDREL_SCREEN=$screen TANDREL_WINE_ROOT=$PWD/build/windows/wine \
        tools/wine-run.sh "$work/hold-$screen/tandrel_bench.exe" "$rounds" hold
done
fi
[ "$part" != pick ] || exit 0

# From outside, on one warm wineserver of the same prefix and display.
export DISPLAY=$display WINEPREFIX=$work/prefix
# shellcheck source=tools/lib/wine-env.sh
. tools/lib/wine-env.sh
if [ ! -d "$WINEPREFIX" ]; then
    # Only the start-up part: the runner prepares the prefix.
    TANDREL_DISPLAY=$display TANDREL_PREFIX=$WINEPREFIX \
        TANDREL_WINE_ROOT=$PWD/build/windows/wine tools/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
fi
wineserver -p
wine "$work/app/resident.exe" &
build/native/bench/startup_probe "$rounds" "$idle_rounds" "$idle_seconds" Tandrel \
    "$work/app/floor_window.exe" "$work/app/Tandrel.exe" "$work/app/floor_same_windows.exe"
# Pick mode through the X server, beside a floor running at the same time.
build/native/bench/pick_probe "$rounds" "$memory_rounds" Tandrel "Tandrel floor" \
    "$work/app/floor_pick.exe" "$work/app/Tandrel.exe"

# Pick mode's memory on a large screen: a display and a warm prefix of its own.
if [ -n "$big_screen" ] && [ "$big_screen" != "${TANDREL_SCREEN:-1280x1024x24}" ]; then
    start_xvfb "$big_screen"
    cp -r "$work/app" "$work/app-big"
    rm -f "$work/app-big/Tandrel.ini"
    export DISPLAY=$display WINEPREFIX=$work/prefix-big
    TANDREL_DISPLAY=$display TANDREL_PREFIX=$WINEPREFIX \
        TANDREL_WINE_ROOT=$PWD/build/windows/wine tools/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
    wineserver -p
    wine "$work/app-big/resident.exe" &
    build/native/bench/pick_probe "$memory_rounds" "$memory_rounds" Tandrel "Tandrel floor" \
        "$work/app-big/floor_pick.exe" "$work/app-big/Tandrel.exe" memory
fi
