#!/bin/sh
# Showing a generated book of 3000 topics (about 20 MB) in the help
# browser: its topic list rebuilt, one button per topic, the page laid out
# and the server synchronised. Runs on a private Xvfb and prints the best
# of a few runs against the target of half a second; the time is
# reported, never judged.
#
# Usage: docview_show_bench.sh [BUILD-DIR]  (default: TORVIK_BUILD_DIR, or
# build/release)
set -eu

build=${1:-${TORVIK_BUILD_DIR:-build/release}}
runs=5
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/app/bin" "$work/app/msg" "$work/app/tmp"
cp "$(dirname "$0")/../sample/msg/docview_ms" "$(dirname "$0")/../sample/msg/docview_he" "$work/app/msg/"
cp "$build/bench/dvshow" "$work/app/bin/dvshow"
"$build/bench/dvsearch" generate "$work/bench_he"

: > "$work/displayfd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3> "$work/displayfd" 2> "$work/xvfb.log" &
xvfb=$!
tries=0
until grep -q '^[0-9][0-9]*$' "$work/displayfd"; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$work/displayfd")"
export DISPLAY

set -- $("$work/app/bin/dvshow" "$runs" "$work/bench_he" | tail -n 1)
printf 'book: %s bytes, %s topics, best of %s showings: %s s (target: under 0.5 s)\n' \
    "$(wc -c < "$work/bench_he")" "$2" "$runs" "$1"
