#!/bin/sh
# The start of each program against xlogo's under a private Xvfb: the time
# from exec to the server's MapNotify of the program's main window (clocked
# by bench/tools/mapwait), for pardex, docview and lnchx started from the
# installed sample root as a user starts them, each paired with a start of
# xlogo in the same round, the two by turns (which goes first alternates).
# Each program is ended right after its window maps. Prints per program the
# median times and the median of the paired ratios (goal: at most 1.20);
# fails only when a side cannot run.
#
# What counts: every program maps its main window right after opening it,
# before its start-up text and the text's fixed 2 s wait, so the wait is
# never in the time. The map request reaches the server with the next
# request that waits for an answer, at the latest with the flush before the
# wait. docview loads its message and help files before it opens the window,
# so they count; its books are loaded under the start-up text and do not.
#
#   sh bench/startup_vs_xlogo.sh [BUILD_DIR]
# BUILD_DIR holds the release build with bench/mapwait (default
# build/release); its install tree is the sample root. TORVIK_BENCH_REPEAT
# (default 11): rounds; one untimed round of each side comes first.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build/release}" && pwd) || exit 1
mapwait=$build/bench/mapwait
repeat=${TORVIK_BENCH_REPEAT:-11}
die() {
    echo "startup_vs_xlogo: $*" >&2
    exit 1
}
[ -x "$mapwait" ] || die "no $mapwait"

. "$here/bench_lib.sh"
bench_x_setup startup_vs_xlogo xlogo cmake

root=$work/root
cmake --install "$build" --prefix "$root" >/dev/null || die "cannot install the sample root"
for program in pardex docview lnchx; do
    [ -x "$root/bin/$program" ] || die "no $root/bin/$program"
done

# The window names' beginnings.
title_of() {
    case $1 in
        pardex) echo "TORVIK - Material Lister" ;;
        docview) echo "TORVIK - Help Browser" ;;
        lnchx) echo "TORVIK Application Manager" ;;
        xlogo) echo "xlogo" ;;
    esac
}
# started NAME: ns from exec to NAME's window mapped, from the root.
started() {
    if [ "$1" = xlogo ]; then
        command=xlogo
    else
        command=$root/bin/$1
    fi
    (cd "$root" && "$mapwait" 20 "$(title_of "$1")" "$command" 2>"$work/mapwait.err") ||
        die "$1 did not start: $(cat "$work/mapwait.err")"
}

for program in pardex docview lnchx; do
    started "$program" >/dev/null
    started xlogo >/dev/null
done

# Rows "PROGRAM PROGRAM_NS XLOGO_NS" in $work/rows.
: >"$work/rows"
round=0
while [ "$round" -lt "$repeat" ]; do
    for program in pardex docview lnchx; do
        if [ $((round % 2)) -eq 0 ]; then
            own=$(started "$program")
            other=$(started xlogo)
        else
            other=$(started xlogo)
            own=$(started "$program")
        fi
        echo "$program $own $other" >>"$work/rows"
    done
    round=$((round + 1))
done

echo "start-up from exec to the main window mapped, by turns with xlogo (rounds: $repeat):"
for program in pardex docview lnchx; do
    awk -v program="$program" '$1 == program { print $2, $3 }' "$work/rows" >"$work/pairs"
    read -r own other ratio_median <<EOF
$(paired_medians "$work/pairs")
EOF
    echo "  $program $(milliseconds "$own") ms, xlogo $(milliseconds "$other") ms (medians)," \
        "median ratio $(ratio "$ratio_median" 1) (goal: at most 1.20)"
done
