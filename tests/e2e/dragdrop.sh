#!/bin/bash
# With the stylus alone (xdotool on the launcher's display): turns "Drag && Drop" on in the View
# menu, opens \My Documents, drags "Shopping list.txt" onto its folder "Business", chooses
# "Copy Here" in the drop menu, and finds the copy on disk and, once the folder is opened, in the
# tree. Set E2E_SHOTS to a folder to keep a screenshot of each step.
set -u
root=$1 build=$2
. "$(dirname "$0")/common.sh"

export DISPLAY=$display WINEPREFIX=$device/prefix
probe() { wine "$build/bin/treeprobe.exe" "$@" 2>/dev/null | tr -d '\r'; }
# "left top right bottom expanded" of the visible tree item with that caption path.
item() {
  local left top right bottom expanded path
  probe tree | while read -r left top right bottom expanded path; do
    [ "$path" = "$1" ] && echo "$left $top $right $bottom $expanded" && break
  done
}
# A point inside the item's caption: "x y"; fails when the item is not in sight.
on_item() {
  local rect
  rect=$(item "$1")
  [ -n "$rect" ] && echo "$rect" | awk '{ print $1 + 8, int(($2 + $4) / 2) }'
}
# The point of on_item, or the end of the test.
at_item() { on_item "$1" || fail "no visible item $1: $(probe tree)"; }
# The middle of a menu entry, from the open menu's window: the entries before it, the separators
# before it, and the menu's entries and separators in all. Entries are of one height, separators
# half of it, inside a border of 3 pixels.
menu_entry() {
  local rect
  for _ in $(seq 30); do rect=$(probe menu) && [ -n "$rect" ] && break; sleep 0.1; done
  [ -n "$rect" ] && echo "$rect" | awk -v before="$1" -v seps="$2" -v rows="$3" -v allseps="$4" '{
    h = ($4 - $2 - 6) / (rows + allseps / 2)
    print int(($1 + $3) / 2), int($2 + 3 + h * (before + seps / 2) + h / 2) }'
}
# Runs the command until it succeeds, for up to ten seconds (a first expansion takes a while).
wait_for() {
  for _ in $(seq 50); do "$@" && return 0; sleep 0.2; done
  return 1
}
is_open() { [ "$(item "$1" | cut -d' ' -f5)" = "1" ]; }
is_shown() { [ -n "$(item "$1")" ]; }
tap() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
double_tap() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 120 1; sleep 0.7; }
step=0
shot() {
  step=$((step + 1))
  [ -n "${E2E_SHOTS:-}" ] && mkdir -p "$E2E_SHOTS" && import -window root "$E2E_SHOTS/drag-$step-$1.png"
  return 0
}

# View is the menu bar's third button; "Drag & Drop" its fourth entry, after one separator.
tap 68 307
shot view-menu
entry=$(menu_entry 3 1 4 2) || fail "the View menu did not open"
tap $entry
option=$(wine reg query 'HKCU\Software\Halbrook\Ostrel' /v DragDrop 2>/dev/null | tr -d '\r' | awk '$1 == "DragDrop" { print $3 }')
[ "$option" = "1" ] || fail "Drag && Drop was not turned on (DragDrop is '$option')"

point=$(at_item "My Device/My Documents") || exit 1
double_tap $point
wait_for is_open "My Device/My Documents" || fail "My Documents did not open: $(probe tree)"
shot opened
source="My Device/My Documents/Shopping list.txt (44 bytes)"
point=$(at_item "$source") || exit 1
read -r x y <<<"$point"
point=$(at_item "My Device/My Documents/Business") || exit 1
read -r tx ty <<<"$point"

# Down on the file, across in small steps, a moment over the folder, up.
xdotool mousemove "$x" "$y" mousedown 1
sleep 0.2
steps=12
for i in $(seq $steps); do
  xdotool mousemove $((x + (tx - x) * i / steps)) $((y + (ty - y) * i / steps))
  sleep 0.05
done
sleep 0.4
shot dragging
xdotool mouseup 1
sleep 0.5
shot drop-menu
# "Copy Here" is the second of the menu's four entries; one separator stands before "Cancel".
entry=$(menu_entry 1 0 4 1) || fail "no drop menu opened"
tap $entry
sleep 0.5

copy="$device/store/My Documents/Business/Shopping list.txt"
[ -f "$copy" ] || fail "no copy on disk: $(ls "$device/store/My Documents/Business")"
cmp -s "$copy" "$device/store/My Documents/Shopping list.txt" || fail "the copy differs from its source"
is_shown "$source" || fail "the source left the tree: it was moved, not copied"
point=$(at_item "My Device/My Documents/Business") || exit 1
double_tap $point
wait_for is_shown "My Device/My Documents/Business/Shopping list.txt (44 bytes)" ||
  fail "the copy is not in the tree: $(probe tree)"
shot copied
echo "dragged and copied into \\My Documents\\Business on $device"
