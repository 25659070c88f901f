#!/bin/bash
# Starts ./tarnwick without a display on a new device, waits for the screenshot it writes, and
# checks the device it made and the window it shows.
set -u
root=$1 build=$2
. "$(dirname "$0")/common.sh"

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
geometry=$(DISPLAY=$display xdotool search --onlyvisible --name '^Tarnwick$' getwindowgeometry 2>/dev/null)
echo "$geometry" | grep -q 'Position: 0,26' || fail "main window not at 0,26: $geometry"
echo "$geometry" | grep -q 'Geometry: 240x268' || fail "main window not 240x268: $geometry"
echo "launcher started Tarnwick on $device: $geometry"
