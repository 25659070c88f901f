# Sourced by tools/common.sh: the screens a device (or the desktop) can be shown on besides a
# private Xvfb — a window of its own on the user's desktop, and a web page.

# Opens a nested X server of the device's size as one window on the current DISPLAY, titled
# "Tarnwick device", and makes DISPLAY name the nested server (NESTED_PID its process). Answers 1
# with the reason printed when there is no nested server or it does not start; DISPLAY is then
# left as it was.
start_device_window() {
  local size=${1:-240x320} outer=$DISPLAY
  if ! command -v Xephyr >/dev/null; then
    note "no nested X server (package xserver-xephyr) to open the device window"
    return 1
  fi
  local log
  log=$(mktemp /tmp/tarnwick-nested.XXXXXX)
  if ! start_x_server NESTED_PID "$log" Xephyr -screen "$size" -title "Tarnwick device" -no-host-grab -nolisten tcp; then
    note "the nested X server did not start on $outer: $(tail -n 3 "$log" | tr '\n' ' ')"
    rm -f "$log"
    export DISPLAY=$outer
    return 1
  fi
  rm -f "$log"
}

# Serves the screen of DISPLAY to web browsers: x11vnc reads it (on the loopback only) and
# websockify serves noVNC's viewer with the page of tools/web on ADDR:PORT. Sets WEB_PIDS and
# WEB_ADDRESS. start_web_screen PORT ADDR TITLE
start_web_screen() {
  local port=$1 addr=$2 title=$3 n=${DISPLAY#:}
  local novnc=/usr/share/novnc
  [ -f "$novnc/core/rfb.js" ] || { note "noVNC is not installed ($novnc/core/rfb.js missing)"; return 1; }
  local web=$TARNWICK_BUILD/web-$port # one page per server: two launchers may serve at once
  mkdir -p "$web"
  ln -sfn "$novnc/core" "$web/core"
  ln -sfn "$novnc/vendor" "$web/vendor"
  sed "s|<title>Tarnwick</title>|<title>$title</title>|" "$TARNWICK_ROOT/tools/web/index.html" >"$web/index.html"
  local vncport=$((5900 + n)) log=$web.log
  x11vnc -display "$DISPLAY" -rfbport "$vncport" -localhost -nopw -forever -shared -quiet \
    -noxdamage >"$log" 2>&1 </dev/null &
  WEB_PIDS=$!
  websockify --web "$web" "$addr:$port" "127.0.0.1:$vncport" >>"$log" 2>&1 </dev/null &
  WEB_PIDS="$WEB_PIDS $!"
  local up=
  for _ in $(seq 100); do
    if ss -Hltn "sport = :$port" 2>/dev/null | grep -q . && ss -Hltn "sport = :$vncport" 2>/dev/null | grep -q .; then
      up=1; break
    fi
    sleep 0.1
  done
  if [ -z "$up" ]; then
    note "the web screen did not start (port $port or $vncport taken?): $(tail -n 3 "$log" | tr '\n' ' ')"
    kill $WEB_PIDS 2>/dev/null
    return 1
  fi
  local host=$addr
  [ "$addr" = 0.0.0.0 ] && host=$(hostname)
  WEB_ADDRESS="http://$host:$port/"
  if [ "$addr" != 127.0.0.1 ] && [ "$addr" != localhost ]; then
    note "WARNING: the screen is served on $addr:$port without a password: anyone who can reach"
    note "WARNING: that address can see and use it. Serve it on 127.0.0.1 unless that is meant."
  fi
}
