#!/usr/bin/env bash
# Rendered frame time of the real game in a 720x1280 window under Xvfb with Mesa's software
# renderer, during an --autoplay level: the program's own exit summary (median and 99th
# percentile frame time, the shares of the game's update and of drawing, the frames with a UI
# layer over the whole window: dialogues, ads, fades, and the frames in which such a layer opens;
# after the first frame, which is always the longest, the longest frame and the frames over 33 ms).
#   bash bench/render_frame_time.sh [build-folder] [seconds] [--server] [--screen WxH] [--display :N]
#                                   [--memory]
# --server runs the studio's product server on a free loopback port with the sample creatives, so
# house ads (full-window pictures) appear. --display runs on that X display instead of a new Xvfb
# (another program's display, or one of two runs side by side). --memory reads the game's resident
# memory ten times during the run (a long run shows whether it stays flat). Pin it to cores with
# taskset, e.g.
#   taskset -c 0,1 bash bench/render_frame_time.sh build 30 --server
# (the machine's load moves these figures: compare before and after in one sitting, several runs).
#
# Last read (2027-01-04 22:36-22:40 UTC, load 4-6, 20 s runs on cores 2,3, main e80808a: the kitchen
# copied by a plain texture lookup, a room shaded anew under a dark fade shaded in bands): no
# server p99 11.23, 11.62, 10.57 ms, median 7.1-7.3 ms, longest after the first 15.1, 18.7,
# 21.9 ms; --server p99 11.00, 12.27 ms, longest after the first 26.9, 28.6 ms; 0 frames over
# 33 ms in every run.
# The reading before (2027-01-04 18:20-19:10 UTC, shared 15-core machine at load 30-75, 20 s runs on cores
# 0,1, before and after taking turns; before = main 7165569, after = the kitchen, its surfaces and
# shadows, the washers' scrub heads): frames in 20 s 2388, 2428, 2302, 2420 -> 1966, 1907, 1820,
# 1919; median 8.2-9.3 -> 12.0-14.3 ms; p99 16.9-20.1 -> 21.3-24.8 ms; longest under a
# full-window layer 36-48 -> 59-83 ms. Runs with parts switched off put the cost in the kitchen's
# full-window copy (about 3.5 ms a frame, shaded from a kept copy: texel fetch or blit alike) and
# in the surfaces (porcelain, grime, lighting: about 1.5 ms); neither build holds p99 16.7 ms at
# this load.
# The reading before (2026-12-25 12:00-13:00 UTC, shared 15-core machine, load 1-6, Mesa 22.3 llvmpipe, 25 s
# runs on 2 pinned cores, before and after side by side on separate core pairs; before = main
# 97d3e0c, after = the change that copies a house ad's full-window picture from a kept copy after
# its second frame and shows its average colour in its first):
#   --server:   longest frame under a full-window layer (the first frame left out), per run:
#               31.6, 23.2, 30.1, 30.6, 25.1 -> 27.0, 18.7, 24.0, 24.8, 24.4 ms; the frame that
#               opens the house ad with the level-end card 32, 18, 26, 15, 25 -> 14, 11, 12, 13,
#               10 ms; p99 21.9, 17.1, 20.4, 20.1, 20.1 -> 17.4, 16.9, 17.2, 15.9, 17.3 ms; the
#               median frame under the ad 12.8, 10.0, 10.7, 10.6, 11.1 -> 8.4, 5.8, 7.8, 7.6, 7.7 ms;
#               a second sitting at load 3-5: longest 26.3, 28.4, 26.8, 31.6, 27.1 -> 25.7, 27.7,
#               22.2, 25.9, 26.0 ms, the ad-opening frame 23, 22, 23, 26, 18 -> 13, 10, 17, 18, 16,
#               the median under the ad 12.6, 11.0, 13.3, 13.2, 11.0 -> 7.7, 7.6, 8.8, 9.0, 7.3,
#               p99 19.4, 19.0, 21.5, 21.8, 19.2 -> 16.7, 16.6, 17.6, 19.3, 16.2; on all cores
#               (unpinned, quiet) p99 8.4 and 7.1 ms
#   no server:  unchanged (p99 19.4-19.9 -> 19.6-21.8 ms, within noise; no house ad)
# The longest frames left: the first frame of a level under the fader (the scene's first draw,
# about 23 ms at a quiet moment) and, at a busy moment, any frame whose buffer swap waits.
# The machine's load moves these figures by a factor of two within minutes: compare builds only
# side by side.
#
# Last read of the writer thread and the frame ring (2027-01-04 18:25-19:26 UTC, shared 15-core
# machine at load 35-80 with other builds on the same disk; two cores pinned for each run):
#   40 s runs, three each, alternating on the same two cores; files written on the frame (main
#   with the frame ring only) -> by the writer thread: longest game update 35.4, 31.0, 28.5 ->
#   7.5, 6.3, 48.1 ms (the 48 ms one at load 80, no save in it to wait for); frames over 33 ms
#   21, 12, 26 -> 164, 38, 22 and the longest after the first 59.8, 62.6, 105.0 -> 116.2, 68.0,
#   56.3 ms: at this load the drawing (the buffer swap, 86-88 % of the frame) decides those.
#   30 min runs side by side (separate core pairs): resident memory at each tenth of the run,
#   main 155.4 154.1 156.6 156.9 159.2 159.5 162.2 162.8 163.5 164.2 MB (136,801 frames, growing
#   all along) -> 153.0 152.0 151.5 152.2 151.8 153.1 154.0 153.7 155.4 155.5 MB (139,034
#   frames); an earlier 30 min run of the ring alone read 154.6 ... 153.3 MB.
set -euo pipefail
build=build
seconds=30
server=0
screen=720x1280
display=""
memory=0
positional=0
while [ $# -gt 0 ]; do
  case "$1" in
    --server) server=1 ;;
    --screen) screen=$2; shift ;;
    --display) display=$2; shift ;;
    --memory) memory=1 ;;
    *) if [ $positional -eq 0 ]; then build=$1; else seconds=$1; fi; positional=$((positional + 1)) ;;
  esac
  shift
done
exe="$build/suds"
[ -x "$exe" ] || { echo "no program at $exe: build first (make build)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
if [ -z "$display" ]; then
  command -v Xvfb >/dev/null || { echo "Xvfb is missing: bash tools/setup-deps.sh" >&2; exit 1; }
  # Xvfb takes a display number nobody uses and says which (two runs started at once never
  # share one).
  Xvfb -displayfd 3 -screen 0 1400x1400x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  display=":$(head -1 "$work/display")"
fi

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
  "$exe" --autoplay --seconds "$seconds" --screen "$screen" --data-dir "$work/data" "${extra[@]}" >"$work/run.log" 2>&1 &
game=$!
if [ $memory -eq 1 ]; then
  samples=""
  for i in $(seq 10); do
    sleep "$(awk -v s="$seconds" 'BEGIN { print s / 10 }')"
    rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status" 2>/dev/null || true)
    [ -n "$rss" ] && samples="$samples $rss"
  done
fi
wait "$game" || { echo "the run failed:" >&2; tail -20 "$work/run.log" >&2; exit 1; }
if [ $memory -eq 1 ]; then echo "Resident memory (MB) at each tenth of the run:$samples"; fi
grep -E "^Window: " "$work/run.log" || true
summary=$(grep -E "^Frame time over " "$work/run.log" | tail -1)
[ -n "$summary" ] || { echo "no frame-time summary in the log" >&2; tail -20 "$work/run.log" >&2; exit 1; }
echo "$summary"
