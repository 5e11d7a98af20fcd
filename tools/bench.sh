#!/usr/bin/env bash
# Builds and runs the picking benchmark under Wine: each figure is printed
# beside its floor, both measured in this run.
#
#   tools/bench.sh [rounds]
#
# The runner's knobs apply (TANDREL_SCREEN, TANDREL_LOGPIXELS, TANDREL_DISPLAY).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows --target tandrel_bench >/dev/null
exec tools/wine-run.sh build/windows/bin/tandrel_bench.exe "$@"
