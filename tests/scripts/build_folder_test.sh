#!/bin/bash
# A checkout copied together with its build folder builds into its own folder, not into the
# original's; a build folder that is its checkout's own is kept as it is.
set -u
common=$1
work=$(mktemp -d /tmp/tarnwick-buildfolder.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The smallest checkout build_all can build: its common.sh, a toolchain file, one target that
# marks the build folder it ran in.
mkdir -p "$work/original/cmake" "$work/original/tools"
cp "$common" "$work/original/tools/common.sh"
: >"$work/original/cmake/mingw-w64.cmake"
cat >"$work/original/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(buildfolder NONE)
add_custom_target(mark ALL COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/built-here)
CMAKE
build() { (unset TARNWICK_ROOT TARNWICK_BUILD; . "$1/tools/common.sh"; build_all) 2>"$work/notes"; }

build "$work/original" || fail "the original does not build: $(cat "$work/notes")"
[ -f "$work/original/build/built-here" ] || fail "the original was not built in its build folder"
cp -a "$work/original" "$work/copy"
rm -f "$work/original/build/built-here" "$work/copy/build/built-here"

build "$work/copy" || fail "the copy does not build: $(cat "$work/notes")"
[ ! -f "$work/original/build/built-here" ] || fail "the copy built into the original's build folder"
[ -f "$work/copy/build/built-here" ] || fail "the copy was not built in its own build folder"
grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$work/copy" "$work/copy/build/CMakeCache.txt" \
  || fail "the copy's cache still names $(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$work/copy/build/CMakeCache.txt")"
grep -q "configuring it afresh" "$work/notes" || fail "no note of the fresh configuration: $(cat "$work/notes")"

# Its own folder now: built again without a fresh configuration.
rm -f "$work/copy/build/built-here"
build "$work/copy" || fail "the copy does not build a second time"
[ -f "$work/copy/build/built-here" ] || fail "the second build did not run"
! grep -q "afresh" "$work/notes" || fail "a build folder of its own checkout was configured afresh"
echo "a copied checkout builds in its own folder"
