#!/usr/bin/env bash
# Rendered frame time of the real game in a 720x1280 window under Xvfb with Mesa's software
# renderer, during an --autoplay level: the program's own exit summary (median and 99th
# percentile frame time, the shares of the game's update and of drawing, the frames with a UI
# layer over the whole window: dialogues, ads, fades, and the frames in which such a layer opens).
#   bash bench/render_frame_time.sh [build-folder] [seconds] [--server] [--screen WxH]
# --server runs the studio's product server on a free loopback port with the sample creatives, so
# house ads (full-window pictures) appear. Pin it to cores with taskset, e.g.
#   taskset -c 0,1 bash bench/render_frame_time.sh build 30 --server
# (the machine's load moves these figures: compare before and after in one sitting, several runs).
#
# Last read (2026-12-25 09:20-10:37 UTC, shared 15-core machine, load 1-6, Mesa 22.3 llvmpipe, 25 s
# runs on 2 pinned cores, before and after side by side on separate core pairs; before = main
# e6068b1, after = the change that decodes the next house ad ahead, makes the clips ahead on one
# worker, warms the scissored depth clear and the bilinear picture program, and sums a halo faster):
#   --server:   longest frame under a full-window layer (the first frame left out), per run, in
#               three sittings: 40.0, 41.4, 43.4, 41.4, 34.1 -> 28.1, 33.9, 27.4, 23.7, 27.1 ms;
#               45.7, 46.4, 36.5, 41.5, 45.8 -> 33.0, 33.1, 39.1, 31.8, 33.7; at load 4-6: 55.5,
#               50.1, 30.9, 45.2, 58.5 -> 34.4, 35.0, 35.5, 32.1, 31.3; the level-end card's first
#               frame 31-39 -> 18-26 ms; p99 18.4-21.5 -> 19.3-22.1 ms (unchanged, within noise)
#               with the halo made faster too, a fourth sitting: 32.7, 36.2, 42.0, 47.9 -> 27.8,
#               36.0, 28.6, 29.5; the menu's first frame 32.7-39.7 -> 23.3-28.6 ms
#   no server:  longest under a layer 35.0, 36.2, 35.6, 23.4 -> 28.9, 41.8, 21.9, 19.7 ms; at load
#               4-6: 42.8, 46.3, 47.4, 44.0 -> 32.1, 22.2, 39.8, 26.3
# The longest frames left: the menu's first frame under the fader (about 20 ms at a quiet moment)
# and those under the house ad, whose rasterising the machine's load stretches most.
# The machine's load moves these figures by a factor of two within minutes: compare builds only
# side by side.
set -euo pipefail
build=build
seconds=30
server=0
screen=720x1280
positional=0
while [ $# -gt 0 ]; do
  case "$1" in
    --server) server=1 ;;
    --screen) screen=$2; shift ;;
    *) if [ $positional -eq 0 ]; then build=$1; else seconds=$1; fi; positional=$((positional + 1)) ;;
  esac
  shift
done
exe="$build/suds"
[ -x "$exe" ] || { echo "no program at $exe: build first (make build)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: bash tools/setup-deps.sh" >&2; exit 1; }

# A display number nobody uses.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
Xvfb "$display" -screen 0 1400x1400x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

extra=()
if [ $server -eq 1 ]; then
  [ -x "$build/suds-product-server" ] || { echo "no product server in $build: make server" >&2; exit 1; }
  "$build/suds-product-server" --host 127.0.0.1 --port 0 --ads "$build/sample-creatives" >"$work/server.log" 2>&1 &
  pids+=($!)
  url=""
  for _ in $(seq 50); do
    url=$(grep -oE "http://127\.0\.0\.1:[0-9]+" "$work/server.log" | head -1 || true)
    [ -n "$url" ] && break
    sleep 0.1
  done
  [ -n "$url" ] || { echo "the product server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }
  extra=(--server "$url")
fi

env -u SDL_VIDEODRIVER DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  "$exe" --autoplay --seconds "$seconds" --screen "$screen" --data-dir "$work/data" "${extra[@]}" >"$work/run.log" 2>&1 || {
  echo "the run failed:" >&2; tail -20 "$work/run.log" >&2; exit 1; }
grep -E "^Window: " "$work/run.log" || true
summary=$(grep -E "^Frame time over " "$work/run.log" | tail -1)
[ -n "$summary" ] || { echo "no frame-time summary in the log" >&2; tail -20 "$work/run.log" >&2; exit 1; }
echo "$summary"
