#!/bin/bash
# Builds the installation medium from the project's own outputs:
#   tools/install/make-medium.sh BUILD-FOLDER MEDIUM-FOLDER
# setup.exe, setup.ini, setup.bmp (drawn from its pixel map), kest.bin (the readable description
# kest.txt with every byte inverted), License.txt, the product's Tarnwick.ini and the cabinet
# Tarnwick.cab holding Tarnwick.exe. Text files get the CR LF line ends that setup reads.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
src=$here/medium

for f in "$build/bin/setup.exe" "$build/bin/Tarnwick.exe"; do
  [ -f "$f" ] || { echo "make-medium: $f is not built" >&2; exit 1; }
done
command -v gcab >/dev/null || { echo "make-medium: gcab is not installed" >&2; exit 1; }

crlf() { sed 's/\r$//; s/$/\r/' "$1"; }

rm -f "$out"/*
cp "$build/bin/setup.exe" "$out/setup.exe"
crlf "$src/setup.ini" >"$out/setup.ini"
crlf "$src/License.txt" >"$out/License.txt"
crlf "$src/Tarnwick.ini" >"$out/Tarnwick.ini"
python3 "$here/../pixmap.py" "$src/setup-splash.pxm" "$out/setup.bmp"
crlf "$src/kest.txt" | python3 -c 'import sys; sys.stdout.buffer.write(bytes(255 - b for b in sys.stdin.buffer.read()))' \
  >"$out/kest.bin"
gcab -c -n -z "$out/Tarnwick.cab" "$build/bin/Tarnwick.exe"
