#!/usr/bin/env bash
# Measures the window in one run under Xvfb, beside the floor (bench/floor_window.c: SDL alone, the software
# renderer, one full-window picture): launch to first frame shown, memory (RSS) on the first scene and the
# shared objects each maps at launch; CPU while that scene stands still for 20 s, per thread, and the main
# thread's waits and reads a second then; CPU while the splash animates at 720x432 and 1200x720, beside the
# floor scrolling a full-window picture at 30 frames a second at the same size. Each start and each animation
# is measured RUNS times (default 5) and the median given. A saved game is made headless first; the window
# (800x480 on a screen of that size) sits through the splash, closes its advert, presses Continue and is
# watched. After it closes, the saved clock is read back to confirm the scene was reached and ran.
# Needs Xvfb, xdotool and strace (the last two are installed here if missing: measuring tools, not
# dependencies).
# usage: [RUNS=5] scripts/measure-window.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
build=${1:-build/release}
bin=$build/app/bramblegate
floor=$build/bench/floor_window
runs=${RUNS:-5}
idle_s=20
trace_s=10     # seconds of the still scene whose system calls are counted
splash_s=8     # seconds of the splash's animation measured, from 5.5 s after its first frame
[ -x "$bin" ] || { echo "no $bin: build it first (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
[ -x "$floor" ] || { echo "no $floor: build the benchmarks too (BG_BUILD_BENCH)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 2; }
for tool in xdotool strace; do
  command -v $tool >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $tool >/dev/null
done

data=$(mktemp -d)
log=$data/window.log
game= xvfb=
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$data"' EXIT

# Starts Xvfb with a screen of $1 on a display nobody uses (no lock file and no socket); sets $display, $xvfb.
start_xvfb() {
  display=
  for n in $(seq 90 199); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=:$n; break; fi
  done
  [ -n "$display" ] || { echo "no free display between :90 and :199" >&2; exit 2; }
  Xvfb "$display" -screen 0 "$1"x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  [ -e "/tmp/.X11-unix/X${display#:}" ] || { echo "Xvfb did not start on $display" >&2; exit 2; }
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { sort -n | awk '{ v[NR] = $1 } END { printf "%s-%s", v[1], v[NR] }'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

saved_clock() {
  printf 'wait 15200\nservice admob close\nwait 0\ntap loadbtn\nget Ads.timerunss\n' |
    "$bin" --headless --script - --data-dir "$data" | sed -n 's/.*"name":"Ads.timerunss","value":\([0-9]*\).*/\1/p'
}
printf 'wait 15200\nservice admob close\nwait 0\ntap play_btn\ntap next_btns\nwait 2000\ndeactivate\n' |
  "$bin" --headless --script - --data-dir "$data" >/dev/null
clock_before=$(saved_clock)

start_xvfb 800x480

# Starts a window: the game at SIZE (the default), or with "floor" the floor at 800x480 drawing one frame
# or, with "floor-animate", animating; sets $game and, once the first frame is shown, $first_ms.
start_window() {
  local launch shown size=${2:-800x480}
  : >"$log"
  launch=$(date +%s.%N)
  case ${1:-game} in
    game) DISPLAY=$display BG_TIMING=1 SDL_AUDIODRIVER=dummy "$bin" --size "$size" --data-dir "$data" 2>"$log" & game=$! ;;
    floor) DISPLAY=$display "$floor" "$size" 2>"$log" & game=$! ;;
    floor-animate) DISPLAY=$display "$floor" "$size" --animate 2>"$log" & game=$! ;;
  esac
  for _ in $(seq 200); do grep -q 'first frame shown at' "$log" && break; sleep 0.05; done
  shown=$(sed -n 's/.*first frame shown at \([0-9.]*\).*/\1/p' "$log")
  [ -n "$shown" ] || { echo "the window showed no frame:" >&2; cat "$log" >&2; exit 1; }
  first_ms=$(awk -v a="$launch" -v b="$shown" 'BEGIN { printf "%.0f", (b - a) * 1000 }')
}
stop_window() { kill -TERM $game; wait $game || true; game=; }

# The first frame varies with the machine's load: a few starts of each, taken in turns, give the medians.
firsts=() floor_firsts=() floor_rss=()
for i in $(seq "$runs"); do
  start_window floor
  sleep 1
  floor_firsts+=("$first_ms")
  floor_rss+=("$(awk '/^VmRSS/ {print $2}' /proc/$game/status)")
  stop_window
  start_window game
  firsts+=("$first_ms")
  if [ "$i" -lt "$runs" ]; then stop_window; fi
done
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
# The main thread's system calls on the still scene: its waits that timed out, and reads that found nothing.
strace -qq -p "$game" -o "$data/trace" -e trace=read,recvmsg,recvfrom,poll,ppoll,select,pselect6,epoll_wait &
tracer=$!
sleep $trace_s
kill -INT $tracer; wait $tracer || true
kill -TERM $game
wait $game || true
game=
clock_after=$(saved_clock)
timeouts=$(grep -cE '(poll|select|epoll_wait)\(.*= 0( \(Timeout\))?$' "$data/trace" || true)
empty_reads=$(grep -cE '^(read|recvmsg|recvfrom)\(.*EAGAIN' "$data/trace" || true)
kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true

# CPU while the splash animates, beside the floor's animation at the same size: share of one core.
start_xvfb 1280x800
splash_cpu() {
  local hz a b
  hz=$(getconf CLK_TCK)
  start_window "$@"
  sleep 5.5
  a=$(cpu_ticks $game)
  sleep $splash_s
  b=$(cpu_ticks $game)
  stop_window
  awk -v t=$((b - a)) -v hz="$hz" -v s=$splash_s 'BEGIN { printf "%.1f", t * 100 / (hz * s) }'
}
declare -A splash
for size in 720x432 1200x720; do
  ours=() base=()
  for _ in $(seq "$runs"); do
    base+=("$(splash_cpu floor-animate "$size")")
    ours+=("$(splash_cpu game "$size")")
  done
  splash[$size]="$(printf '%s\n' "${ours[@]}" | median)% ($(printf '%s\n' "${ours[@]}" | range)); floor $(printf '%s\n' "${base[@]}" | median)% ($(printf '%s\n' "${base[@]}" | range))"
done

hz=$(getconf CLK_TCK)
echo "renderer:     $renderer"
echo "first frame:  $(printf '%s\n' "${firsts[@]}" | median) ms after launch (median of $runs starts; $(printf '%s\n' "${firsts[@]}" | range));" \
  "floor $(printf '%s\n' "${floor_firsts[@]}" | median) ms ($(printf '%s\n' "${floor_firsts[@]}" | range))"
awk -v k="$rss_kib" -v f="$(printf '%s\n' "${floor_rss[@]}" | median)" \
  'BEGIN { printf "RSS:          %.1f MiB on the first scene; floor %.1f MiB\n", k / 1024, f / 1024 }'
# The shared objects each program maps at launch (ldd's lines: its libraries, theirs, the loader and the vDSO).
echo "libraries:    $(ldd "$bin" | wc -l) at launch; floor $(ldd "$floor" | wc -l)"
echo "idle scene over ${idle_s} s: share of one core, waits ended a second (wake-ups and display replies):"
join <(echo "$a" | sort) <(echo "$b" | sort) |
  awk -v hz="$hz" -v s=$idle_s '{ t = $6 - $3; sum += t; w = ($7 - $4) / s; ws += w
                                  printf "  thread %-8s %-16s %5.2f%%  %5.1f/s\n", $1, $2, t * 100 / (hz * s), w }
                                END { printf "  all threads               %5.2f%%  %5.1f/s\n", sum * 100 / (hz * s), ws }'
awk -v t="$timeouts" -v r="$empty_reads" -v s=$trace_s \
  'BEGIN { printf "  main thread over %d s: %.1f waits timed out a second, %.1f empty reads a second\n", s, t / s, r / s }'
for size in 720x432 1200x720; do
  echo "splash CPU:   ${splash[$size]} at $size, share of one core over ${splash_s} s (median of $runs)"
done
if [ -n "$clock_before" ] && [ -n "$clock_after" ] && [ "$clock_after" -ge $((clock_before + idle_s)) ]; then
  echo "scene reached: the saved clock went from $clock_before s to $clock_after s"
else
  echo "the scene was not reached (saved clock ${clock_before:-?} s, then ${clock_after:-?} s)" >&2
  exit 1
fi
