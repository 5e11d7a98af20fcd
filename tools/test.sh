#!/usr/bin/env bash
# Builds everything and runs all tests (native and under Wine) in one ctest.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tools/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native
cmake --preset windows >/dev/null
cmake --build --preset windows
# Debug with assertions and the stack protector (window-layer tests and one
# end-to-end group); the clang build and clang-tidy are ctest entries.
cmake --preset windows-debug >/dev/null
cmake --build --preset windows-debug

# One test tree over all builds, so one summary covers all tests.
mkdir -p build
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs("native" "windows" "windows-debug")
CTEST
ctest --test-dir build --output-on-failure -j "${TANDREL_TEST_JOBS:-2}" "$@"
