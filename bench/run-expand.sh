#!/bin/bash
# Benchmark: expanding folders of 1,000 and 10,000 files in Tarnwick's tree, beside a bare
# enumeration of the same folders; prints the times, their ratio, the growth and the memory.
#   bench/run-expand.sh
set -euo pipefail
. "$(dirname "$0")/bench.sh"

run_bench expand_bench
