#!/usr/bin/env bash
# Builds everything and runs all tests (native and under Wine) in one ctest.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tools/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native
cmake --preset windows >/dev/null
cmake --build --preset windows

# One test tree over both builds, so one summary covers all tests.
mkdir -p build
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs("native" "windows")
CTEST
ctest --test-dir build --output-on-failure -j "${TANDREL_TEST_JOBS:-2}" "$@"
