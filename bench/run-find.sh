#!/bin/bash
# Benchmark: Find over trees of 100,000 and 20,000 entries beside a bare walk of the same trees,
# and the sort of 20,000 rows by each column.
#   bench/run-find.sh
set -euo pipefail
. "$(dirname "$0")/bench.sh"

run_bench find_bench
