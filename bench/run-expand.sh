#!/bin/bash
# Benchmark: expanding folders of 1,000 and 10,000 files in Tarnwick's tree, beside a bare
# enumeration of the same folders; prints the times, their ratio, the growth and the memory.
#   bench/run-expand.sh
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
wine "$TARNWICK_BUILD/bin/expand_bench.exe" </dev/null
