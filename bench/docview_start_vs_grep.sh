#!/bin/sh
# docview's start as a user waits for it, against grep on the same book:
# the real program (the test driver tests/tools/docviewdrv, which is
# docview's start-up and loop) started with -H1 on a generated book of
# 3,000 topics (about 20 MB, bench/tools/dvsearch.cpp), under a private
# Xvfb, from its exec to its loop running (the driver's "ready"), less the
# 2 seconds that its start-up text stands whatever the start does
# meanwhile; against grep -c '' over the book. The driver's "slept NS" (the
# part of those 2 seconds spent waiting, the rest having gone to the books
# and the windows) is shown beside.
# Both by turns in every round; each round's ratio docview / grep is one
# pair, and the median of these pairs is the figure (goal: at most 5).
# Fails only when a side cannot run, never on a ratio.
#
#   sh bench/docview_start_vs_grep.sh [BUILD_DIR]
# BUILD_DIR holds tests/docviewdrv and bench/dvsearch (default
# build/release). TORVIK_BENCH_REPEAT (default 7): rounds.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
driver=$build/tests/docviewdrv
generator=$build/bench/dvsearch
repeat=${TORVIK_BENCH_REPEAT:-7}
for file in "$driver" "$generator"; do
    [ -x "$file" ] || { echo "docview_start_vs_grep: no $file" >&2; exit 1; }
done
command -v grep >/dev/null || { echo "docview_start_vs_grep: no grep" >&2; exit 1; }

. "$here/bench_lib.sh"

# The private Xvfb, the work directory and their cleanup; docview_pid is
# ended there too when a round stops halfway.
bench_x_setup docview_start_vs_grep
docview_pid=
cleanup() {
    exec 5<&- 2>/dev/null || true
    end_process "$docview_pid"
    bench_x_cleanup
}
trap cleanup EXIT

fail() {
    echo "docview_start_vs_grep: $*" >&2
    if [ -s "$work/docview.err" ]; then
        echo "docview said:" >&2
        tail -n 20 "$work/docview.err" >&2
    fi
    exit 1
}

book=$work/big_he
"$generator" generate "$book" || fail "cannot write the book"
topics=$(grep -c '\^D\^' "$book") || fail "grep cannot run"
# The program's own root, as an installation has it: bin/docview, its
# message and help files in msg/, its log in tmp/.
root=$work/root
mkdir -p "$root/bin" "$root/msg" "$root/tmp"
cp "$driver" "$root/bin/docview"
cp "$here/../sample/msg/docview_ms" "$here/../sample/msg/docview_he" "$root/msg/"
mkfifo "$work/out"
startup_text_ns=2000000000

# start_docview: took is the time from the exec to "ready", less the
# start-up text's 2 seconds; the process is ended after it.
start_docview() {
    slept=
    clock_read
    start=$now
    "$root/bin/docview" -H1 "$book" >"$work/out" 2>"$work/docview.err" 8>&- 9<&- &
    docview_pid=$!
    exec 5<"$work/out"
    while :; do
        IFS= read -r line <&5 || fail "docview ended before it was ready"
        case $line in
        "slept "*) slept=${line#slept } ;;
        ready) break ;;
        esac
    done
    clock_read
    took=$((now - start))
    exec 5<&-
    end_process "$docview_pid"
    docview_pid=
    [ -n "$slept" ] || fail "docview did not say how long it slept"
    took=$((took - startup_text_ns))
}
# The count goes to a file: with its output on /dev/null, grep stops at the
# first match.
grep_lines() {
    timed grep -c '' "$book" >"$work/grep.out" || fail "grep -c cannot run"
}

echo "book: $(wc -c <"$book") bytes, $topics topics; $repeat rounds, the sides by turns; load: $(uptime | sed 's/.*load/load/')"
printf '%5s %12s %10s %10s %7s\n' round docview_ms slept_ms grep_ms ratio
round=1
# A first start of each side, not counted: the program's pages and the
# book come into the page cache as they are for a user who starts it again.
start_docview
grep_lines
# Pairs "DOCVIEW_NS GREP_NS", the sides by turns.
: >"$work/pairs"
while [ "$round" -le "$repeat" ]; do
    start_docview
    ours=$took
    grep_lines
    theirs=$took
    printf '%5s %12s %10s %10s %7s\n' "$round" "$(milliseconds "$ours")" "$(milliseconds "$slept")" \
        "$(milliseconds "$theirs")" "$(ratio "$ours" "$theirs")"
    echo "$ours $theirs" >>"$work/pairs"
    round=$((round + 1))
done
read -r ours theirs ratio_median <<EOF
$(paired_medians "$work/pairs")
EOF
echo "docview start (exec to ready, less the start-up text's 2 s): median $(milliseconds "$ours") ms;" \
    "grep -c '': median $(milliseconds "$theirs") ms"
echo "median of the paired ratios docview / grep: $(ratio "$ratio_median" 1) (goal: at most 5)"
