#!/bin/sh
# The generator and the window benchmarks still work: a small shop, one round of each mode.
#   smoke.sh MAKE_SHOP_DATA BENCH_WINDOWS_BENCH
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$1" "$dir/shop.key" --scale 0.01
"$2" "$dir/shop.key" --repeat 1
"$2" "$dir/shop.key" --memory
"$2" "$dir/shop.key" --dump "$dir/dump.txt"
grep -q '^== sale kept yes$' "$dir/dump.txt"
grep -q '^== stock  0 0 0 0$' "$dir/dump.txt"
