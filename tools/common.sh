# Shared by ./tarnwick, ./test and the other launchers: packages, build, Wine prefixes, Xvfb.
# Source it; it defines functions only.

TARNWICK_ROOT=${TARNWICK_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
TARNWICK_BUILD=${TARNWICK_BUILD:-$TARNWICK_ROOT/build}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
# Wine names host files in the locale's character set: without a UTF-8 one (a bare machine
# runs in "C"), no file name outside ASCII can be made on the device or the desktop.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi

note() { printf '%s\n' "$*" >&2; }

# Installs the Debian packages the project needs when any is missing.
ensure_packages() {
  local pkgs=(wine wine64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
              mingw-w64-x86-64-dev cmake make python3 xvfb xauth fonts-wine gcab imagemagick xdotool x11-utils
              googletest procps clang libclang-rt-14-dev
              xserver-xephyr x11vnc novnc websockify iproute2 chromium)
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  note "installing: ${missing[*]}"
  local sudo=; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q >/dev/null || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null || return 1
}

# Configures (once) and builds everything that is out of date.
build_all() {
  mkdir -p "$TARNWICK_BUILD"
  # A build folder copied or moved with its checkout still names the folders it was made for, and
  # building it would build those: such a folder is configured afresh.
  local cache=$TARNWICK_BUILD/CMakeCache.txt
  if [ -f "$cache" ]; then
    local src bin root build
    src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    bin=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
    root=$(cd "$TARNWICK_ROOT" && pwd) build=$(cd "$TARNWICK_BUILD" && pwd)
    if { [ "$src" != "$root" ] && [ "$src" != "$(cd "$root" && pwd -P)" ]; } ||
       { [ "$bin" != "$build" ] && [ "$bin" != "$(cd "$build" && pwd -P)" ]; }; then
      note "$TARNWICK_BUILD was configured for $src; configuring it afresh for $root"
      rm -f "$cache"
      find "$TARNWICK_BUILD" -name CMakeFiles -type d -prune -exec rm -rf {} +
    fi
  fi
  if [ ! -f "$cache" ]; then
    cmake -S "$TARNWICK_ROOT" -B "$TARNWICK_BUILD" -DCMAKE_TOOLCHAIN_FILE="$TARNWICK_ROOT/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$TARNWICK_BUILD/configure.log" 2>&1 \
      || { cat "$TARNWICK_BUILD/configure.log" >&2; return 1; }
  fi
  cmake --build "$TARNWICK_BUILD" -j"$(nproc)" >"$TARNWICK_BUILD/build.log" 2>&1 \
    || { tail -n 60 "$TARNWICK_BUILD/build.log" >&2; return 1; }
}

# Makes a Wine prefix fit for the handheld and the tests: fonts that Wine uses only when they are
# in the prefix, no 2-second pauses for unmanaged windows, and the document associations.
prepare_prefix() {
  local prefix=$1
  if [ ! -f "$prefix/.tarnwick-ready" ]; then
    mkdir -p "$prefix"
    WINEPREFIX=$prefix wineboot -i >/dev/null 2>&1 </dev/null
    WINEPREFIX=$prefix wineserver -w
    local fonts="$prefix/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    for f in tahoma.ttf tahomabd.ttf sserife.fon marlett.ttf; do
      [ -f /usr/share/wine/fonts/$f ] && cp /usr/share/wine/fonts/$f "$fonts/"
    done
    WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
    WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null
    WINEPREFIX=$prefix wineserver -w
    touch "$prefix/.tarnwick-ready"
  fi
}

# Starts a private Xvfb of the given size on a free display; sets DISPLAY and XVFB_PID.
start_xvfb() {
  start_x_server XVFB_PID /dev/null Xvfb -screen 0 "${1:-240x320x24}" -nolisten tcp \
    || { note "cannot start Xvfb"; return 1; }
}

# Starts a private X server: start_x_server PIDVAR LOG PROGRAM ARGS...; the display follows the
# arguments, the server's output goes to LOG. Sets DISPLAY and the variable PIDVAR names; answers
# 1 when no display could be started. The display is the first free one of 90-140, or the one
# TARNWICK_DISPLAY names (":95" or "95"), which is never swapped for another.
start_x_server() {
  local pidvar=$1 log=$2 n pid numbers
  shift 2
  if [ -n "${TARNWICK_DISPLAY:-}" ]; then
    numbers=${TARNWICK_DISPLAY#:}
    case $numbers in ''|*[!0-9]*) note "TARNWICK_DISPLAY=$TARNWICK_DISPLAY is not a display number"; return 1 ;; esac
  else
    numbers=$(seq 90 140)
  fi
  for n in $numbers; do
    if [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; then
      [ -n "${TARNWICK_DISPLAY:-}" ] && note "display :$n (TARNWICK_DISPLAY) is in use"
      continue
    fi
    "$@" ":$n" >"$log" 2>&1 </dev/null &
    pid=$!
    for _ in $(seq 50); do
      if [ -e /tmp/.X11-unix/X$n ]; then
        export DISPLAY=":$n"
        printf -v "$pidvar" '%s' "$pid"
        return 0
      fi
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    kill $pid 2>/dev/null
    # The display may be taken where its lock file cannot be seen (another machine in a chroot
    # shares the abstract sockets): try the next.
  done
  return 1
}

# The Windows form of an absolute host path (drive Z: is the host's root in every prefix). No Wine
# process is started for it: a wineserver started without a display would keep windows hidden.
winpath() { local p=$1; printf 'Z:%s\n' "${p//\//\\}"; }

# Document associations of a handheld in a device prefix (written by the shell stand-ins' owner
# in tools/associations.sh when present).
[ -f "$TARNWICK_ROOT/tools/associations.sh" ] && . "$TARNWICK_ROOT/tools/associations.sh"
. "$TARNWICK_ROOT/tools/screens.sh"

# Creates a device folder when it has no object store yet: its Wine prefix (the device's
# registry), the image from tools/default-device.txt, its ROM list and capacities.
#   DIR/store       the object store, "\" of the device
#   DIR/rom.txt     the ROM list
#   DIR/device.ini  capacities of the store and the card
#   DIR/prefix      the Wine prefix
make_device() {
  local dir=$1
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  prepare_prefix "$dir/prefix"
  if [ ! -d "$dir/store" ]; then
    note "creating the device in $dir"
    WINEPREFIX="$dir/prefix" wine "$TARNWICK_BUILD/bin/mkdevice.exe" \
      "$(winpath "$TARNWICK_ROOT/tools/default-device.txt")" \
      "$(winpath "$dir")" \
      "$(winpath "$TARNWICK_BUILD/bin/device")" </dev/null \
      || { note "cannot create the device"; rm -rf "$dir/store"; return 1; }
    WINEPREFIX="$dir/prefix" wineserver -w
    if declare -F associate_documents >/dev/null; then
      associate_documents "$dir/prefix" "$(winpath "$dir/store/Windows/pword.exe")"
      WINEPREFIX="$dir/prefix" wineserver -w
    fi
  fi
  # The program itself lives on the device, where an installation puts it.
  local app="$dir/store/Program Files/Tarnwick"
  mkdir -p "$app"
  if [ ! -f "$app/Tarnwick.exe" ] || [ "$TARNWICK_BUILD/bin/Tarnwick.exe" -nt "$app/Tarnwick.exe" ]; then
    cp "$TARNWICK_BUILD/bin/Tarnwick.exe" "$app/Tarnwick.exe"
  fi
}

# Repeats what the object store said about the device in a program's output: why it stopped (a
# damaged ROM list) or which device.ini values it ignored.
say_device_messages() { grep -a '^device: ' "$1" >&2 || true; }

# Starts Tarnwick from the device's image in the device's prefix.
start_on_device() {
  local dir
  dir=$(cd "$1" && pwd)
  export WINEPREFIX="$dir/prefix"
  export CE_DEVICE_DIR
  CE_DEVICE_DIR=$(winpath "$dir")
  local exe="$dir/store/Program Files/Tarnwick/Tarnwick.exe"
  echo "device folder: $dir"
  echo "WINEPREFIX: $WINEPREFIX"
  if [ -n "${DISPLAY:-}" ]; then
    echo "DISPLAY: $DISPLAY"
    local rc=0
    wine "$exe" || rc=$?
    # A program that could not start says nothing itself under Wine: the launcher does.
    [ $rc -eq 0 ] || note "Tarnwick ended with exit code $rc"
    return $rc
  fi
  start_xvfb 240x320x24
  echo "DISPLAY: $DISPLAY (private Xvfb)"
  local pid
  wine "$exe" </dev/null >"$dir/tarnwick.log" 2>&1 &
  pid=$!
  trap 'kill $pid 2>/dev/null; wineserver -k 2>/dev/null; kill $XVFB_PID 2>/dev/null; exit 0' INT TERM
  local shown=
  for _ in $(seq 300); do
    if xdotool search --onlyvisible --name '^Tarnwick$' >/dev/null 2>&1; then shown=1; break; fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  say_device_messages "$dir/tarnwick.log"
  if [ -z "$shown" ]; then
    if ! kill -0 $pid 2>/dev/null; then
      local rc=0
      wait $pid || rc=$?
      note "Tarnwick ended with exit code $rc before its main window appeared (log: $dir/tarnwick.log)"
    else
      note "Tarnwick's main window did not appear"
    fi
    kill $pid 2>/dev/null; kill $XVFB_PID 2>/dev/null
    return 1
  fi
  sleep 1
  local shot="$dir/screenshot.png"
  import -window root "$shot"
  echo "screenshot: $shot"
  echo "running; press Ctrl+C to stop"
  wait $pid || true
  kill $XVFB_PID 2>/dev/null || true
}
