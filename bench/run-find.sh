#!/bin/bash
# Benchmark: Find over trees of 100,000 and 20,000 entries beside a bare walk of the same trees,
# and the sort of 20,000 rows by each column.
#   bench/run-find.sh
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
wine "$TARNWICK_BUILD/bin/find_bench.exe" </dev/null
