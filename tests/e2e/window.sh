#!/bin/bash
# ./tarnwick on a desktop display: the handheld is one 240 x 320 window "Tarnwick device" there,
# with Tarnwick's main window inside it at 0,26; with --direct it draws on the display itself.
set -u
root=$1 build=$2
. "$root/tools/common.sh"
device=$(mktemp -d /tmp/tarnwick-window.XXXXXX)
log=$device.log
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  WINEPREFIX=$device/prefix wineserver -k 2>/dev/null
  [ -n "${pid:-}" ] && wait "$pid" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$device" "$log"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$log"; exit 1; }

unset DISPLAY TARNWICK_DISPLAY
start_xvfb 800x600x24 || fail "no desktop display"
desktop=$DISPLAY

# Starts the launcher with its arguments on the desktop display; sets pid and display (the one
# it prints).
launch() {
  : >"$log"
  env -u WINEPREFIX -u TARNWICK_DISPLAY DISPLAY="$desktop" TARNWICK_DEVICE="$device" TARNWICK_BUILD="$build" "$root/tarnwick" "$@" >"$log" 2>&1 &
  pid=$!
  display=
  for _ in $(seq 1800); do
    display=$(sed -n 's/^DISPLAY: \(:[0-9]*\).*/\1/p' "$log")
    [ -n "$display" ] && break
    kill -0 $pid 2>/dev/null || fail "the launcher ended before it started the program"
    sleep 0.1
  done
  [ -n "$display" ] || fail "no DISPLAY printed"
}
# The geometry of Tarnwick's main window on a display, once it shows.
main_window() {
  local g
  for _ in $(seq 300); do
    g=$(DISPLAY=$1 xdotool search --onlyvisible --name '^Tarnwick$' getwindowgeometry 2>/dev/null) && { echo "$g"; return 0; }
    sleep 0.1
  done
  return 1
}
stop() {
  WINEPREFIX=$device/prefix wineserver -k 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

launch
[ "$display" != "$desktop" ] || fail "Tarnwick drew on the desktop display itself"
outer=$(DISPLAY=$desktop xdotool search --name '^Tarnwick device$' getwindowgeometry 2>/dev/null) \
  || fail "no window \"Tarnwick device\" on the desktop"
echo "$outer" | grep -q 'Geometry: 240x320' || fail "device window is not 240x320: $outer"
inner=$(main_window "$display") || fail "no main window inside the device window"
echo "$inner" | grep -q 'Position: 0,26' || fail "main window not at 0,26 in the device window: $inner"
echo "$inner" | grep -q 'Geometry: 240x268' || fail "main window not 240x268: $inner"
stop
DISPLAY=$desktop xdotool search --name '^Tarnwick device$' >/dev/null 2>&1 && fail "the device window stayed after Tarnwick ended"

launch --direct
[ "$display" = "$desktop" ] || fail "--direct used $display, not the desktop display $desktop"
direct=$(main_window "$desktop") || fail "no main window on the desktop with --direct"
echo "$direct" | grep -q 'Position: 0,26' || fail "main window not at 0,26 with --direct: $direct"
stop
echo "device window: $(echo "$outer" | tr -s '\n ' ' '); inside: $(echo "$inner" | tr -s '\n ' ' ')"
