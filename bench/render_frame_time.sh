#!/usr/bin/env bash
# Rendered frame time of the real game in a 720x1280 window under Xvfb with Mesa's software
# renderer, during an --autoplay level: the program's own exit summary (median and 99th
# percentile frame time, and the shares of the game's update and of drawing).
#   bash bench/render_frame_time.sh [build-folder] [seconds]
set -euo pipefail
build=${1:-build}
seconds=${2:-30}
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
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

env -u SDL_VIDEODRIVER DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  "$exe" --autoplay --seconds "$seconds" --screen 720x1280 --data-dir "$work/data" >"$work/run.log" 2>&1 || {
  echo "the run failed:" >&2; tail -20 "$work/run.log" >&2; exit 1; }
grep -E "^Window: " "$work/run.log" || true
summary=$(grep -E "^Frame time over " "$work/run.log" | tail -1)
[ -n "$summary" ] || { echo "no frame-time summary in the log" >&2; tail -20 "$work/run.log" >&2; exit 1; }
echo "$summary"
