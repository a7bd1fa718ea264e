#!/bin/sh
# A material-list run (tests' mlrun: merge by part number, lookup in five
# parts files, sort, paged list) against the coreutils pipeline that does
# the same merge and lookup (cut | sort | uniq -c, join against the key and
# description of every parts file, sort), on generated data, both measured
# in this run, and against wc -l over the same input and parts files (the
# cost of reading every byte once). Then the same with everything doubled,
# and the run against wc -l with everything doubled again. Prints the
# times (medians of rounds of the two sides by turns), the median of the
# rounds' ratios, the instruction counts of both sides beside them
# (callgrind, when valgrind is there), the growth per doubling by time and
# by instructions, and the peak memory of the run; fails only when
# something cannot run, never on a ratio.
#
#   sh bench/matlst_vs_coreutils.sh [BUILD_DIR]
# BUILD_DIR holds tests/mlrun (default build/release). TORVIK_BENCH_REPEAT
# (default 7): rounds of each pair. With 1 (as CI runs it), instructions
# are counted at scale 1 only. TORVIK_BENCH_COUNT=0: no counting.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
mlrun=$build/tests/mlrun
repeat=${TORVIK_BENCH_REPEAT:-7}
[ -x "$mlrun" ] || { echo "matlst_vs_coreutils: no $mlrun" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PIPE_TAB=$(printf '\t')
export PIPE_TAB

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

# The pipeline on the files in $PIPE_DIR, as one script, so that it can be
# counted as sh -c.
pipeline='
for f in 0 1 2 3 4; do
    tail -n +19 "$PIPE_DIR/p${f}_pf" | paste -d "$PIPE_TAB" - - - - - - | cut -f 1,2
done | sort -t "$PIPE_TAB" -k 1,1 -s -u >"$PIPE_DIR/keys"
cat "$PIPE_DIR"/in*_m | cut -d ";" -f 1 | sort | uniq -c |
    sed "s/^ *\([0-9]*\) \(.*\)$/\2$PIPE_TAB\1/" >"$PIPE_DIR/counts"
join -t "$PIPE_TAB" -a 1 -e "NOT FOUND" -o 1.1,1.2,2.2 "$PIPE_DIR/counts" "$PIPE_DIR/keys" |
    sort >"$PIPE_DIR/pipe.out"
'
run_pipeline() {
    PIPE_DIR=$work/$1
    export PIPE_DIR
    eval "$pipeline"
}

run_wc() {
    dir=$work/$1
    wc -l "$dir"/in*_m "$dir"/p*_pf >/dev/null
}

# counted SCALE: whether instructions are counted at this scale.
counted() { [ "$repeat" -gt 1 ] || [ "$1" -eq 1 ]; }

# Instruction counts of the three sides at scale $1 into ml_count,
# wc_count and pipe_count (empty when not counted).
count_sides() {
    ml_count=""
    wc_count=""
    pipe_count=""
    counted "$1" || return 0
    wrapper=instructions
    ml_count=$(run_mlrun "$1")
    wrapper=""
    wc_count=$(instructions wc -l "$work/$1"/in*_m "$work/$1"/p*_pf)
    if [ "${2:-}" = pipeline ]; then
        PIPE_DIR=$work/$1
        export PIPE_DIR
        pipe_count=$(instructions sh -c "$pipeline")
    fi
}

# instructions_text A B: "instructions A against B, ratio R".
instructions_text() {
    if [ -z "$1" ] && [ -z "$2" ]; then
        echo "instructions not counted"
        return
    fi
    echo "instructions $(millions "$1") against $(millions "$2"), ratio $(count_ratio "$1" "$2")"
}

# measure SCALE [pipeline]: the run against wc -l, and against the
# pipeline when asked. The run's instruction count stays in ml_count_SCALE.
measure() {
    make_data "$1"
    run_mlrun "$1" || { echo "matlst_vs_coreutils: mlrun failed" >&2; exit 1; }
    count_sides "$1" "${2:-}"
    eval "ml_count_$1=\$ml_count"
    echo "scale $1: $((50000 * $1)) lines in 20 files, 5 x $((20000 * $1)) records"
    if [ "${2:-}" = pipeline ]; then
        paired_runs "$work/pipe_$1" run_mlrun run_pipeline "$1"
        set -- "$1" $(paired_medians "$work/pipe_$1")
        entries=$(wc -l <"$work/$1/pipe.out")
        missing=$(grep -c 'NOT FOUND' "$work/$1/pipe.out" || true)
        echo "  $entries entries ($missing in no file): mlrun $(seconds "$2") s," \
            "coreutils pipeline $(seconds "$3") s, ratio $(ratio "$4" 1) (goal: at most 0.25);" \
            "$(instructions_text "$ml_count" "$pipe_count")"
    fi
    paired_runs "$work/wc_$1" run_mlrun run_wc "$1"
    set -- "$1" $(paired_medians "$work/wc_$1")
    goal="at most 5.00"
    [ "$1" -eq 1 ] || goal="at most 5.00 at scale 1; here the growth counts"
    echo "  mlrun $(seconds "$2") s, wc -l of the same files $(seconds "$3") s," \
        "ratio $(ratio "$4" 1) (goal: $goal); $(instructions_text "$ml_count" "$wc_count")"
}

# growth SMALL LARGE: the run on the data of scale LARGE against the one
# of scale SMALL, the two by turns, so that a change in the machine's load
# between the measures does not enter the ratio; and by instructions.
run_small() { run_mlrun "$small"; }
run_large() { run_mlrun "$large"; }
growth() {
    small=$1
    large=$2
    paired_runs "$work/growth_$large" run_large run_small
    set -- $(paired_medians "$work/growth_$large")
    eval "small_count=\$ml_count_$small large_count=\$ml_count_$large"
    echo "  scale $large against scale $small, by turns: $(seconds "$1") s against $(seconds "$2") s," \
        "ratio $(ratio "$3" 1) (goal: at most 2.10); by instructions $(count_ratio "$large_count" "$small_count")" \
        "(goal: at most 2.10)"
}

echo "load: $(uptime | sed 's/.*load/load/')"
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
