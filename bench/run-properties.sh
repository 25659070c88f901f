#!/bin/bash
# Benchmark: the content count of a tree of 100,000 entries through Tarnwick's Properties
# dialog, beside a bare recursive walk of the same tree; prints the times and their ratio, with
# the dialog's texts written after every entry and coalesced.
#   bench/run-properties.sh
set -euo pipefail
. "$(dirname "$0")/bench.sh"

run_bench properties_bench
