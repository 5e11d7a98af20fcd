#!/usr/bin/env bash
# Every benchmark figure in one table, each beside its floor measured in this
# run: the pick path in-process (tandrel_bench.exe), then start-up, idle memory
# and idle wake-ups seen from outside (startup_probe, an X client) against a
# one-window program and against the main window's windows made by hand
# (floor_same_windows.exe), and the size of the program.
#
#   tools/bench.sh [rounds [pick|startup]]    (default 11 rounds, both parts)
#
# TANDREL_BENCH_PROGRAM=path/Tandrel.exe measures that build's start-up
# instead (for a before-and-after; build/windows/bin/floor_window_cc6.exe tells
# what the manifest and the common controls alone cost). One Xvfb and one
# Wine prefix serve the whole run, so the start-up rounds meet a warm
# wineserver. TANDREL_SCREEN and TANDREL_LOGPIXELS apply as in the runner.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
rounds=${1:-11}
part=${2:-all}
idle_rounds=3
idle_seconds=10

if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
fi
cmake --preset windows >/dev/null
cmake --build --preset windows --target Tandrel tandrel_bench floor_window floor_window_cc6 \
    floor_same_windows resident >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native --target startup_probe >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-bench.XXXXXX")
xvfb=""
cleanup() {
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
    fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# shellcheck source=tools/lib/xvfb.sh
. tools/lib/xvfb.sh
xvfb_start xvfb "${TANDREL_SCREEN:-1280x1024x24}" || { echo "bench: Xvfb did not start" >&2; exit 1; }
display=$xvfb_display

# The programs run from a folder of their own, so no INI is left in the build.
mkdir -p "$work/app"
cp "${TANDREL_BENCH_PROGRAM:-build/windows/bin/Tandrel.exe}" "$work/app/Tandrel.exe"
cp build/windows/bin/floor_window.exe build/windows/bin/floor_same_windows.exe \
    build/windows/bin/tandrel_bench.exe build/windows/bin/resident.exe "$work/app/"

echo "Tandrel benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
     "$(uname -m), $(wine --version 2>/dev/null), screen ${TANDREL_SCREEN:-1280x1024x24}," \
     "$rounds rounds (medians, quartiles in brackets)"

# In-process: the real forms and the real hook procedures.
if [ "$part" != startup ]; then
TANDREL_DISPLAY=$display TANDREL_PREFIX=$work/prefix \
    TANDREL_WINE_ROOT=$PWD/build/windows/wine tools/wine-run.sh "$work/app/tandrel_bench.exe" "$rounds"
fi
[ "$part" != pick ] || exit 0

# From outside, on one warm wineserver of the same prefix and display.
export DISPLAY=$display WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export LANG=${TANDREL_LANG:-ja_JP.UTF-8} LC_ALL=${TANDREL_LANG:-ja_JP.UTF-8}
if [ ! -d "$WINEPREFIX" ]; then
    # Only the start-up part: the runner prepares the prefix.
    TANDREL_DISPLAY=$display TANDREL_PREFIX=$WINEPREFIX \
        TANDREL_WINE_ROOT=$PWD/build/windows/wine tools/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
fi
wineserver -p
wine "$work/app/resident.exe" &
build/native/bench/startup_probe "$rounds" "$idle_rounds" "$idle_seconds" Tandrel \
    "$work/app/floor_window.exe" "$work/app/Tandrel.exe" "$work/app/floor_same_windows.exe"
