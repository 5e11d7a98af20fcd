#!/usr/bin/env bash
# Builds everything and runs all tests (native and under Wine) in one ctest.
#
#   tools/test.sh [CTEST_ARGS...]
#   tools/test.sh --repeat N [CTEST_ARGS...]
#
# --repeat runs the Wine tests (all of build/windows and build/windows-debug
# but the clang build, made once first, and the clang-tidy checks) N times,
# one whole round after another, and prints for each test its runs and its
# failures. More ctest arguments narrow the set, e.g. --repeat 10 -R 'e2e_menu'.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

repeat=0
if [ "${1:-}" = --repeat ]; then
    if ! [[ ${2:-} =~ ^[1-9][0-9]*$ ]]; then
        echo "usage: $0 --repeat N [CTEST_ARGS...]" >&2
        exit 2
    fi
    repeat=$2
    shift 2
fi

tools/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native
cmake --preset windows >/dev/null
cmake --build --preset windows
# Debug with assertions and the stack protector (window-layer tests and one
# end-to-end group); the clang build and clang-tidy are ctest entries.
cmake --preset windows-debug >/dev/null
cmake --build --preset windows-debug

mkdir -p build
if [ "$repeat" -gt 0 ]; then
    # A test tree of the Wine builds alone; each round's results as JUnit.
    # The clang build's end-to-end tests are in the rounds: its build, a
    # ctest entry left out of them, is made once here.
    cmake --preset windows-clang >/dev/null
    cmake --build --preset windows-clang
    mkdir -p build/repeat
    rm -f build/repeat/round-*.xml
    cat > build/repeat/CTestTestfile.cmake <<CTEST
subdirs("$PWD/build/windows" "$PWD/build/windows-debug")
CTEST
    reports=()
    for round in $(seq 1 "$repeat"); do
        echo "test: round $round of $repeat"
        report=$PWD/build/repeat/round-$round.xml
        # A failing round is counted below, not the end of the rounds.
        ctest --test-dir build/repeat --output-on-failure -j "${TANDREL_TEST_JOBS:-2}" \
            -E '^(windows_clang_build|clang_tidy|function_size)$' --output-junit "$report" "$@" || true
        [ -s "$report" ] || { echo "test: round $round wrote no report" >&2; exit 1; }
        reports+=("$report")
    done
    exec python3 tools/repeat_summary.py "${reports[@]}"
fi

# One test tree over all builds, so one summary covers all tests.
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs("native" "windows" "windows-debug")
CTEST
ctest --test-dir build --output-on-failure -j "${TANDREL_TEST_JOBS:-2}" "$@"
