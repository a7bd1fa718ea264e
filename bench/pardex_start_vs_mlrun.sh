#!/bin/sh
# The material lister's START in pardex under a private Xvfb against the
# same run from the tests' mlrun: 50,000 input lines in 20 files, looked up
# in 5 parts files of 20,000 records, paged by 60 lines. pardex is driven
# as a user drives it (the inputs and format typed, every parts file
# chosen), then START is pressed with the pointer already on it; its time
# runs from the press to the "READYWAIT" line that follows the run in the
# report file, so it holds the button's flash, the checks, the report and
# the replacement of the list under its lock (synced temporary file,
# rename, synced directory). mlrun replaces its list the same way (-r).
# The two sides run by turns, one START and one mlrun, so that both meet
# the same load; both lists must be equal. Prints the medians of the times
# and of the paired ratios with and without the flash (goal: at most 1.10
# without); fails only when something cannot run.
#
#   sh bench/pardex_start_vs_mlrun.sh [BUILD_DIR]
# BUILD_DIR holds programs/pardex/pardex, tests/mlrun, tests/settle and
# bench/startclock (default build/release). TORVIK_BENCH_REPEAT (default
# 7): the pairs measured, after one pair that is not.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=$(cd "${1:-build/release}" && pwd) || exit 1
pardex=$build/programs/pardex/pardex
mlrun=$build/tests/mlrun
settle=$build/tests/settle
clock=$build/bench/startclock
repeat=${TORVIK_BENCH_REPEAT:-7}
for program in "$pardex" "$mlrun" "$settle" "$clock"; do
    [ -x "$program" ] || { echo "pardex_start_vs_mlrun: no $program" >&2; exit 1; }
done
die() {
    echo "pardex_start_vs_mlrun: $*" >&2
    exit 1
}

. "$here/bench_lib.sh"
bench_x_setup pardex_start_vs_mlrun

# The data of matlst_vs_coreutils.sh at scale 1: parts files in a directory
# of the search table, input files in pardex's working directory.
gen() { awk -f "$here/bench_parts.awk" "$@"; }
mkdir "$work/parts" "$work/run"
for f in 0 1 2 3 4; do
    gen -v what=parts -v file=$f -v files=5 -v records=20000 >"$work/parts/p${f}_pf"
done
i=0
inputs=""
while [ $i -lt 20 ]; do
    gen -v what=inputs -v file=$i -v lines=2500 -v parts=5423 -v missing=266 -v files=5 -v records=20000 \
        >"$work/run/in${i}_m"
    inputs="$inputs${inputs:+, }in$i"
    i=$((i + 1))
done
printf '%s/\n' "$work/parts" >"$work/table_vs"
{
    cat "$source_dir/sample/msg/pardex_ms"
    printf '%s\n' "FORMATBENCH^D^Q2" "K1" "U L1" "S L1" "L1('Part No',24)" "L0('Qty',5)" \
        "P2('Description',40)"
} >"$work/pardex_ms"
ready=$(sed -n 's/^READYWAIT^D^//p' "$work/pardex_ms")

# One mlrun into a list that does not exist yet; in ns.
mlrun_once() {
    rm -f "$work/mlrun.out"
    set -- -m "$work/pardex_ms" -f FORMATBENCH -l 60 -o "$work/mlrun.out" -r
    for f in 0 1 2 3 4; do set -- "$@" -p "$work/parts/p${f}_pf"; done
    i=0
    while [ $i -lt 20 ]; do set -- "$@" "$work/run/in${i}_m"; i=$((i + 1)); done
    "$clock" run "$mlrun" "$@" 2>"$work/mlrun.err" || die "mlrun failed: $(cat "$work/mlrun.err")"
}

# ---- pardex under Xvfb ----
# Until pardex has handled the input sent so far and drawn what follows.
settled() {
    "$settle" 30 "$pardex_pid" "$xvfb_pid" || die "pardex did not settle: $(cat "$work/pardex.out")"
}
until_shown() {
    tries=0
    until [ -n "$(visible_named "$1")" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || die "\"$1\" never shown"
        kill -0 "$pardex_pid" 2>/dev/null || die "pardex ended: $(cat "$work/pardex.out")"
        sleep 0.05
    done
}
click() {
    until_shown "$1"
    xdotool mousemove --window "$(visible_named "$1")" 5 5 click 1
    settled
}
# type_after CAPTION DX DY TEXT: types into the field at that offset from
# the caption's top left corner (right of it or under it), then Return.
type_after() {
    xdotool mousemove --window "$(visible_named "$1")" "$2" "$3" click 1
    settled
    xdotool type --delay 5 -- "$4"
    xdotool key Return
    settled
}

(cd "$work/run" && exec "$pardex" -ms "$work/pardex_ms" -V "$work/table_vs" -OM "$work/pardex.out.list" \
    -l "$work/report") >"$work/pardex.out" 2>&1 &
pardex_pid=$!
click " Material Lister "
until_shown "Matlist Output"
type_after "Matlist Input Files" 200 8 "$inputs"
type_after "Format Specification" 20 28 "bench"
click " Select from Search Table "
click "All"
click "Exit"

# One START into a list that does not exist yet (no question), until the
# report file ends in the "READYWAIT" line; in ns. The report is emptied
# first, so that the line of the run before cannot end the wait. The
# pointer rests on the button before the clock starts, so that only the
# press is timed.
start_once() {
    rm -f "$work/pardex.out.list"
    : >"$work/report"
    xdotool mousemove --window "$start_button" 5 5
    settled
    "$clock" press "$work/report" "$ready" 2>"$work/clock.err" ||
        die "START did not end: $(cat "$work/clock.err") $(cat "$work/pardex.out")"
}
until_shown " START "
start_button=$(visible_named " START ")
start_once >/dev/null
mlrun_once >/dev/null
# The lists, but for the clock in their page headers.
unclocked() {
    sed -e 's#[0-9][0-9]/[0-9][0-9]/[0-9][0-9]#DATE#' -e 's#[0-9][0-9]:[0-9][0-9]:[0-9][0-9]#TIME#' "$1"
}
unclocked "$work/mlrun.out" >"$work/mlrun.cmp"
unclocked "$work/pardex.out.list" >"$work/pardex.cmp"
cmp -s "$work/mlrun.cmp" "$work/pardex.cmp" || die "pardex's list differs from mlrun's"
grep -q "M1730\|M1740\|cannot be opened\|could not be written" "$work/report" && die "the run failed: $(cat "$work/report")"

# Pairs "START_NS MLRUN_NS", one START and one mlrun by turns.
n=0
while [ "$n" -lt "$repeat" ]; do
    started=$(start_once)
    ran=$(mlrun_once)
    echo "$started $ran" >>"$work/pairs"
    n=$((n + 1))
done
# The button's flash is a fixed 0.1 s before START's callback runs; the
# goal holds for what follows it, the synced replacement of the list
# included.
flash=100000000
awk -v f=$flash '{ print $1 - f, $2 }' "$work/pairs" >"$work/unflashed"
read -r pardex_ns mlrun_ns with_flash <<EOF
$(paired_medians "$work/pairs")
EOF
read -r unflashed_ns _ after_flash <<EOF
$(paired_medians "$work/unflashed")
EOF
echo "START on 50000 lines in 20 files, 5 x 20000 records; medians of $repeat pairs run by turns:"
echo "  pardex $(seconds "$pardex_ns") s, mlrun -r $(seconds "$mlrun_ns") s, ratio $(ratio "$with_flash" 1)"
echo "  after the 0.1 s flash of the START button: pardex $(seconds "$unflashed_ns") s," \
    "ratio $(ratio "$after_flash" 1) (goal: at most 1.10)"
