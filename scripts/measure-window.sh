#!/usr/bin/env bash
# Measures the window in one run under Xvfb: launch to first frame shown, memory (RSS) on the first scene,
# and CPU while that scene stands still for 20 s, per thread. A saved game is made headless first; the
# window (800x480 on a screen of that size) sits through the splash, closes its advert, presses Continue and
# is watched. After it closes, the saved clock is read back to confirm the scene was reached and ran.
# Needs Xvfb and xdotool (xdotool is installed here if missing: a measuring tool, not a dependency).
# usage: scripts/measure-window.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
build=${1:-build/release}
bin=$build/app/bramblegate
idle_s=20
[ -x "$bin" ] || { echo "no $bin: build it first (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 2; }
command -v xdotool >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xdotool >/dev/null

# A display nobody uses: no lock file and no socket.
display=
for n in $(seq 90 199); do
  if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free display between :90 and :199" >&2; exit 2; }

data=$(mktemp -d)
log=$data/window.log
game= xvfb=
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$data"' EXIT

saved_clock() {
  printf 'wait 15200\nservice admob close\nwait 0\ntap loadbtn\nget Ads.timerunss\n' |
    "$bin" --headless --script - --data-dir "$data" | sed -n 's/.*"name":"Ads.timerunss","value":\([0-9]*\).*/\1/p'
}
printf 'wait 15200\nservice admob close\nwait 0\ntap play_btn\ntap next_btns\nwait 2000\ndeactivate\n' |
  "$bin" --headless --script - --data-dir "$data" >/dev/null
clock_before=$(saved_clock)

Xvfb "$display" -screen 0 800x480x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X${display#:}" ] || { echo "Xvfb did not start on $display" >&2; exit 2; }

# Starts the window; sets $game and, once the first frame is shown, $first_ms.
start_window() {
  local launch shown
  : >"$log"
  launch=$(date +%s.%N)
  DISPLAY=$display BG_TIMING=1 SDL_AUDIODRIVER=dummy "$bin" --size 800x480 --data-dir "$data" 2>"$log" & game=$!
  for _ in $(seq 100); do grep -q 'first frame shown at' "$log" && break; sleep 0.05; done
  shown=$(sed -n 's/.*first frame shown at \([0-9.]*\).*/\1/p' "$log")
  [ -n "$shown" ] || { echo "the window showed no frame:" >&2; cat "$log" >&2; exit 1; }
  first_ms=$(awk -v a="$launch" -v b="$shown" 'BEGIN { printf "%.0f", (b - a) * 1000 }')
}
# The first frame varies with the machine's load: a few starts give its median and range.
firsts=()
for _ in 1 2 3 4; do
  start_window
  firsts+=("$first_ms")
  kill -TERM $game; wait $game || true
done
start_window
firsts+=("$first_ms")
renderer=$(sed -n 's/^renderer: //p' "$log" | head -1)

sleep 17                                                                     # splash: 5 s + 273 states at 30 a second
DISPLAY=$display xdotool mousemove 740 40 click 1                            # the interstitial's close button
sleep 1
DISPLAY=$display xdotool mousemove 400 362 click 1                           # Continue
sleep 3
rss_kib=$(awk '/^VmRSS/ {print $2}' /proc/$game/status)
# Per thread: id, name, CPU ticks, and voluntary context switches (each wait that ended: the wake-ups,
# and the waits for the display server's reply when a frame is shown).
threads() {
  for t in /proc/$game/task/*; do
    echo "$(basename "$t") $(tr -d ' ' <"$t/comm") $(awk '{print $14 + $15}' "$t/stat") $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
  done
}
a=$(threads)
sleep $idle_s
b=$(threads)
kill -TERM $game
wait $game || true
game=
clock_after=$(saved_clock)

hz=$(getconf CLK_TCK)
echo "renderer:     $renderer"
printf '%s\n' "${firsts[@]}" | sort -n |
  awk '{ v[NR] = $1 } END { printf "first frame:  %d ms after launch (median of %d starts; %d-%d)\n", v[int((NR + 1) / 2)], NR, v[1], v[NR] }'
awk -v k="$rss_kib" 'BEGIN { printf "RSS:          %.1f MiB on the first scene\n", k / 1024 }'
echo "idle scene over ${idle_s} s: share of one core, waits ended a second (wake-ups and display replies):"
join <(echo "$a" | sort) <(echo "$b" | sort) |
  awk -v hz="$hz" -v s=$idle_s '{ t = $6 - $3; sum += t; w = ($7 - $4) / s; ws += w
                                  printf "  thread %-8s %-16s %5.2f%%  %5.1f/s\n", $1, $2, t * 100 / (hz * s), w }
                                END { printf "  all threads               %5.2f%%  %5.1f/s\n", sum * 100 / (hz * s), ws }'
if [ -n "$clock_before" ] && [ -n "$clock_after" ] && [ "$clock_after" -ge $((clock_before + idle_s)) ]; then
  echo "scene reached: the saved clock went from $clock_before s to $clock_after s"
else
  echo "the scene was not reached (saved clock ${clock_before:-?} s, then ${clock_after:-?} s)" >&2
  exit 1
fi
