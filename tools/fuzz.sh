#!/usr/bin/env bash
# Runs the INI fuzzer for SECONDS (default 600), niced, on one core. New inputs
# go to build/native/tests/fuzz/corpus, a failing input and its report to
# build/native/tests/fuzz/artifacts/. Extra arguments go to the fuzzer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds="${1:-600}"
shift || true
cmake --preset native >/dev/null
cmake --build --preset native --target ini_fuzz_build
fuzz=build/native/tests/fuzz
if [ ! -x "$fuzz/target/ini_fuzz" ]; then
  echo "fuzz: no fuzzer was built (is clang++ with libFuzzer installed? tools/setup.sh)" >&2
  exit 1
fi
mkdir -p "$fuzz/corpus" "$fuzz/artifacts"
exec nice "$fuzz/target/ini_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix="$fuzz/artifacts/" "$@" \
  "$fuzz/corpus" tests/fuzz/corpus
