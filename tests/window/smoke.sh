#!/usr/bin/env bash
# Smoke test of the real window: starts `tallimoo` on a virtual X screen (Xvfb), waits for the
# start screen and its interstitial ad, closes the ad and clicks the play button with xdotool,
# and waits for the round. Before that it clicks the rate button twice with a desktop opener
# that finds no program for the store's address: each click must say so in one line. What the window shows is read from the screen Xvfb keeps in a file
# and compared with headless screenshots of the three screens. Closing the window (SIGTERM, which SDL turns into a quit)
# must end the program with status 0.
#
#   tests/window/smoke.sh TALLIMOO CAPTURE_MATCH WORK_DIR
#
# Without Xvfb or xdotool the test is skipped (exit 77), unless TALLIMOO_WINDOW_SMOKE_REQUIRED=1.
set -uo pipefail

tallimoo=$1
match=$2
work=$3

missing=()
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -ne 0 ]; then
  echo "window smoke test SKIPPED: ${missing[*]} not installed (apt-get install xvfb xdotool)"
  [ "${TALLIMOO_WINDOW_SMOKE_REQUIRED:-0}" = 1 ] && exit 1
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/fb"
# A promotion server that refuses at once, so that no run waits for a name lookup.
echo '{"promoHost": "127.0.0.1:9", "headlessInterstitials": true}' >"$work/config.json"
common=(--config "$work/config.json" --store-dir "$work/store")

fail() {
  echo "window smoke test FAILED: $*"
  [ -f "$work/window.log" ] && sed 's/^/  window: /' "$work/window.log"
  exit 1
}

# Asks a process of ours to end and waits up to 10 s for it (then kills it). Returns its status,
# or 124 when it had to be killed.
stop() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 124
  fi
  wait "$pid"
}

xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && stop "$game_pid"
  [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
}
trap cleanup EXIT

# Where the buttons are, and what the screens look like, from the headless program. The
# window shows the start-up interstitial ad; headless runs show it when asked to.
# The ad layer lies outside the game's display tree, so its close button is tapped by position.
printf 'frames 3\ndump\n' >"$work/dump.txt"
"$tallimoo" --headless "${common[@]}" --script "$work/dump.txt" >"$work/dump.log" 2>&1 ||
  fail "headless dump: $(cat "$work/dump.log")"
# The centre of a named object's bounds in a dump line "NAME CLASS ... bounds X,Y WxH".
centre_of() {
  awk -v name="$1" '$1 == name {
    for (i = 1; i < NF; ++i) if ($i == "bounds") { split($(i+1), xy, ","); split($(i+2), wh, "x");
      printf "%d %d\n", xy[1] + wh[1] / 2, xy[2] + wh[2] / 2; exit } }' "$work/dump.log"
}
read -r close_x close_y < <(centre_of ad_close)
read -r play_x play_y < <(centre_of play_mc)
read -r rate_x rate_y < <(centre_of rate_mc)
[ -n "${close_x:-}" ] && [ -n "${play_x:-}" ] && [ -n "${rate_x:-}" ] ||
  fail "no ad_close, play_mc or rate_mc in the headless dump"

printf 'frames 30\nscreenshot %s\n' "$work/ad.png" >"$work/ad.txt"
printf 'frames 30\ntap %d %d\nframes 30\nscreenshot %s\n' "$close_x" "$close_y" "$work/start.png" >"$work/start.txt"
printf 'frames 30\ntap %d %d\ntap play_mc\nexpect label game\nframes 30\nscreenshot %s\n' \
  "$close_x" "$close_y" "$work/round.png" >"$work/round.txt"
for run in ad start round; do
  "$tallimoo" --headless "${common[@]}" --script "$work/$run.txt" >"$work/$run.log" 2>&1 ||
    fail "headless $run run: $(cat "$work/$run.log")"
done

# A screen the size of the stage, so that the window covers it from the top left corner.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir "$work/fb" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
screen="$work/fb/Xvfb_screen0"

# In a LeakSanitizer build the window's leaks are checked at its exit, with what the system's
# libraries keep to the end suppressed (.ci/lsan.supp, given by the caller in LSAN_OPTIONS).
# The desktop's opener here finds no program for any address (its status 3).
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
SDL_AUDIODRIVER=dummy PATH="$work/bin:$PATH" "$tallimoo" "${common[@]}" >"$work/window.log" 2>&1 &
game_pid=$!

# Polls until the window shows the named screen, for up to 15 s.
wait_for_screen() {
  local want=$1 seen=""
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended while waiting for the $want screen"
    seen=$("$match" "$screen" ad="$work/ad.png" start="$work/start.png" round="$work/round.png") || fail "cannot compare the screen"
    [ "${seen%% *}" = "$want" ] && { echo "window shows the $want screen ($seen)"; return 0; }
    sleep 0.1
  done
  fail "the window did not show the $want screen (last: $seen)"
}

click() {
  xdotool mousemove "$2" "$3" click 1 || fail "xdotool could not click"
  echo "clicked $1 at $2,$3"
}
wait_for_screen ad
click "the ad's close button" "$close_x" "$close_y"
wait_for_screen start
click "the rate button" "$rate_x" "$rate_y"
click "the rate button" "$rate_x" "$rate_y"
said=0
for _ in $(seq 50); do
  said=$(grep -c '^tallimoo: url: cannot open itms-apps://.*: no program to open it was found' "$work/window.log")
  [ "$said" -ge 2 ] && break
  sleep 0.1
done
[ "$said" -eq 2 ] || fail "two clicks on the rate button said $said lines that the address cannot be opened"
echo "each click on the rate button said that its address cannot be opened"
click "the play button" "$play_x" "$play_y"
wait_for_screen round

status=0
stop "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the window closed with status $status (124: it did not end)"
echo "window smoke test passed"
