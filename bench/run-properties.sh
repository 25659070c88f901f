#!/bin/bash
# Benchmark: the content count of a tree of 100,000 entries through Tarnwick's Properties
# dialog, beside a bare recursive walk of the same tree; prints the times and their ratio, with
# the dialog's texts written after every entry and coalesced.
#   bench/run-properties.sh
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
wine "$TARNWICK_BUILD/bin/properties_bench.exe" </dev/null
