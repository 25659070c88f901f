#!/bin/bash
# Benchmark: the object store's enumeration of a folder of 10,000 files beside a bare
# FindFirstFileW/FindNextFileW loop in the same run, and the cost of one archive-bit change.
#   bench/run-store.sh
set -euo pipefail
. "$(dirname "$0")/../tools/common.sh"

ensure_packages
build_all
prefix=${TARNWICK_BENCH_PREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/tarnwick/bench-prefix}
prepare_prefix "$prefix"
export WINEPREFIX=$prefix
wine "$TARNWICK_BUILD/bin/store_bench.exe" </dev/null
