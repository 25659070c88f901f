#!/bin/bash
# ./tarnwick --web on a new device: headless Chromium opens the page, taps the expand button of
# "My Documents" on the page's canvas; the folder must open on the device, and the browser must
# show what the device's screen shows.
set -u
root=$1 build=$2
. "$root/tools/common.sh"
device=$(mktemp -d /tmp/tarnwick-web.XXXXXX)
log=$device.log
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  WINEPREFIX=$device/prefix wineserver -k 2>/dev/null
  [ -n "${pid:-}" ] && wait "$pid" 2>/dev/null
  rm -rf "$device" "$log"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$log"; exit 1; }

port=
for p in $(seq 6180 6280); do
  ss -Hltn "sport = :$p" | grep -q . || { port=$p; break; }
done
[ -n "$port" ] || fail "no free port"
env -u DISPLAY -u WINEPREFIX -u TARNWICK_DISPLAY TARNWICK_DEVICE="$device" TARNWICK_BUILD="$build" "$root/tarnwick" --web "$port" >"$log" 2>&1 &
pid=$!
for _ in $(seq 1800); do
  grep -q '^DISPLAY: ' "$log" && break
  kill -0 $pid 2>/dev/null || fail "the launcher ended before it started the program"
  sleep 0.1
done
url=$(sed -n 's/^open: \([^ ]*\).*/\1/p' "$log")
[ "$url" = "http://127.0.0.1:$port/" ] || fail "address printed: '$url'"
ss -Hltn "sport = :$port" | grep -q "127.0.0.1:$port" || fail "the page is not served on the loopback only: $(ss -Hltn "sport = :$port")"
display=$(sed -n 's/^DISPLAY: \(:[0-9]*\).*/\1/p' "$log")
probe() { WINEPREFIX=$device/prefix DISPLAY=$display wine "$build/bin/treeprobe.exe" "$@" 2>/dev/null | tr -d '\r'; }
row=
for _ in $(seq 300); do
  row=$(probe item "My Documents"); [ -n "$row" ] && break
  sleep 0.1
done
[ -n "$row" ] || fail "no \"My Documents\" in Tarnwick's tree"
[ "$(echo "$row" | cut -f2)" = 0 ] || fail "\"My Documents\" is open before the tap: $row"
point=$(echo "$row" | cut -f4)
[ "$point" != - ] || fail "\"My Documents\" has no expand button: $row"

shot=$device/browser.png
/usr/bin/python3 "$root/tests/e2e/web_tap.py" "$url" "${point%,*}" "${point#*,}" "$shot" "${WEB_PAGE_SHOT:-$device/page.png}" \
  || fail "the browser could not tap the page"
row=$(probe item "My Documents")
[ "$(echo "$row" | cut -f2)" = 1 ] || fail "the tap on the page did not open \"My Documents\": $row"
DISPLAY=$display import -window root "$device/screen.png" || fail "no screenshot of the device"
# The browser shows the device's screen pixel for pixel (a few may differ while a frame is late).
differ=$(compare -metric AE "$shot" "$device/screen.png" /dev/null 2>&1)
[ "${differ%%.*}" -le 768 ] 2>/dev/null || fail "the browser's picture differs from the device's screen in $differ pixels"
echo "the web page opened \"My Documents\" on the device; browser and screen differ in $differ pixels"
