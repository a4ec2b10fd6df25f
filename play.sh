#!/usr/bin/env bash
# Builds Tallimoo and starts it in a window. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tallimoo
exec ./build/tallimoo "$@"
