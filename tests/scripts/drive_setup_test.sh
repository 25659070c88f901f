#!/bin/bash
# The installer's driver of setup.exe (drive_setup) before a fake setup whose windows follow one
# another as a user's keys arrive: connected it goes straight on, disconnected it answers the
# connection question; either way it reaches the end, takes each screenshot, and never waits for
# a window while the page it needs is already showing.
set -u
root=$1
work=$(mktemp -d /tmp/tarnwick-drive.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/log" 2>/dev/null | uniq -c | tail -n 20; exit 1; }
mkdir -p "$work/bin" "$work/medium"

# xdotool: windows are the title in $STUB_DIR/state; the preparation and the Application Manager
# go by themselves after a few looks, the pages go on the keys a user would press.
cat >"$work/bin/xdotool" <<'STUB'
#!/bin/bash
dir=$STUB_DIR
current=$(cat "$dir/state")
advance() { echo "$1" >"$dir/state"; echo 0 >"$dir/count"; }
case $1 in
search)
  regex=${*: -1}
  count=$(( $(cat "$dir/count") + 1 )); echo $count >"$dir/count"
  if [[ $current =~ $regex ]]; then echo "search $regex found at $current" >>"$dir/log"; echo 4711
  else echo "search $regex missed at $current" >>"$dir/log"; fi
  if [ "$current" = Setup ] && [ "$count" -ge 3 ]; then advance "$AFTER_PREPARATION"; fi
  if [ "$current" = 'Application Manager' ] && [ "$count" -ge 3 ]; then advance 'Setup Complete'; fi ;;
getwindowname) echo "$current" ;;
key)
  key=${*: -1}
  echo "key $key at $current" >>"$dir/log"
  case "$current/$key" in
    'No connection found/Return') advance Welcome ;;
    'Welcome/alt+n') advance 'Software License Agreement' ;;
    'Software License Agreement/alt+y') advance 'User Information' ;;
    'User Information/alt+n') advance 'Application Manager' ;;
    'Setup Complete/Return') advance done ;;
  esac ;;
esac
exit 0
STUB
printf '#!/bin/bash\ntouch "${*: -1}"\n' >"$work/bin/import"
printf '#!/bin/bash\nwhile [ "$(cat "$STUB_DIR/state")" != done ]; do sleep 0.05; done\n' >"$work/bin/wine"
chmod +x "$work/bin"/*

. "$root/tools/common.sh"
. "$root/tools/install/desktop.sh"
export PATH="$work/bin:$PATH" STUB_DIR=$work
for run in connected disconnected; do
  echo Setup >"$work/state"; echo 0 >"$work/count"; : >"$work/log"
  if [ $run = connected ]; then export AFTER_PREPARATION=Welcome; else export AFTER_PREPARATION='No connection found'; fi
  SHOTS=$work/shots-$run
  drive_setup "$work/medium" >/dev/null || fail "$run: drive_setup did not go through"
  [ "$(cat "$work/state")" = done ] || fail "$run: setup did not reach its end"
  expected="01-splash-preparation.png 03-welcome.png 04-license.png 05-user-information.png 06-application-manager.png 07-setup-complete.png"
  [ $run = disconnected ] && expected="01-splash-preparation.png 02-no-connection.png ${expected#* }"
  [ "$(cd "$SHOTS" && echo *.png)" = "$expected" ] || fail "$run: screenshots $(cd "$SHOTS" && echo *.png)"
  if [ $run = disconnected ]; then
    grep -q '^key Return at No connection found$' "$work/log" || fail "the connection question was not answered"
  fi
  ! grep -q 'missed at Welcome' "$work/log" || fail "$run: waited for a window while the Welcome page showed"
done
echo "setup was driven through both runs"
