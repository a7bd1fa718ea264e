#!/bin/sh
# The help browser's search over a generated book of 3000 topics (about
# 20 MB) against "grep -ci WORD" on the same file, for a frequent, a rare
# and an absent word. Prints the best of a few runs of each and the ratio;
# the ratio is reported, never judged.
#
# Usage: docview_vs_grep.sh [BUILD_DIR]  (BUILD_DIR holds bench/dvsearch;
# default build/release)
set -eu

tool=${1:-build/release}/bench/dvsearch
runs=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
book="$work/bench_he"

"$tool" generate "$book"
echo "book: $(wc -c < "$book") bytes, best of $runs runs"

# Best wall time in seconds of runs of grep -ci WORD over the book.
grep_seconds() {
    best=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        grep -ci -- "$1" "$book" > /dev/null || true
        took=$(( $(date +%s%N) - start ))
        if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
        i=$((i + 1))
    done
    awk -v ns="$best" 'BEGIN { printf "%.6f", ns / 1e9 }'
}

printf '%-12s %6s %12s %12s %8s\n' word hits search_s grep_s ratio
for word in the Quartzite xylophonic; do
    set -- $("$tool" time "$book" "$word" "$runs")
    ours=$1
    hits=$2
    theirs=$(grep_seconds "$word")
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-12s %6s %12s %12s %8s\n' "$word" "$hits" "$ours" "$theirs" "$ratio"
done
