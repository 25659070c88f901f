#!/bin/bash
# Benchmark: copy of 2,000 files (200 MB), deletion of 10,000 files and Paste into a folder of
# 10,000 items, each beside the bare platform loop in the same run; prints times and ratios.
#   bench/run-fileops.sh
set -euo pipefail
. "$(dirname "$0")/bench.sh"

run_bench fileops_bench
