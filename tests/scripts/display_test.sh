#!/bin/bash
# TARNWICK_DISPLAY names the private display: it is used when free, refused when taken (never
# swapped for another), and anything but a display number is refused.
set -u
common=$1
. "$common"
fail() { echo "FAIL: $*"; exit 1; }
free() { [ ! -e /tmp/.X11-unix/X$1 ] && [ ! -e /tmp/.X$1-lock ]; }
n=
for candidate in $(seq 150 199); do free "$candidate" && { n=$candidate; break; }; done
[ -n "$n" ] || fail "no free display between 150 and 199"

unset DISPLAY
TARNWICK_DISPLAY=:$n start_xvfb 320x240x24 || fail "the free display :$n was not started"
trap 'kill $XVFB_PID 2>/dev/null' EXIT
[ "$DISPLAY" = ":$n" ] || fail "DISPLAY is $DISPLAY, not :$n"
xdpyinfo -display ":$n" 2>/dev/null | grep -q 'dimensions: *320x240 ' || fail "no 320x240 screen on :$n"

out=$(unset DISPLAY; TARNWICK_DISPLAY=$n start_xvfb 2>&1 && { echo "started on $DISPLAY"; kill $XVFB_PID; })
echo "$out" | grep -q "display :$n (TARNWICK_DISPLAY) is in use" || fail "a display in use was not refused: $out"
! echo "$out" | grep -q "started on" || fail "another display was taken instead: $out"

out=$(unset DISPLAY; TARNWICK_DISPLAY=localhost:3 start_xvfb 2>&1 && { echo "started on $DISPLAY"; kill $XVFB_PID; })
echo "$out" | grep -q "TARNWICK_DISPLAY=localhost:3 is not a display number" || fail "a bad value was not refused: $out"
echo "the private display was :$n as named"
