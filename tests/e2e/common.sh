# The end-to-end tests' start: ./tarnwick without a display on a new device. Source it with
# root and build set; it sets device, log, pid and display, and tears everything down on exit.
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
display=$(sed -n 's/^DISPLAY: \(:[0-9]*\).*/\1/p' "$log")
