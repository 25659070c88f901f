#!/bin/bash
# tools/wine-start starts a program once more only when Wine ended with an error, quickly and
# silently; every other outcome is passed on as it is. A stand-in `wine` on PATH plays each case.
set -u
root=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin"
# The stand-in: the first call behaves as FIRST says, later calls succeed with output.
cat >"$dir/bin/wine" <<'FAKE'
#!/bin/bash
n=$(cat "$CASE_DIR/calls" 2>/dev/null || echo 0); echo $((n + 1)) >"$CASE_DIR/calls"
if [ "$n" -eq 0 ]; then
  case $FIRST in
    silent) exit 53 ;;
    slow-silent) sleep 0.7; exit 53 ;;
    output) echo "[  FAILED  ] a test"; exit 1 ;;
    stderr) echo "err:module:import_dll" >&2; exit 53 ;;
    success) echo "[  PASSED  ] 1 test"; exit 0 ;;
  esac
fi
echo "[  PASSED  ] 1 test ($*)"
exit 0
FAKE
chmod +x "$dir/bin/wine"
failures=0
# case, expected exit code, expected number of Wine starts, text the output must hold (~: none)
while read -r first rc calls text; do
  case_dir=$dir/$first; mkdir -p "$case_dir"
  output=$(PATH=$dir/bin:$PATH CASE_DIR=$case_dir FIRST=$first "$root/tools/wine-start" prog.exe --arg 2>&1)
  got_rc=$?
  got_calls=$(cat "$case_dir/calls")
  if [ "$text" = "~" ]; then want_output=; else want_output=$text; fi
  if [ "$got_rc" != "$rc" ] || [ "$got_calls" != "$calls" ] || ! grep -qF -- "$want_output" <<<"$output" \
     || { [ -z "$want_output" ] && [ -n "$output" ]; }; then
    echo "FAIL $first: exit $got_rc (want $rc), $got_calls starts (want $calls), output: $output"
    failures=$((failures + 1))
  fi
done <<'CASES'
silent 0 2 starting it once more
slow-silent 53 1 ~
output 1 1 [  FAILED  ] a test
stderr 53 1 err:module:import_dll
success 0 1 [  PASSED  ] 1 test
CASES
# The second start gets the same arguments.
mkdir "$dir/args"
PATH=$dir/bin:$PATH CASE_DIR=$dir/args FIRST=silent "$root/tools/wine-start" prog.exe --arg 2>/dev/null \
  | grep -qF '(prog.exe --arg)' || { echo "FAIL: the second start lost its arguments"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "wine-start: every case as expected"
exit "$failures"
