#!/bin/bash
# Benchmark: the object store's enumeration of a folder of 10,000 files beside a bare
# FindFirstFileW/FindNextFileW loop in the same run, and the cost of one archive-bit change.
#   bench/run-store.sh
set -euo pipefail
. "$(dirname "$0")/bench.sh"

run_bench --no-display store_bench
