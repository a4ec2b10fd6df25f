#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from its seed corpus in corpus/<target>/.
# Usage: tests/fuzz/run.sh [SECONDS_PER_TARGET] (default 30). Builds the targets with clang in
# build-fuzz/ first. New inputs the fuzzer finds go to a scratch folder, not into the repository;
# a crash leaves its input as build-fuzz/crash-* and fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-30}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTALLIMOO_FUZZ=ON >/dev/null
cmake --build build-fuzz
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in build-fuzz/tests/fuzz/fuzz_*; do
  name="$(basename "$target")"
  echo "== $name for ${seconds}s"
  mkdir -p "$scratch/$name"
  UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/.ci/lsan.supp" \
    "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/ "$scratch/$name" "tests/fuzz/corpus/$name" 2>&1 | tail -n 12
done
