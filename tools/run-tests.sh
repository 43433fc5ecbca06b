#!/usr/bin/env bash
# Runs the whole suite through CTest. Screenshot tests need a GL context: SDL's offscreen
# driver gives one without an X server (Mesa's llvmpipe).
set -uo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1
# Tests run side by side: the software rasteriser's threads per window run are kept to two, so
# the parallel suite does not start nproc threads in every window test at once.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
# SUDS_CTEST_ARGS: extra ctest arguments of a caller (the sanitizer run's retry).
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 ${SUDS_CTEST_ARGS:-}
