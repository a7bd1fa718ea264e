#!/bin/sh
# Opening a parts file of 100,000 generated records with its key index (the
# tests' pdxtool: one open, one find, close) against sort of its 100,000
# key lines, both measured in this run; then 1,000 keyed reads in one open
# (pdxtool read FILE - with the keys on standard input, 50 of them absent),
# set against the cost of the open: a ninth of what the same keys ten times
# over cost more than once, so that the machine's noise weighs less. Then
# the open of 200,000 and 400,000 records against the one of half as many
# (growth per doubling). Times are medians of rounds that run both sides by
# turns, each ratio the median of the rounds' ratios; beside them the
# instructions of both sides (callgrind, when valgrind is installed; the
# sort of the larger files is not counted, it would take most of the run).
# Prints the figures; fails only when something cannot run or a read gives
# a wrong answer, never on a ratio. Closing is in bench/pdx_bench.cpp.
#
#   sh bench/pdx_open_vs_sort.sh [BUILD_DIR]
# BUILD_DIR holds tests/pdxtool (default build/release). TORVIK_BENCH_REPEAT
# (default 5): rounds of each pair. TORVIK_BENCH_COUNT=0: no instruction
# counts.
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

# make_files RECORDS: the parts file, its key lines and the key sought.
make_files() {
    awk -f "$here/bench_parts.awk" -v what=parts -v file=0 -v files=1 -v records="$1" >"$work/parts_pf"
    awk -f "$here/bench_parts.awk" -v what=keys -v files=1 -v records="$1" >"$work/keys"
    key=$(sed -n 4242p "$work/keys")
}

make_files $records
# Every 100th key; every 20th of those is replaced by one that no file holds
# (the generated keys have no lower-case letters).
awk 'NR % 100 == 1 { n++; print (n % 20 == 0 ? "absent-" n : $0) }' "$work/keys" >"$work/reads"
for i in 1 2 3 4 5 6 7 8 9 10; do cat "$work/reads"; done >"$work/reads10"

open_file() { "$pdxtool" find "$work/parts_pf" "$key" >/dev/null; }
sort_keys() { sort "$work/keys" >/dev/null; }
# read gives status 10 when a key is missing, as 50 of the 1,000 are.
read_keys() { "$pdxtool" read "$work/parts_pf" - <"$1" >"$work/read.out" || [ $? -eq 10 ]; }
read_1000() { read_keys "$work/reads"; }
read_10000() { read_keys "$work/reads10"; }

open_file || { echo "pdx_open_vs_sort: pdxtool find failed" >&2; exit 1; }
read_1000 || { echo "pdx_open_vs_sort: pdxtool read - failed" >&2; exit 1; }
# 950 records of 5 values and an empty line, 50 empty lines for the absent.
answered=$(awk 'END { print NR }' "$work/read.out")
[ "$answered" -eq 5750 ] || { echo "pdx_open_vs_sort: read - gave $answered lines, not 5750" >&2; exit 1; }

# pair NAME F G: paired rounds of F and G; median_f, median_g (ns) and
# median_ratio.
pair() {
    : >"$work/$1.pairs"
    paired_runs "$work/$1.pairs" "$2" "$3"
    set -- $(paired_medians "$work/$1.pairs")
    median_f=${1%.*}
    median_g=${2%.*}
    median_ratio=$(awk -v r="$3" 'BEGIN { printf "%.2f", r }')
}

pair open open_file sort_keys
opened=$median_f
open_count=$(instructions "$pdxtool" find "$work/parts_pf" "$key")
sort_count=$(instructions sort "$work/keys")
echo "parts file of $records records ($(wc -c <"$work/parts_pf") bytes):" \
    "open with index $(seconds "$opened") s, sort of its key lines $(seconds "$median_g") s," \
    "ratio $median_ratio (goal: at most 0.35);" \
    "instructions $(millions "$open_count") against $(millions "$sort_count"), ratio $(count_ratio "$open_count" "$sort_count")"

pair reads read_10000 read_1000
# A difference within the noise of the machine shows as 0.
reads=$(awk -v a="$median_f" -v b="$median_g" 'BEGIN { print (a > b ? (a - b) / 9 : 0) }')
count_10000=$(instructions sh -c '"$0" read "$1" - <"$2" || [ $? -eq 10 ]' "$pdxtool" "$work/parts_pf" "$work/reads10")
count_1000=$(instructions sh -c '"$0" read "$1" - <"$2" || [ $? -eq 10 ]' "$pdxtool" "$work/parts_pf" "$work/reads")
read_count=""
[ -z "$count_10000" ] || [ -z "$count_1000" ] ||
    read_count=$(awk -v a="$count_10000" -v b="$count_1000" 'BEGIN { printf "%d", (a - b) / 9 }')
echo "1000 keyed reads in one open (50 absent): $(seconds "$reads") s," \
    "ratio to opening $(ratio "$reads" "$opened") (goal: under 0.10);" \
    "instructions $(millions "$read_count") against $(millions "$open_count"), ratio $(count_ratio "$read_count" "$open_count")"

# Growth: each doubling of the records against the size before it, the
# sort of the same key lines beside it.
previous=$opened
previous_count=$open_count
for records in 200000 400000; do
    make_files $records
    open_file || { echo "pdx_open_vs_sort: pdxtool find failed" >&2; exit 1; }
    pair open$records open_file sort_keys
    count=$(instructions "$pdxtool" find "$work/parts_pf" "$key")
    echo "parts file of $records records: open with index $(seconds "$median_f") s," \
        "sort of its key lines $(seconds "$median_g") s, ratio $median_ratio (goal: at most 0.35);" \
        "growth from half as many $(ratio "$median_f" "$previous") (goal: at most 2.10)," \
        "instructions $(millions "$count") against $(millions "$previous_count"), ratio $(count_ratio "$count" "$previous_count")"
    previous=$median_f
    previous_count=$count
done
