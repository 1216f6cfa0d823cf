#!/usr/bin/env bash
# Measures the CPU the window costs while a scene stands still: a saved game is made headless, then the
# window (under Xvfb, 800x480 at the screen's corner) sits through the splash, closes its advert, presses
# Continue and is watched for 20 s. Prints the share of one core. Needs Xvfb and xdotool (installed here
# if missing: a measuring tool, not a dependency of the game).
set -euo pipefail
bin=${1:-build/release/app/bramblegate}
command -v xdotool >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xdotool >/dev/null
data=$(mktemp -d)
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$data"' EXIT
printf 'wait 15200\nservice admob close\nwait 0\ntap play_btn\ntap next_btns\nwait 2000\ndeactivate\n' |
  "$bin" --headless --script - --data-dir "$data" >/dev/null
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x480x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-} "$bin" --size 800x480 --data-dir "$data" >/dev/null 2>&1 & game=$!
sleep 17                                              # splash: 5 s wait + 273 states at 30 a second
DISPLAY=$display xdotool mousemove 740 40 click 1     # the interstitial's close button
sleep 1
DISPLAY=$display xdotool mousemove 400 362 click 1    # Continue
sleep 3
hz=$(getconf CLK_TCK)
a=$(awk '{print $14 + $15}' /proc/$game/stat)
sleep 20
b=$(awk '{print $14 + $15}' /proc/$game/stat)
echo "idle scene: $(( (b - a) * 100 ))/$(( hz * 20 )) of one core = $(awk -v t=$((b - a)) -v hz="$hz" 'BEGIN { printf "%.2f%%", t * 100 / (hz * 20) }')"
