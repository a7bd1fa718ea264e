#!/bin/sh
# A material-list run (tests' mlrun: merge by part number, lookup in five
# parts files, sort, paged list) against the coreutils pipeline that does
# the same merge and lookup (cut | sort | uniq -c, join against the key and
# description of every parts file, sort), on generated data, both measured
# in this run, and against wc -l over the same input and parts files (the
# cost of reading every byte once). Then the same with everything doubled,
# and the run against wc -l with everything doubled again. Prints the
# times, the ratios, the growth per doubling (the runs on the two sizes
# timed by turns) and the peak memory of the run; fails only when
# something cannot run, never on a ratio.
#
#   sh bench/matlst_vs_coreutils.sh [BUILD_DIR]
# BUILD_DIR holds tests/mlrun (default build/release). TORVIK_BENCH_REPEAT
# (default 5): runs of each side, taken by turns; the fastest counts.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
mlrun=$build/tests/mlrun
repeat=${TORVIK_BENCH_REPEAT:-5}
[ -x "$mlrun" ] || { echo "matlst_vs_coreutils: no $mlrun" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tab=$(printf '\t')

. "$here/bench_lib.sh"

gen() { awk -f "$here/bench_parts.awk" "$@"; }

# Data of scale S in $work/S: 50,000 x S input lines in 20 files over
# 5,423 x S part numbers (266 x S in no file), 5 parts files of 20,000 x S.
make_data() {
    dir=$work/$1
    mkdir "$dir"
    records=$((20000 * $1))
    for f in 0 1 2 3 4; do
        gen -v what=parts -v file=$f -v files=5 -v records=$records >"$dir/p${f}_pf"
    done
    i=0
    while [ $i -lt 20 ]; do
        gen -v what=inputs -v file=$i -v lines=$((2500 * $1)) -v parts=$((5423 * $1)) \
            -v missing=$((266 * $1)) -v files=5 -v records=$records >"$dir/in${i}_m"
        i=$((i + 1))
    done
    cat >"$dir/messages" <<'EOF'
YES^D^YES
NO^D^NO
FORWARD^D^FORWARD
BACKWARD^D^BACKWARD
LMDC^D^;
LCCS^D^TP1
DEFREFDES^D^-
DELIM1^D^,
DELIM2^D^/
DELIM3^D^-
REF^D^REF
DRAWID1^D^DRAWING
DRAWID2^D^DWG
NFM^D^NOT FOUND
BENCHFORMAT^D^Q2
K1
U L1
S L1
L1('Part No',24)
L0('Qty',5)
P2('Description',40)
EOF
}

# mlrun on the data of scale $1, behind the command words in $wrapper.
wrapper=""
run_mlrun() {
    dir=$work/$1
    set -- -m "$dir/messages" -f BENCHFORMAT -l 60 -o "$dir/ml.out"
    for f in 0 1 2 3 4; do set -- "$@" -p "$dir/p${f}_pf"; done
    i=0
    while [ $i -lt 20 ]; do set -- "$@" "$dir/in${i}_m"; i=$((i + 1)); done
    # shellcheck disable=SC2086
    $wrapper "$mlrun" "$@" 2>/dev/null
}

run_pipeline() {
    dir=$work/$1
    for f in 0 1 2 3 4; do
        tail -n +19 "$dir/p${f}_pf" | paste -d "$tab" - - - - - - | cut -f 1,2
    done | sort -t "$tab" -k 1,1 -s -u >"$dir/keys"
    cat "$dir"/in*_m | cut -d ';' -f 1 | sort | uniq -c | sed 's/^ *\([0-9]*\) \(.*\)$/\2\t\1/' >"$dir/counts"
    join -t "$tab" -a 1 -e 'NOT FOUND' -o 1.1,1.2,2.2 "$dir/counts" "$dir/keys" | sort >"$dir/pipe.out"
}

run_wc() {
    dir=$work/$1
    wc -l "$dir"/in*_m "$dir"/p*_pf >/dev/null
}

# measure SCALE [pipeline]: the run against wc -l, and against the
# pipeline when asked.
measure() {
    make_data "$1"
    run_mlrun "$1" || { echo "matlst_vs_coreutils: mlrun failed" >&2; exit 1; }
    fastest_pair run_mlrun run_wc "$1"
    ml=$first_ns
    counted=$second_ns
    echo "scale $1: $((50000 * $1)) lines in 20 files, 5 x $((20000 * $1)) records"
    if [ "${2:-}" = pipeline ]; then
        fastest_pair run_mlrun run_pipeline "$1"
        [ "$first_ns" -ge "$ml" ] || ml=$first_ns
        entries=$(wc -l <"$work/$1/pipe.out")
        missing=$(grep -c 'NOT FOUND' "$work/$1/pipe.out" || true)
        echo "  $entries entries ($missing in no file): mlrun $(seconds "$ml") s," \
            "coreutils pipeline $(seconds "$second_ns") s, ratio $(ratio "$ml" "$second_ns") (goal: at most 0.50)"
    fi
    goal="at most 6.00"
    [ "$1" -eq 1 ] || goal="at most 6.00 at scale 1; here the growth counts"
    echo "  mlrun $(seconds "$ml") s, wc -l of the same files $(seconds "$counted") s," \
        "ratio $(ratio "$ml" "$counted") (goal: $goal)"
}

# growth SMALL LARGE: the run on the data of scale LARGE against the one
# of scale SMALL, the two by turns, so that a change in the machine's load
# between the measures does not enter the ratio.
run_small() { run_mlrun "$small"; }
run_large() { run_mlrun "$large"; }
growth() {
    small=$1
    large=$2
    fastest_pair run_small run_large
    echo "  scale $large against scale $small, by turns: $(seconds "$second_ns") s against $(seconds "$first_ns") s," \
        "ratio $(ratio "$second_ns" "$first_ns") (goal: at most 2.10)"
}

measure 1 pipeline
measure 2 pipeline
growth 1 2
measure 4
growth 2 4

if /usr/bin/time -f %M true >/dev/null 2>&1; then
    wrapper="/usr/bin/time -f %M -o $work/peak"
    run_mlrun 1
    peak_kib=$(tail -n 1 "$work/peak")
    files_kib=$(cat "$work"/1/*_pf "$work"/1/in*_m | wc -c | awk '{ printf "%d", $1 / 1024 }')
    echo "scale 1: peak memory of mlrun ${peak_kib} KiB for ${files_kib} KiB of input and parts files," \
        "ratio $(ratio "$peak_kib" "$files_kib") (goal: under 4)"
else
    echo "scale 1: peak memory not measured (no GNU time)"
fi
