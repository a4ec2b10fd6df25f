#!/usr/bin/env bash
# The layer check against small made-up trees: each wrong-way include is caught and named, and
# includes that point down pass.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_layers.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect OUTCOME FILE LINE: a tree holding only FILE with LINE in it passes or fails the check.
expect() {
  local outcome="$1" file="$2" line="$3" tree output rc
  tree="$(mktemp -d "$scratch/tree.XXXXXX")"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$line" >"$tree/$file"
  rc=0
  output="$("$check" "$tree" 2>&1)" || rc=$?
  if [ "$outcome" = fails ] && { [ "$rc" -ne 1 ] || ! grep -qF "$file:1:" <<<"$output"; }; then
    echo "not caught: $file: $line (exit $rc)"
    failures=$((failures + 1))
  elif [ "$outcome" = passes ] && [ "$rc" -ne 0 ]; then
    echo "refused: $file: $line"
    echo "$output"
    failures=$((failures + 1))
  fi
}

expect fails platform/core/value.h '#include "app/ui/Screens.h"'
expect fails platform/render/renderer.cpp '#include <velmora/transitions/Tweens.h>'
expect fails platform/window/window_backend.cpp '  #  include "minigames/register.h"'
expect fails velmora/transitions/Tweens.h '#include "minigames/ui/G1.h"'
expect fails velmora/transitions/Tweens.cpp '#include "app/register.h"'
expect fails velmora/transitions/Tweens.cpp '#include "platform/render/renderer.h"'
expect fails minigames/ui/G1.cpp '#include "app/register.h"'
expect fails tests/platform/core_value_test.cpp '#include "app/register.h"'
expect fails tests/velmora/tween_fixture.h '#include "platform/headless/script.h"'
expect fails app/ui/Screens.cpp '#include "../platform/core/value.h"'
expect passes velmora/transitions/Tweens.cpp '#include "platform/core/runtime.h"'
expect passes minigames/ui/G1.cpp '#include "velmora/transitions/Tweens.h"'
expect passes app/ui/Screens.cpp '#include "minigames/register.h"'
expect passes tests/minigames/g1_test.cpp '#include "app/register.h"'
expect passes platform/core/value.h '// #include "app/register.h" is only a comment'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) wrong"
  exit 1
fi
echo "layer check: every case right"
