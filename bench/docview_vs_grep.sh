#!/bin/sh
# The help browser on a generated book of 3,000 topics (about 20 MB; topic
# lengths from a few lines to 40,000 bytes, as manual pages vary), with its
# windows under a private Xvfb (bench/tools/dvsearch.cpp), against grep on
# the same file; both sides measured in this run, in rounds by turns, the
# side that goes first changing from round to round. Each round gives one
# pair; the figures are the medians of either side and of the pairs'
# ratios:
#  - the search as the search box's OK button runs it, from its callbacks'
#    start (after the button's 0.1 s flash): the box hidden, the topic
#    buttons recoloured, the first hit shown, the status drawn and the
#    server synchronised; against grep -ci TEXT, for ten texts, one of them
#    in no topic. Each measured search follows one of a text found nowhere
#    (never one measured), so that it starts from the buttons of a first
#    search. Beside it the median time of dv_search_run alone, and the
#    instructions (callgrind) of dv_search_run, the book's load not counted
#    (dvsearch count), and of grep -ci TEXT.
#  - the book's load as the start-up does it under the start-up text: the
#    program's loader, the topic list built, the server synchronised;
#    against grep -c ''.
#  - one scroll step (the vertical bar's programmatic move to the end or
#    back, wtk_pane_step_bar1, then XSync) of the topic list and of the
#    text pane showing a 40,000-byte topic, with 3,000 topics and with 30
#    (the first 30 of the same book): 3,000 against 30.
# Prints the times, the ratios and their goals; fails only when a side
# cannot run, never on a ratio.
#
#   sh bench/docview_vs_grep.sh [BUILD_DIR]
# BUILD_DIR holds bench/dvsearch (default build/release). TORVIK_BENCH_REPEAT
# (default 5): rounds; a scroll step's figure of a round is the median of
# its 20 steps. With one round only the texts file, signal, deprecated,
# "regular expression" and semaphore are counted; TORVIK_BENCH_COUNT=0
# counts none.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
tool=$build/bench/dvsearch
repeat=${TORVIK_BENCH_REPEAT:-5}
steps=20
[ -x "$tool" ] || { echo "docview_vs_grep: no $tool" >&2; exit 1; }
for command in Xvfb grep timeout; do
    command -v "$command" >/dev/null || { echo "docview_vs_grep: no $command" >&2; exit 1; }
done
work=$(mktemp -d)
serve_pid=

. "$here/bench_lib.sh"

cleanup() {
    exec 3>&- 4<&-
    if [ -n "$serve_pid" ]; then
        kill "$serve_pid" 2>/dev/null || true
        wait "$serve_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# A helper that has ended makes a request fail instead of ending the script.
trap '' PIPE

fail() {
    echo "docview_vs_grep: $*" >&2
    if [ -s "$work/serve.log" ]; then
        echo "dvsearch said:" >&2
        tail -n 20 "$work/serve.log" >&2
    fi
    exit 1
}

# ns as milliseconds with three decimals.
ms() { milliseconds "$1" 3; }

# ask REQUEST: the fields of the helper's reply after its "ok" in r1 to r4.
ask() {
    printf '%s\n' "$*" >&3 || fail "dvsearch ended before \"$*\""
    IFS= read -r answer <&4 || fail "dvsearch ended during \"$*\""
    case $answer in
    "ok "*) answer=${answer#ok } ;;
    *) fail "$* failed: $answer" ;;
    esac
    # shellcheck disable=SC2086
    set -- $answer
    r1=${1-} r2=${2-} r3=${3-} r4=${4-}
}

book=$work/big_he
small=$work/small_he
"$tool" generate "$book" || fail "cannot write the book"
"$tool" generate "$small" 30 || fail "cannot write the small book"
root=$work/root
mkdir -p "$root/bin" "$root/msg" "$root/tmp"
cp "$here/../sample/msg/docview_ms" "$here/../sample/msg/docview_he" "$root/msg/"

mkfifo "$work/requests" "$work/replies"
timeout 600 "$tool" serve "$root" "$book" "$small" <"$work/requests" >"$work/replies" 2>"$work/serve.log" &
serve_pid=$!
exec 3>"$work/requests" 4<"$work/replies"
IFS= read -r answer <&4 || fail "dvsearch did not start"
case $answer in
"ready "*) ;;
*) fail "dvsearch did not start: $answer" ;;
esac
topics=${answer#ready }
echo "book: $(wc -c <"$book") bytes, $topics topics; $repeat rounds, the sides by turns;" \
    "$(uptime | sed 's/.*load/load/')"

# grep finding nothing is no failure; grep unable to run is. Its count goes
# to a file: with its output on /dev/null, grep stops at the first match.
grep_text() { grep -ci -- "$text" "$book" >"$work/grep.out" || [ $? -eq 1 ]; }
grep_lines() { grep -c '' "$book" >"$work/grep.out"; }

# The search before each measured one: a text in no topic, none of the
# measured ones.
prior=zyzzyva
# search_docview: ours, run and hits of a search of $text after one of
# $prior.
search_docview() {
    ask search "$prior"
    ask search "$text"
    ours=$r1 run=$r2 hits=$r3
}

# count_search TEXT: the instructions of dv_search_run for TEXT alone, after
# a search of $prior.
count_search() {
    saved_options=${TORVIK_CALLGRIND_OPTIONS-}
    TORVIK_CALLGRIND_OPTIONS="$saved_options --toggle-collect=dvsearch_counted_search"
    instructions "$tool" count "$book" "$1" "$prior" </dev/null
    TORVIK_CALLGRIND_OPTIONS=$saved_options
}

# count_grep TEXT: the instructions of grep -ci TEXT, its count to a file as
# above (and the few of the shell that starts it).
count_grep() {
    # shellcheck disable=SC2016
    instructions sh -c 'exec grep -ci -- "$1" "$2" >"$3"' sh "$1" "$book" "$work/grep.out" </dev/null
}

# counted TEXT: whether the text's instructions are counted in this run.
counted() {
    [ "$repeat" -gt 1 ] && return 0
    case $1 in
    file | signal | deprecated | "regular expression" | semaphore) return 0 ;;
    esac
    return 1
}

echo
echo "search, OK callbacks to the status drawn (docview), against grep -ci TEXT; instructions of"
echo "dv_search_run (dv_instr) and of grep -ci TEXT; ratio: the median of the paired ratios:"
row='%-20s %6s %7s %10s %8s %8s %6s %9s %10s %6s  %s\n'
# shellcheck disable=SC2059
printf "$row" text topics lines docview_ms run_ms grep_ms ratio dv_instr grep_instr ratio goal
for text in file signal deprecated "regular expression" semaphore the quartzite xylophonic "of the" Button; do
    lines=$(grep -ci -- "$text" "$book") || [ $? -eq 1 ] || fail "grep -ci cannot run"
    : >"$work/pairs"
    : >"$work/runs"
    round=0
    while [ "$round" -lt "$repeat" ]; do
        if [ $((round % 2)) -eq 0 ]; then
            search_docview
            timed grep_text
        else
            timed grep_text
            search_docview
        fi
        echo "$ours $took" >>"$work/pairs"
        echo "$run" >>"$work/runs"
        round=$((round + 1))
    done
    read -r ours theirs paired <<EOF
$(paired_medians "$work/pairs")
EOF
    run=$(median 1 <"$work/runs")
    ours_count=""
    theirs_count=""
    if counted "$text"; then
        ours_count=$(count_search "$text")
        theirs_count=$(count_grep "$text")
    fi
    # shellcheck disable=SC2059
    printf "$row" "\"$text\"" "$hits" "$lines" "$(ms "$ours")" "$(ms "$run")" "$(ms "$theirs")" \
        "$(ratio "$paired" 1)" "$(millions "$ours_count")" "$(millions "$theirs_count")" \
        "$(count_ratio "$ours_count" "$theirs_count")" "at most 1.00"
done

echo
: >"$work/pairs"
round=0
while [ "$round" -lt "$repeat" ]; do
    if [ $((round % 2)) -eq 0 ]; then
        ask load
        timed grep_lines
    else
        timed grep_lines
        ask load
    fi
    echo "$r1 $took" >>"$work/pairs"
    loaded=$r2
    round=$((round + 1))
done
read -r ours theirs paired <<EOF
$(paired_medians "$work/pairs")
EOF
echo "load, book to topic list shown ($loaded topics): docview $(ms "$ours") ms, grep -c '' $(ms "$theirs") ms," \
    "ratio $(ratio "$paired" 1) (goal: at most 5.00)"

echo
# scroll_step big|small: that book's topics and medians of its steps in
# NAME_topics, NAME_list and NAME_text.
still=""
scroll_step() {
    ask scroll "$1" "$steps"
    [ "$r4" -eq 1 ] || still=yes
    if [ "$1" = big ]; then
        big_topics=$r1 big_list=$r2 big_text=$r3
    else
        small_topics=$r1 small_list=$r2 small_text=$r3
    fi
}
: >"$work/list_pairs"
: >"$work/text_pairs"
round=0
while [ "$round" -lt "$repeat" ]; do
    if [ $((round % 2)) -eq 0 ]; then
        scroll_step big
        scroll_step small
    else
        scroll_step small
        scroll_step big
    fi
    echo "$big_list $small_list" >>"$work/list_pairs"
    echo "$big_text $small_text" >>"$work/text_pairs"
    round=$((round + 1))
done
read -r big_list small_list list_ratio <<EOF
$(paired_medians "$work/list_pairs")
EOF
read -r big_text small_text text_ratio <<EOF
$(paired_medians "$work/text_pairs")
EOF
echo "scroll step with XSync, $big_topics topics against $small_topics (goal: the same within noise):"
echo "  topic list: $(ms "$big_list") ms against $(ms "$small_list") ms, ratio $(ratio "$list_ratio" 1)"
echo "  text pane:  $(ms "$big_text") ms against $(ms "$small_text") ms, ratio $(ratio "$text_ratio" 1)"
[ -z "$still" ] || echo "  (a page did not move on a step to its end)"

printf 'quit\n' >&3 || true
wait "$serve_pid" || fail "dvsearch ended with an error"
serve_pid=
