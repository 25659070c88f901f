#!/bin/bash
# Benchmark as a user meets it: the real Tarnwick.exe on a display, folders of 1,000, 2,000 and
# 10,000 files opened and closed by a tap on their buttons, timed from outside the process by
# tree_driver in the same Wine prefix, beside the raw and the object store's enumeration.
#   bench/run-user.sh [RUNS [SIZES]]    (SIZES: "1000,2000,10000", the default)
# TARNWICK_EXE names another build of Tarnwick.exe to measure (default: this build's).
set -euo pipefail
. "$(dirname "$0")/../tools/common.sh"

ensure_packages
build_all
device=${TARNWICK_BENCH_DEVICE:-${XDG_DATA_HOME:-$HOME/.local/share}/tarnwick/bench-device}
mkdir -p "$device/store/Program Files/Tarnwick"
device=$(cd "$device" && pwd)
prepare_prefix "$device/prefix"
export WINEPREFIX=$device/prefix
cp "${TARNWICK_EXE:-$TARNWICK_BUILD/bin/Tarnwick.exe}" "$device/store/Program Files/Tarnwick/Tarnwick.exe"
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb 240x320x24
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
fi
wine "$TARNWICK_BUILD/bin/tree_driver.exe" "$(winpath "$device")" \
  "$(winpath "$device/store/Program Files/Tarnwick/Tarnwick.exe")" "${1:-3}" ${2:+"$2"} </dev/null
