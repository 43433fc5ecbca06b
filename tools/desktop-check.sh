#!/usr/bin/env bash
# The game's window as a desktop sees it, under Xvfb with a window manager (openbox): its class
# is the desktop entry's StartupWMClass, it carries an icon, and F11 takes it to the whole
# screen and Alt+Enter back, each remembered in prefs.json.
#   tools/desktop-check.sh GAME DESKTOP_ENTRY
set -euo pipefail
game=$1 entry=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "desktop-check: $*" >&2; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_VIDEO_X11_WMCLASS
openbox --config-file /dev/null >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

"$game" --seconds 60 --data-dir "$work/data" >"$work/game.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 300); do
  window=$(xdotool search --classname '.' 2>/dev/null | while read -r w; do
    xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= ${pids[2]}$" && echo "$w"; done | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window of the game appeared: $(cat "$work/game.log")"

want=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$want" ] || fail "$entry has no StartupWMClass"
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"$want\", \"$want\"" ] || fail "the window's class is $class, the entry says $want"
# The icon is set just after the window is made: it is waited for a moment.
icon=""
for _ in $(seq 50); do
  xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -1 | grep -q "Icon (64 x 64)" && { icon=yes; break; }
  sleep 0.1
done
[ -n "$icon" ] || fail "the window has no 64x64 icon"

xdotool windowactivate --sync "$window"
state() { xprop -id "$window" _NET_WM_STATE; }
pref() { grep -o '"Fullscreen": [01]' "$work/data/prefs.json" 2>/dev/null || true; }
# Each key is pressed, then the state is waited for (the manager answers asynchronously).
press_and_wait() {
  local keys=$1 fullscreen=$2
  xdotool key --window "$window" "$keys"
  for _ in $(seq 100); do
    if [ "$fullscreen" = 1 ]; then state | grep -q _NET_WM_STATE_FULLSCREEN && [ "$(pref)" = '"Fullscreen": 1' ] && return 0
    else ! state | grep -q _NET_WM_STATE_FULLSCREEN && [ "$(pref)" = '"Fullscreen": 0' ] && return 0
    fi
    sleep 0.1
  done
  fail "after $keys the window's state is '$(state)' and prefs.json says '$(pref)'"
}
press_and_wait F11 1
[ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = 1280x1024 ] || fail "fullscreen does not cover the screen"
press_and_wait alt+Return 0
press_and_wait alt+Return 1
press_and_wait F11 0
echo "desktop-check: class $want, a 64x64 icon, F11 and Alt+Enter to fullscreen and back"
