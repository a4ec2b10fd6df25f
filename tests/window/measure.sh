#!/usr/bin/env bash
# Figures of the real window on a virtual X screen (Xvfb), for the README's table; not a test.
#
#   tests/window/measure.sh [BUILD_DIR]        (default: build)
#
# Prints: the time from starting `tallimoo` to its first frame on the screen (median of five
# starts), the CPU share of one core the window takes over 10 s while it sits on the start screen
# (after its start-up ad is closed), and the window's peak memory (VmHWM) after the start screen,
# the round and the shape puzzle task. Needs Xvfb, xdotool and python3.
set -euo pipefail
build=${1:-build}
tallimoo=$build/tallimoo
work=$(mktemp -d /tmp/tallimoo-measure.XXXXXX)
mkdir -p "$work/fb"
echo '{"promoHost": "127.0.0.1:9", "headlessInterstitials": true}' >"$work/config.json"
common=(--config "$work/config.json" --store-dir "$work/store")

xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Where the ad's close button, the play button and the shape puzzle's button are.
# (The round's buttons from a run without the ad, which would cover the play button.)
echo '{"promoHost": "127.0.0.1:9"}' >"$work/no-ad.json"
printf 'frames 3\ndump\n' >"$work/dump.txt"
printf 'frames 3\ntap play_mc\nframes 3\ndump\n' >"$work/round.txt"
"$tallimoo" --headless "${common[@]}" --script "$work/dump.txt" >"$work/dump.log"
"$tallimoo" --headless --config "$work/no-ad.json" --store-dir "$work/store" --script "$work/round.txt" >>"$work/dump.log"
centre_of() {
  awk -v name="$1" '$1 == name {
    for (i = 1; i < NF; ++i) if ($i == "bounds") { split($(i+1), xy, ","); split($(i+2), wh, "x");
      printf "%d %d\n", xy[1] + wh[1] / 2, xy[2] + wh[2] / 2; exit } }' "$work/dump.log"
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir "$work/fb" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

# Start-up to the first frame: a few pixels of the screen change when the first frame arrives.
first_frame_ms() {
  python3 - "$work/fb/Xvfb_screen0" "$tallimoo" "${common[@]}" <<'EOF'
import mmap, struct, subprocess, sys, time
f = open(sys.argv[1], 'rb')
m = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
h = struct.unpack('>25I', m[:100])
offsets = [h[0] + h[19] * 12 + y * h[12] + x * 4 for x, y in [(400, 300), (100, 100), (700, 500), (200, 332)]]
before = [m[o:o + 4] for o in offsets]
t0 = time.perf_counter()
p = subprocess.Popen(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while sum(m[o:o + 4] != b for o, b in zip(offsets, before)) < 3 and time.perf_counter() - t0 < 10:
    pass
print(round((time.perf_counter() - t0) * 1000))
time.sleep(0.5)
p.terminate()
p.wait()
EOF
}
times=()
for _ in 1 2 3 4 5; do times+=("$(first_frame_ms)"); done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "window start-up to first frame: ${median} ms (runs: ${times[*]})"

# Idle on the start screen.
"$tallimoo" "${common[@]}" >/dev/null 2>&1 &
game_pid=$!
sleep 3
read -r x y < <(centre_of ad_close)
xdotool mousemove "$x" "$y" click 1 mousemove 799 599
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
t0=$(ticks)
sleep 10
t1=$(ticks)
hz=$(getconf CLK_TCK)
echo "window idle on the start screen: $(awk -v d=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.1f", 100 * d / hz / 10 }')% of a core"

# Into the round and the shape puzzle, then the peak memory so far.
read -r x y < <(centre_of play_mc)
xdotool mousemove "$x" "$y" click 1
sleep 1
read -r x y < <(centre_of p8)
xdotool mousemove "$x" "$y" click 1
sleep 3
echo "window peak memory (start screen, round, task 8): $(awk '/VmHWM/ {printf "%.0f MB", $2 / 1024}' "/proc/$game_pid/status")"
