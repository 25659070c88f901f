#!/bin/bash
# tools/install/connect with a product kept for the device, as an installation while the device
# was not connected leaves it: a cabinet damaged since makes connect fail and say why, and the
# product stays kept; once whole it is delivered. No run leaves Wine processes behind to see
# their display go. A cabinet already damaged when it would be kept is refused then.
set -u
root=$1 build=$2
work=$(mktemp -d /tmp/tarnwick-connect.XXXXXX)
device=$work/device desktop=$work/desktop medium=$work/medium
cleanup() {
  WINEPREFIX=$desktop wineserver -k 2>/dev/null
  sleep 0.5
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/out" 2>/dev/null; exit 1; }
. "$root/tools/common.sh"
TARNWICK_BUILD=$build
. "$root/tools/install/desktop.sh"
export TARNWICK_APPMGR_LINGER_MS=0

[ -n "${DISPLAY:-}" ] || fail "needs the display of ./test"
mkdir -p "$device/store/Program Files" "$medium"
install_device_services "$desktop" "$device" >/dev/null 2>&1 || fail "the device services were not installed"
printf 'kept for the next connection\r\n' >"$work/readme.txt"
gcab -c -n -z "$medium/Tarnwick.cab" "$work/readme.txt" || fail "gcab"
printf '[CEAppManager]\r\nVersion = 1.0\r\nComponent = Tarnwick\r\n[Tarnwick]\r\nCabFiles = Tarnwick.cab\r\n' \
  >"$medium/Tarnwick.ini"
appmgr() { WINEPREFIX=$desktop wine 'C:\Program Files\Windows CE Services\CEAPPMGR.EXE' "$@" </dev/null >"$work/out" 2>&1; }
connect() {
  env -u DISPLAY -u TARNWICK_DISPLAY TARNWICK_DEVICE="$device" TARNWICK_DESKTOP="$desktop" \
    "$root/tools/install/connect" >"$work/out" 2>&1
}
quiet_display() { ! grep -qi 'X connection' "$work/out" || fail "Wine processes outlived the display"; }

# Kept while the device is not connected.
appmgr "$(winpath "$medium/Tarnwick.ini")" || fail "the product was not kept (status $?)"
WINEPREFIX=$desktop wineserver -w
kept=$device/pending/Tarnwick
[ -f "$kept/Tarnwick.cab" ] || fail "nothing kept in $kept"
cp "$kept/Tarnwick.cab" "$work/whole.cab"

# Damaged while it waited: connect fails, says why, and keeps it.
echo "not a cabinet any more" >"$kept/Tarnwick.cab"
connect && fail "connect reported success for a failed delivery"
grep -q 'Cannot read the cabinet' "$work/out" || fail "the reason is not shown"
grep -q 'Kept for the next connection: Tarnwick' "$work/out" || fail "what stays kept is not shown"
[ -f "$kept/Tarnwick.ini" ] && [ -f "$kept/Tarnwick.cab" ] || fail "the product is no longer kept"
[ ! -e "$device/store/Program Files/Tarnwick/readme.txt" ] || fail "something was installed"
quiet_display

# Whole again: delivered at the next connection.
cp "$work/whole.cab" "$kept/Tarnwick.cab"
connect || fail "connect failed with a whole cabinet"
cmp -s "$device/store/Program Files/Tarnwick/readme.txt" "$work/readme.txt" || fail "readme.txt not delivered"
[ ! -e "$device/pending" ] || fail "still kept after the delivery"
quiet_display

# Damaged before it is kept: refused at once.
rm -f "$device/connected"
echo "not a cabinet" >"$medium/Tarnwick.cab"
appmgr "$(winpath "$medium/Tarnwick.ini")" && fail "a damaged cabinet was accepted for later"
grep -q 'Tarnwick is not kept for the next connection' "$work/out" || fail "the refusal is not said"
[ ! -e "$device/pending" ] || fail "a damaged cabinet was kept"
echo "connect says when delivery fails and keeps the product"
