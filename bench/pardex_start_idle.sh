#!/bin/sh
# pardex under a private Xvfb with the sample root: the time from the start
# to the built main window less the 2-second start-up text, and the CPU
# time the process uses over 2 idle seconds in the main loop and over 2
# seconds while it waits in the question box. Prints the figures; fails
# only when something cannot run. Targets: well under 100 ms, under 1 %.
#
#   sh bench/pardex_start_idle.sh [BUILD_DIR]
# BUILD_DIR holds programs/pardex/pardex (default build/release).
# TORVIK_BENCH_REPEAT (default 5): starts measured; the medians count.
set -eu

LC_ALL=C
export LC_ALL
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=${1:-build/release}
pardex=$build/programs/pardex/pardex
repeat=${TORVIK_BENCH_REPEAT:-5}
[ -x "$pardex" ] || { echo "pardex_start_idle: no $pardex" >&2; exit 1; }
. "$here/bench_lib.sh"
bench_x_setup pardex_start_idle

shown() {
    [ -n "$(visible_named "$1")" ]
}
start() {
    "$pardex" -R "$source_dir/sample" -l "$work/pardex.log" >"$work/pardex.out" 2>&1 &
    pardex_pid=$!
}
stop() {
    end_process "$pardex_pid"
    pardex_pid=
}
# The main window among the screen's top windows (a cheap probe).
mapped() {
    xwininfo -root -children 2>/dev/null | grep -q '"TORVIK - Material Lister / Parts File Editor'
}
# Until the main window is mapped (before the start-up text) into mapped_in,
# then until the dialogue entries are shown (after it) into took; in ns.
start_until_built() {
    begin=$(now_ns)
    start
    until mapped; do
        kill -0 "$pardex_pid" 2>/dev/null || { echo "pardex_start_idle: pardex ended" >&2; exit 1; }
    done
    mapped_in=$(($(now_ns) - begin))
    until shown " Material Lister "; do
        kill -0 "$pardex_pid" 2>/dev/null || { echo "pardex_start_idle: pardex ended" >&2; exit 1; }
    done
    took=$(($(now_ns) - begin))
}
# CPU time of the process in clock ticks.
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pardex_pid/stat"
}
# The process's CPU share over 2 seconds, in per cent.
cpu_share() {
    before=$(cpu_ticks)
    begin=$(now_ns)
    sleep 2
    used=$(($(cpu_ticks) - before))
    awk -v t="$used" -v hz="$(getconf CLK_TCK)" -v ns="$(($(now_ns) - begin))" \
        'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }'
}

: >"$work/starts"
n=0
while [ "$n" -lt "$repeat" ]; do
    start_until_built
    stop
    echo "$took $mapped_in" >>"$work/starts"
    n=$((n + 1))
done
built=$(median 1 <"$work/starts")
mapped=$(median 2 <"$work/starts")
echo "pardex start to the mapped main window (median of $repeat): $(milliseconds "$mapped" 0) ms"
# An upper bound: each probe for the entries costs a search of every window.
echo "pardex start to the built main window, less the 2 s start-up text (median of $repeat):" \
    "$(awk -v ns="$built" 'BEGIN { printf "%.0f", (ns - 2e9) / 1e6 }') ms"

start_until_built
echo "pardex idle in the main loop: $(cpu_share) % CPU"
xdotool mousemove --window "$(xdotool search --onlyvisible --name '^ Quit $' | head -n 1)" 5 5 click 1
until shown "No"; do sleep 0.05; done
echo "pardex waiting in the question box: $(cpu_share) % CPU"
xdotool mousemove --window "$(xdotool search --onlyvisible --name '^No$' | head -n 1)" 5 5 click 1
stop
