#!/bin/bash
# Starts ./tarnwick without a display on a new device, waits for the screenshot it writes, and
# checks the device it made and the window it shows.
set -u
root=$1 build=$2
device=$(mktemp -d /tmp/tarnwick-e2e.XXXXXX)
log=$device.log
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  WINEPREFIX=$device/prefix wineserver -k 2>/dev/null
  sleep 0.5
  rm -rf "$device" "$log"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$log"; exit 1; }

env -u DISPLAY -u WINEPREFIX -u TARNWICK_DISPLAY TARNWICK_DEVICE="$device" TARNWICK_BUILD="$build" "$root/tarnwick" >"$log" 2>&1 &
pid=$!
for _ in $(seq 1800); do
  grep -q '^screenshot: ' "$log" && break
  kill -0 $pid 2>/dev/null || fail "the launcher ended before the window showed"
  sleep 0.1
done
grep -q '^screenshot: ' "$log" || fail "no screenshot within 180 s"

grep -qx "device folder: $device" "$log" || fail "device folder not printed"
grep -qx "WINEPREFIX: $device/prefix" "$log" || fail "prefix not printed"
shot=$(sed -n 's/^screenshot: //p' "$log")
[ -s "$shot" ] || fail "screenshot $shot missing"
size=$(identify -format '%wx%h' "$shot") || fail "screenshot unreadable"
[ "$size" = "240x320" ] || fail "screenshot is $size, not the 240x320 device screen"
# A program that hangs before it paints leaves a black screen: a drawn one has many colours.
colours=$(identify -format '%k' "$shot")
[ "$colours" -ge 8 ] || fail "screenshot has $colours colours: nothing was drawn"
# The image the launcher made, with its ROM list, and the program on it.
[ -d "$device/store/My Documents" ] || fail "no \\My Documents in the image"
grep -q '^module \\Windows\\irsquirt.exe$' "$device/rom.txt" || fail "ROM list lacks irsquirt.exe"
[ -f "$device/store/Program Files/Tarnwick/Tarnwick.exe" ] || fail "Tarnwick.exe not on the device"
# The main window, seen through the display the launcher printed.
display=$(sed -n 's/^DISPLAY: \(:[0-9]*\).*/\1/p' "$log")
geometry=$(DISPLAY=$display xdotool search --onlyvisible --name '^Tarnwick$' getwindowgeometry 2>/dev/null)
echo "$geometry" | grep -q 'Position: 0,26' || fail "main window not at 0,26: $geometry"
echo "$geometry" | grep -q 'Geometry: 240x268' || fail "main window not 240x268: $geometry"
echo "launcher started Tarnwick on $device: $geometry"
