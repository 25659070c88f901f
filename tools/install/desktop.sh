# Sourced by ./install: the desktop Wine prefix with the device services, and the run of setup.exe
# from the medium with the screenshots of each page. Needs tools/common.sh sourced first.

# Installs the device services into a desktop prefix: rapi.dll in the system folder, the
# Application Manager under "C:\Program Files\Windows CE Services", its App Paths key, and the
# partner device's folder.
install_device_services() {
  local prefix=$1 device=$2
  prepare_prefix "$prefix"
  local services="$prefix/drive_c/Program Files/Windows CE Services"
  mkdir -p "$services"
  cp "$TARNWICK_BUILD/bin/rapi.dll" "$prefix/drive_c/windows/system32/rapi.dll"
  cp "$TARNWICK_BUILD/bin/ceappmgr.exe" "$services/CEAPPMGR.EXE"
  local devwin
  devwin=$(WINEPREFIX=$prefix winepath -w "$device")
  WINEPREFIX=$prefix wine reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\CEAPPMGR.EXE' /ve \
    /d 'C:\Program Files\Windows CE Services\CEAPPMGR.EXE' /f >/dev/null 2>&1 </dev/null
  WINEPREFIX=$prefix wine reg add 'HKLM\Software\Tarnwick\Device Services' /v Device /d "$devwin" /f \
    >/dev/null 2>&1 </dev/null
  WINEPREFIX=$prefix wineserver -w
}

# Waits until a visible window of that exact title exists ("A|B" for either of two); answers its id.
wait_window() {
  local title=$1 tries=${2:-300} id
  for _ in $(seq "$tries"); do
    id=$(xdotool search --onlyvisible --name "^(${title})\$" 2>/dev/null | tail -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$SETUP_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

shot() {
  sleep 0.7
  import -window root "$SHOTS/$1"
  echo "  screenshot $SHOTS/$1 - $2"
}

keys() {
  local id=$1; shift
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool key --delay 60 "$@"
}

# Runs setup.exe from the medium and answers every page as a user would, with a screenshot of
# each. Answers 0 when setup went through to its end.
drive_setup() {
  local medium=$1 id
  mkdir -p "$SHOTS"
  rm -f "$SHOTS"/*.png
  (cd "$medium" && exec wine setup.exe </dev/null >/dev/null 2>&1) &
  SETUP_PID=$!
  id=$(wait_window 'Setup') || { note "the preparation dialog did not appear"; return 1; }
  shot 01-splash-preparation.png "splash picture with the preparation dialog"
  # With the device connected the Welcome page comes next, else the connection question first.
  id=$(wait_window 'No connection found|Welcome') || { note "the Welcome page did not appear"; return 1; }
  if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = 'No connection found' ]; then
    shot 02-no-connection.png "the connection question (device not connected)"
    keys "$id" Return
    id=$(wait_window 'Welcome') || { note "the Welcome page did not appear"; return 1; }
  fi
  shot 03-welcome.png "background with its title, Welcome page"
  keys "$id" alt+n
  id=$(wait_window 'Software License Agreement') || { note "the licence page did not appear"; return 1; }
  shot 04-license.png "Software License Agreement page"
  keys "$id" alt+y
  id=$(wait_window 'User Information') || { note "the User Information page did not appear"; return 1; }
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool type --delay 40 'Ann Reader'
  xdotool key Tab
  xdotool type --delay 40 'Halbrook'
  sleep 0.3
  shot 05-user-information.png "User Information page, filled in"
  keys "$id" alt+n
  id=$(wait_window 'Application Manager') || { note "the Application Manager did not appear"; return 1; }
  sleep 0.8
  shot 06-application-manager.png "the Application Manager installing into the device"
  id=$(wait_window 'Setup Complete') || { note "the Setup Complete page did not appear"; return 1; }
  shot 07-setup-complete.png "Setup Complete page"
  keys "$id" Return
  wait "$SETUP_PID"
}
