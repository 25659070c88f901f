# What the bench/run-*.sh scripts share; sourced, not run.
. "$(dirname "${BASH_SOURCE[0]}")/../tools/common.sh"

# run_bench [--no-display] PROGRAM: builds what is out of date, then runs build/bin/PROGRAM.exe
# in the benchmarks' Wine prefix, on a private display when there is none and one is wanted.
run_bench() {
  local display=1
  if [ "$1" = --no-display ]; then
    display=
    shift
  fi
  ensure_packages
  build_all
  local prefix=${TARNWICK_BENCH_PREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/tarnwick/bench-prefix}
  prepare_prefix "$prefix"
  export WINEPREFIX=$prefix
  if [ -n "$display" ] && [ -z "${DISPLAY:-}" ]; then
    start_xvfb 240x320x24
    trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
  fi
  wine "$TARNWICK_BUILD/bin/$1.exe" </dev/null
}
