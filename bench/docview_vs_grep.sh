#!/bin/sh
# The help browser on a generated book of 3,000 topics (about 20 MB; topic
# lengths from a few lines to 40,000 bytes, as manual pages vary), with its
# windows under a private Xvfb (bench/tools/dvsearch.cpp), against grep on
# the same file; both sides measured in this run, by turns:
#  - the search as the search box's OK button runs it, from its callbacks'
#    start (after the button's 0.1 s flash): the box hidden, the topic
#    buttons recoloured, the first hit shown, the status drawn and the
#    server synchronised; against grep -ci TEXT, for five texts. The time
#    of dv_search_run alone is printed beside it.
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
# (default 5): rounds, the sides by turns; the fastest round counts, for a
# scroll step the fastest of the rounds' medians of 20 steps.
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

# keep_fastest NAME NS: NS into the variable NAME when that is empty or more.
keep_fastest() {
    eval "kept=\${$1}"
    if [ -z "$kept" ] || [ "$2" -lt "$kept" ]; then eval "$1=\$2"; fi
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
echo "book: $(wc -c <"$book") bytes, $topics topics; $repeat rounds, the sides by turns"

# grep finding nothing is no failure; grep unable to run is.
grep_text() { grep -ci -- "$text" "$book" >/dev/null || [ $? -eq 1 ]; }
grep_lines() { grep -c '' "$book" >/dev/null; }

echo
echo "search, OK callbacks to the status drawn (docview), against grep -ci TEXT:"
printf '%-12s %6s %7s %11s %9s %9s %7s  %s\n' text topics lines docview_ms run_ms grep_ms ratio goal
for text in the quartzite xylophonic "of the" Button; do
    lines=$(grep -ci -- "$text" "$book") || [ $? -eq 1 ] || fail "grep -ci cannot run"
    ours=""
    run=""
    theirs=""
    round=0
    while [ "$round" -lt "$repeat" ]; do
        ask search "$text"
        keep_fastest ours "$r1"
        keep_fastest run "$r2"
        hits=$r3
        timed grep_text
        keep_fastest theirs "$took"
        round=$((round + 1))
    done
    printf '%-12s %6s %7s %11s %9s %9s %7s  %s\n' "\"$text\"" "$hits" "$lines" "$(ms "$ours")" "$(ms "$run")" \
        "$(ms "$theirs")" "$(ratio "$ours" "$theirs")" "at most 1.00"
done

echo
ours=""
theirs=""
round=0
while [ "$round" -lt "$repeat" ]; do
    ask load
    keep_fastest ours "$r1"
    loaded=$r2
    timed grep_lines
    keep_fastest theirs "$took"
    round=$((round + 1))
done
echo "load, book to topic list shown ($loaded topics): docview $(ms "$ours") ms, grep -c '' $(ms "$theirs") ms," \
    "ratio $(ratio "$ours" "$theirs") (goal: at most 5.00)"

echo
big_list=""
big_text=""
small_list=""
small_text=""
still=""
round=0
while [ "$round" -lt "$repeat" ]; do
    ask scroll big "$steps"
    big_topics=$r1
    keep_fastest big_list "$r2"
    keep_fastest big_text "$r3"
    [ "$r4" -eq 1 ] || still=yes
    ask scroll small "$steps"
    small_topics=$r1
    keep_fastest small_list "$r2"
    keep_fastest small_text "$r3"
    [ "$r4" -eq 1 ] || still=yes
    round=$((round + 1))
done
echo "scroll step with XSync, $big_topics topics against $small_topics (goal: the same within noise):"
echo "  topic list: $(ms "$big_list") ms against $(ms "$small_list") ms, ratio $(ratio "$big_list" "$small_list")"
echo "  text pane:  $(ms "$big_text") ms against $(ms "$small_text") ms, ratio $(ratio "$big_text" "$small_text")"
[ -z "$still" ] || echo "  (a page did not move on a step to its end)"

printf 'quit\n' >&3 || true
wait "$serve_pid" || fail "dvsearch ended with an error"
serve_pid=
