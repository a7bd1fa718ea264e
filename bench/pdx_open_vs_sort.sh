#!/bin/sh
# Opening a parts file of 100,000 generated records with its key index (the
# tests' pdxtool: one open, one find, close) against sort of its 100,000
# key lines, both measured in this run. Prints both times and the ratio;
# fails only when something cannot run, never on the ratio. Closing and the
# growth from 50,000 to 400,000 records are in bench/pdx_bench.cpp.
#
#   sh bench/pdx_open_vs_sort.sh [BUILD_DIR]
# BUILD_DIR holds tests/pdxtool (default build/release). TORVIK_BENCH_REPEAT
# (default 5): runs of each side, the fastest counts.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
pdxtool=$build/tests/pdxtool
repeat=${TORVIK_BENCH_REPEAT:-5}
records=100000
[ -x "$pdxtool" ] || { echo "pdx_open_vs_sort: no $pdxtool" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$here/bench_lib.sh"

awk -f "$here/bench_parts.awk" -v what=parts -v file=0 -v files=1 -v records=$records >"$work/parts_pf"
awk -f "$here/bench_parts.awk" -v what=keys -v files=1 -v records=$records >"$work/keys"
key=$(sed -n 4242p "$work/keys")

open_file() { "$pdxtool" find "$work/parts_pf" "$key" >/dev/null; }
sort_keys() { sort "$work/keys" >/dev/null; }

open_file || { echo "pdx_open_vs_sort: pdxtool find failed" >&2; exit 1; }

opened=$(fastest open_file)
sorted=$(fastest sort_keys)
echo "parts file of $records records ($(wc -c <"$work/parts_pf") bytes):" \
    "open with index $(seconds "$opened") s, sort of its key lines $(seconds "$sorted") s," \
    "ratio $(ratio "$opened" "$sorted") (goal: at most 1.00)"
