#!/bin/sh
# The material lister's START in pardex under a private Xvfb against the
# same run from the tests' mlrun: 50,000 input lines in 20 files, looked up
# in 5 parts files of 20,000 records, paged by 60 lines. pardex is driven
# as a user drives it (the inputs and format typed, every parts file
# chosen), then START is pressed with the pointer already on it; its time
# runs from the press to the "READYWAIT" line that follows the run in the
# report file, so it holds the button's flash, the checks, the report and
# the replacement of the list. Both lists must be equal. Prints the times
# and the ratios with and without the flash (goal: at most 1.2 without);
# fails only when something cannot run.
#
#   sh bench/pardex_start_vs_mlrun.sh [BUILD_DIR]
# BUILD_DIR holds programs/pardex/pardex and tests/mlrun (default
# build/release). TORVIK_BENCH_REPEAT (default 3): runs of each side, the
# fastest counts.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=$(cd "${1:-build/release}" && pwd) || exit 1
pardex=$build/programs/pardex/pardex
mlrun=$build/tests/mlrun
repeat=${TORVIK_BENCH_REPEAT:-3}
for program in "$pardex" "$mlrun"; do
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

run_mlrun() {
    set -- -m "$work/pardex_ms" -f FORMATBENCH -l 60 -o "$work/mlrun.out"
    for f in 0 1 2 3 4; do set -- "$@" -p "$work/parts/p${f}_pf"; done
    i=0
    while [ $i -lt 20 ]; do set -- "$@" "$work/run/in${i}_m"; i=$((i + 1)); done
    "$mlrun" "$@" 2>/dev/null
}

# ---- pardex under Xvfb ----
until_shown() {
    tries=0
    until [ -n "$(visible_named "$1")" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || die "\"$1\" never shown"
        kill -0 "$pardex_pid" 2>/dev/null || die "pardex ended: $(cat "$work/pardex.out")"
        sleep 0.1
    done
}
click() {
    until_shown "$1"
    xdotool mousemove --window "$(visible_named "$1")" 5 5 click 1
    sleep 0.2
}
# type_after CAPTION DX DY TEXT: types into the field at that offset from
# the caption's top left corner (right of it or under it), then Return.
type_after() {
    xdotool mousemove --window "$(visible_named "$1")" "$2" "$3" click 1
    sleep 0.2
    xdotool type --delay 5 -- "$4"
    xdotool key Return
    sleep 0.3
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
# report file ends in the "READYWAIT" line; in ns.
# The pointer rests on the button before the clock starts, so that only
# the press is timed.
start_once() {
    rm -f "$work/pardex.out.list"
    xdotool mousemove --window "$start_button" 5 5
    sleep 0.1
    begin=$(now_ns)
    xdotool click 1
    until [ "$(tail -n 1 "$work/report" 2>/dev/null)" = "$ready" ]; do
        kill -0 "$pardex_pid" 2>/dev/null || die "pardex ended: $(cat "$work/pardex.out")"
        sleep 0.005
    done
    echo $(($(now_ns) - begin))
}
run_mlrun || die "mlrun failed"
until_shown " START "
start_button=$(visible_named " START ")
first=$(start_once)
# The lists, but for the clock in their page headers.
unclocked() {
    sed -e 's#[0-9][0-9]/[0-9][0-9]/[0-9][0-9]#DATE#' -e 's#[0-9][0-9]:[0-9][0-9]:[0-9][0-9]#TIME#' "$1"
}
unclocked "$work/mlrun.out" >"$work/mlrun.cmp"
unclocked "$work/pardex.out.list" >"$work/pardex.cmp"
cmp -s "$work/mlrun.cmp" "$work/pardex.cmp" || die "pardex's list differs from mlrun's"
grep -q "M1730\|M1740\|cannot be opened\|could not be written" "$work/report" && die "the run failed: $(cat "$work/report")"

ml=$(fastest run_mlrun)
best=$first
n=1
while [ "$n" -lt "$repeat" ]; do
    took=$(start_once)
    [ "$took" -lt "$best" ] && best=$took
    n=$((n + 1))
done
echo "START on 50000 lines in 20 files, 5 x 20000 records: pardex $(seconds "$best") s," \
    "mlrun $(seconds "$ml") s, ratio $(ratio "$best" "$ml")"
# The button's flash is a fixed 0.1 s before START's callback runs; the
# goal holds for what follows it, the synced replacement of the list
# included.
unflashed=$((best - 100000000))
echo "  after the 0.1 s flash of the START button: pardex $(seconds "$unflashed") s," \
    "ratio $(ratio "$unflashed" "$ml") (goal: at most 1.20)"
