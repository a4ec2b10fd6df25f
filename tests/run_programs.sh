#!/usr/bin/env bash
# Runs every test program of a build as one process, as CTest (one process per test) cannot: each
# whole in its own order, then shuffled and repeated REPEAT times, so that a test that leans on
# what another one left behind, or leaves something behind, fails. The programs run side by side;
# a failing one's output is shown (it names its shuffle seed: rerun it with --gtest_shuffle
# --gtest_random_seed=SEED).
# Usage: tests/run_programs.sh BUILD_DIR [REPEAT] (REPEAT defaults to 3)
set -uo pipefail
build="${1:?usage: run_programs.sh BUILD_DIR [REPEAT]}"
repeat="${2:-3}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

programs=()
for program in "$build"/tests/*_tests; do
  [ -x "$program" ] && programs+=("$program")
done
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $build/tests"; exit 1; }

pids=()
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  ( "$program" && "$program" --gtest_shuffle --gtest_repeat="$repeat" ) >"$logs/$name" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!programs[@]}"; do
  name="$(basename "${programs[$i]}")"
  if wait "${pids[$i]}"; then
    echo "$name: passed whole, then shuffled (runs: $repeat)"
  else
    echo "$name: FAILED run whole or shuffled; its failures and the end of its output:"
    grep -E "Repeating all tests|Randomizing tests' orders|FAILED|Failure$" "$logs/$name"
    echo "..."
    tail -n 150 "$logs/$name"
    status=1
  fi
done
exit $status
