#!/usr/bin/env bash
# Figures of the program against a hostile cross-promotion server and a name lookup that never
# ends, for the README's table; not a test.
#
#   tests/window/measure_promo.sh [BUILD_DIR]        (default: build)
#
# Prints: the peak memory of the headless program with 30 games whose icons have the largest
# side taken (512 px) and with 30 games whose icons decode to 4096 x 4096; then, for the window
# over 12 s on the start screen, its longest frame gap and frame work after the first frame
# (tests/window/frame_gaps.cpp), its peak memory and the time from asking it to close (SIGTERM,
# which SDL turns into a quit, as the close button does) to the end of the process: against the
# 512 px icons, against the worst reply (30 games, 4096 px icons, a name of one 60,000-letter
# word), and against a name lookup that never ends (libcurl's 10 s connect time-out passes
# within the 12 s). The window runs on a virtual X screen (Xvfb). Needs Xvfb and python3, and the
# build's tests/libstall_resolver.so and tests/libframe_gaps.so.
set -euo pipefail
build=${1:-build}
tallimoo=$build/tallimoo
stall=$(realpath "$build/tests/libstall_resolver.so")
gaps=$(realpath "$build/tests/libframe_gaps.so")
tools=$(dirname "$0")/../../tools
work=$(mktemp -d /tmp/tallimoo-measure-promo.XXXXXX)
pids=()  # servers, Xvfb and the game: ended at exit
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A static server for a folder, on a free port; its settings file is FOLDER.json.
serve() {
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$1.log" 2>&1 &
  pids+=($!)
  local port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$1.log" | head -n1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  python3 "$tools/make_promo_demo.py" --wait "127.0.0.1:$port"
  echo "{\"promoHost\": \"127.0.0.1:$port\"}" >"$1.json"
}
python3 "$tools/make_promo_demo.py" "$work/largest" --games 30 --icon-side 512 >/dev/null
python3 "$tools/make_promo_demo.py" "$work/worst" --games 30 --icon-side 4096 --name-length 60000 >/dev/null
serve "$work/largest"
serve "$work/worst"
echo '{"promoHost": "promo.stall.test"}' >"$work/stalled.json"

# Headless: the list, then three seconds of frames for the icons.
printf 'until exists gametxt0 5000\nframes 90\n' >"$work/icons.txt"
peak_headless() {
  /usr/bin/time -f %M "$tallimoo" --headless --config "$1" --store-dir "$work/store" --script "$work/icons.txt" \
    2>&1 >/dev/null | tail -n1 | awk '{printf "%.0f MB", $1 / 1024}'
}
echo "headless peak memory, 30 icons of 512 px: $(peak_headless "$work/largest.json")"
echo "headless peak memory, 30 icons of 4096 px: $(peak_headless "$work/worst.json")"

mkdir -p "$work/fb"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir "$work/fb" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

# window CONFIG PRELOAD: 12 s on the start screen, then a close; prints the longest frame gap,
# the peak memory and the time the close took.
window() {
  rm -f "$work/gaps.txt"
  TALLIMOO_FRAME_GAPS="$work/gaps.txt" LD_PRELOAD="$2" "$tallimoo" --config "$1" --store-dir "$work/store" \
    >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 12
  local peak
  peak=$(awk '/VmHWM/ {printf "%.0f MB", $2 / 1024}' "/proc/$pid/status")
  local t0
  t0=$(date +%s%N)
  kill -TERM "$pid"
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    echo "still running 2 s after the close (killed); peak memory $peak"
    return
  fi
  wait "$pid" || true
  local closeMs=$((($(date +%s%N) - t0) / 1000000))
  echo "$(cat "$work/gaps.txt"); peak memory $peak; closed in $closeMs ms"
}
echo "window, 30 icons of 512 px: $(window "$work/largest.json" "$gaps")"
echo "window, worst reply: $(window "$work/worst.json" "$gaps")"
echo "window, name lookup stalled: $(window "$work/stalled.json" "$stall:$gaps")"
