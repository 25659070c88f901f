#!/bin/bash
# Runs the test suite (or the tests matching a ctest -R pattern) several times over under the
# same warm wineserver, keep-alive process and Xvfb as ./test, each test once (no second try),
# with Wine's error channel on, and lists every failed test with its time and exit output.
#   tools/start-loop.sh [runs] [ctest -R pattern]
set -uo pipefail
. "$(dirname "$0")/common.sh"
runs=${1:-5}
pattern=${2:-.}
ensure_packages
build_all
prefix=$TARNWICK_BUILD/wineprefix
prepare_prefix "$prefix"
export WINEPREFIX=$prefix
if declare -F associate_documents >/dev/null; then
  associate_documents "$prefix" "$(winpath "$TARNWICK_BUILD/bin/device/pword.exe")"
fi
unset DISPLAY
start_xvfb 1024x768x24
wineserver -p 2>/dev/null || true
wine "$TARNWICK_BUILD/bin/idle.exe" </dev/null >/dev/null 2>&1 &
idle=$!
trap 'kill $idle 2>/dev/null; wineserver -k 2>/dev/null; kill $XVFB_PID 2>/dev/null' EXIT
sleep 1
export WINEDEBUG=${LOOP_WINEDEBUG:-err+all,fixme-all}
out=$TARNWICK_BUILD/start-loop
rm -rf "$out"
mkdir -p "$out/bin"
# Every Wine start of the tests goes through this wrapper, which records its exit code, its time
# and how much it wrote to standard error.
wine=$(command -v wine)
cat >"$out/bin/wine" <<WRAP
#!/bin/bash
s=\$(date +%s%N)
err=\$(mktemp)
"$wine" "\$@" 2>"\$err"
rc=\$?
cat "\$err" >&2
t=\$(( (\$(date +%s%N) - s) / 1000000 ))
echo "\$rc \$t \$(wc -c <"\$err") \$*" >>"$out/starts.log"
rm -f "\$err"
exit \$rc
WRAP
chmod +x "$out/bin/wine"
export PATH=$out/bin:$PATH
total=0 failed=0
for i in $(seq "$runs"); do
  ctest --test-dir "$TARNWICK_BUILD" -R "$pattern" --timeout 300 --output-on-failure \
    --output-junit "$out/run$i.xml" >"$out/run$i.log" 2>&1
  n=$(grep -c '<testcase ' "$out/run$i.xml")
  f=$(grep -c 'status="fail"' "$out/run$i.xml")
  total=$((total + n)); failed=$((failed + f))
  echo "run $i: $f of $n failed"
  grep -E '\*\*\*Failed|Exception|Not Run|Timeout' "$out/run$i.log" || true
done
echo "all runs: $failed of $total tests failed (logs in $out)"
echo "Wine starts: $(wc -l <"$out/starts.log"); non-zero exits: $(awk '$1 != 0' "$out/starts.log" | wc -l)"
awk '$1 != 0 {print "  exit " $1 ", " $2 " ms, " $3 " bytes on stderr: " $4 " " $5}' "$out/starts.log"
