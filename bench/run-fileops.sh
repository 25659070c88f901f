#!/bin/bash
# Benchmark: copy of 2,000 files (200 MB), deletion of 10,000 files and Paste into a folder of
# 10,000 items, each beside the bare platform loop in the same run; prints times and ratios.
#   bench/run-fileops.sh
set -euo pipefail
. "$(dirname "$0")/../tools/common.sh"

ensure_packages
build_all
prefix=${TARNWICK_BENCH_PREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/tarnwick/bench-prefix}
prepare_prefix "$prefix"
export WINEPREFIX=$prefix
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb 240x320x24
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
fi
wine "$TARNWICK_BUILD/bin/fileops_bench.exe" </dev/null
