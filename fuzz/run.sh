#!/bin/bash
# Builds the fuzz targets natively with clang and runs each for a bounded time on its seeds.
#   fuzz/run.sh [SECONDS-PER-TARGET [KIND...]]   (default 60 and every kind; ctest runs 5-second
#   passes). Kinds: ini kest bmp (setup's parsers), path rom archive (the object store's rules).
# Needs clang and libclang-rt-14-dev (Debian). Corpora and findings stay in build-fuzz/.
set -euo pipefail
seconds=${1:-60}
shift || true
kinds=${*:-ini kest bmp path rom archive}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}

# Under ctest a machine without the fuzzing tool chain skips the pass (exit 77) instead of failing.
if ! command -v clang++ >/dev/null || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer,address - -o /dev/null 2>/dev/null; then
  echo "fuzz: clang++ with libFuzzer is not installed (Debian: clang libclang-rt-14-dev)" >&2
  [ -n "${FUZZ_SKIP_MISSING:-}" ] && exit 77
  exit 1
fi

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# Seed corpora: the text seeds as they are (CR LF line ends), the pictures drawn from pixel maps.
for kind in ini kest bmp path rom archive; do
  mkdir -p "$build/corpus/$kind" "$build/seeds/$kind" "$build/findings/$kind"
done
for f in "$here"/seeds/ini/*.txt; do
  # first two bytes: key index and buffer size
  { printf '\x02\xff'; sed 's/\r$//; s/$/\r/' "$f"; } >"$build/seeds/ini/$(basename "$f")"
done
for f in "$here"/seeds/kest/*.txt; do sed 's/\r$//; s/$/\r/' "$f" >"$build/seeds/kest/$(basename "$f")"; done
for f in "$here"/seeds/bmp/*.pxm; do python3 "$root/tools/pixmap.py" "$f" "$build/seeds/bmp/$(basename "$f" .pxm).bmp"; done
# Paths: a byte allowing wildcards, then the first line in UTF-16; archive lists: a byte for the
# point where a second reader starts, then the list; ROM lists as they are.
for f in "$here"/seeds/path/*.txt; do
  python3 -c 'import sys; t=open(sys.argv[1],encoding="utf-8").readline().rstrip("\n"); sys.stdout.buffer.write(b"\x01"+t.encode("utf-16-le"))' \
    "$f" >"$build/seeds/path/$(basename "$f")"
done
for f in "$here"/seeds/archive/*.txt; do { printf '\x80'; cat "$f"; } >"$build/seeds/archive/$(basename "$f")"; done
for f in "$here"/seeds/rom/*.txt; do cp "$f" "$build/seeds/rom/"; done

status=0
for kind in $kinds; do
  target=fuzz_$kind
  case $kind in path) target=fuzz_store_path ;; rom) target=fuzz_rom_list ;; archive) target=fuzz_archive_list ;; esac
  log="$build/$target.log"
  if "$build/$target" "$build/corpus/$kind" "$build/seeds/$kind" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/findings/$kind/" -max_len=8192 >"$log" 2>&1; then
    result=clean
  else
    result="FINDING (see $log and $build/findings/$kind)"; status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  echo "$target: $runs inputs in ${seconds}s, $cov, $result"
done
exit $status
