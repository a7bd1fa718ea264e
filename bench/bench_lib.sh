# Shell helpers of the bench scripts (bench/*.sh), sourced by them.

# The clock: benchclock, which every script's BUILD_DIR ($build) holds,
# answers each byte written to it with the monotonic time, so that reading
# the time starts no process within what is timed (date's start, some
# milliseconds, was added to both sides of every ratio). It ends with the
# script, when its input closes.
clock_tool=$build/bench/benchclock
[ -x "$clock_tool" ] || { echo "bench_lib: no $clock_tool" >&2; exit 1; }
clock_dir=$(mktemp -d)
mkfifo "$clock_dir/in" "$clock_dir/out"
"$clock_tool" <"$clock_dir/in" >"$clock_dir/out" &
exec 8>"$clock_dir/in" 9<"$clock_dir/out"
rm -rf "$clock_dir"

# now: the time in ns.
clock_read() {
    echo >&8
    read -r now <&9
}
now_ns() {
    clock_read
    echo "$now"
}

# ns as seconds with three decimals.
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }

# ns as milliseconds, with DECIMALS decimals (default 1).
milliseconds() { awk -v ns="$1" -v d="${2:-1}" 'BEGIN { printf "%." d "f", ns / 1e6 }'; }

# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# took: the time of "$@" in ns, which runs without the clock's descriptors;
# the status is its status.
timed() {
    clock_read
    start=$now
    timed_status=0
    "$@" 8>&- 9<&- || timed_status=$?
    clock_read
    took=$((now - start))
    return "$timed_status"
}

# The first shown window named exactly $1, empty when none.
visible_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

# bench_x_setup NAME TOOL...: the tools must be found; a work directory in
# work, a private Xvfb (xvfb_pid, DISPLAY exported) and a cleanup at exit
# that ends pardex_pid and the server. Failures end the script with NAME.
bench_x_setup() {
    bench_name=$1
    shift
    for tool in Xvfb xdotool "$@"; do
        command -v "$tool" >/dev/null || { echo "$bench_name: no $tool" >&2; exit 1; }
    done
    work=$(mktemp -d)
    xvfb_pid=
    pardex_pid=
    trap bench_x_cleanup EXIT
    # -noreset: a user's server does not reset when a program ends, so a
    # start never waits for the reset that the previous program's end began.
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$work/displayfd" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    tries=0
    until grep -qs '^[0-9][0-9]*$' "$work/displayfd"; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || { echo "$bench_name: Xvfb named no display" >&2; exit 1; }
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$work/displayfd")"
    export DISPLAY
}
# end_process PID: ends the process (none when PID is empty) and waits for
# it. Under set -e a killed process's status must not end the caller: a
# cleanup would leave the server and the work directory behind.
end_process() {
    if [ -n "$1" ] && kill "$1" 2>/dev/null; then
        wait "$1" 2>/dev/null || true
    fi
}
bench_x_cleanup() {
    end_process "$pardex_pid"
    end_process "$xvfb_pid"
    rm -rf "$work"
}

# median COLUMN: the median of that column of the numbers on standard
# input (the mean of the middle two for an even count).
median() {
    awk -v c="$1" '{ print $c }' | sort -g | awk '
        { v[NR] = $1 }
        END {
            if (NR == 0) exit 1
            if (NR % 2) printf "%.6f\n", v[(NR + 1) / 2]
            else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2
        }'
}

# paired_medians FILE: of the rows "A B" in FILE (one pair of runs by turns
# each), "MEDIAN_A MEDIAN_B MEDIAN_RATIO", the last the median of the rows'
# A / B.
paired_medians() {
    echo "$(median 1 <"$1") $(median 2 <"$1") $(awk '{ print $1 / $2 }' "$1" | median 1)"
}

# paired_runs FILE F G ARG...: $repeat rounds of F ARG... and G ARG..., by
# turns, the side that goes first changing from round to round; each
# round's two times in ns are appended to FILE as a row "F_NS G_NS", which
# paired_medians reads.
paired_runs() {
    pairs_file=$1
    pair_first=$2
    pair_second=$3
    shift 3
    pair_n=0
    while [ "$pair_n" -lt "$repeat" ]; do
        if [ $((pair_n % 2)) -eq 0 ]; then
            timed "$pair_first" "$@"
            first_took=$took
            timed "$pair_second" "$@"
            second_took=$took
        else
            timed "$pair_second" "$@"
            second_took=$took
            timed "$pair_first" "$@"
            first_took=$took
        fi
        echo "$first_took $second_took" >>"$pairs_file"
        pair_n=$((pair_n + 1))
    done
}

# Instruction counts, which the machine's load does not move: callgrind,
# when valgrind is installed and TORVIK_BENCH_COUNT is not 0.
counting() {
    [ "${TORVIK_BENCH_COUNT:-1}" != 0 ] && command -v valgrind >/dev/null
}

# instructions CMD ARG...: the instructions that CMD ARG... and every
# process it starts execute, summed; nothing when not counting. Standard
# input is the caller's. The command's output goes to a file that is then
# removed, not to /dev/null: grep, for one, stops at its first match when
# its output is /dev/null. A shell function is counted as sh -c '...' with
# what it needs in the environment. The options of callgrind in
# TORVIK_CALLGRIND_OPTIONS (such as --toggle-collect=FUNCTION) are added.
instructions() {
    counting || return 0
    counted_logs=$(mktemp -d)
    # One log a process (%p: its pid).
    # shellcheck disable=SC2086
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null \
        ${TORVIK_CALLGRIND_OPTIONS:-} --log-file="$counted_logs/log.%p" "$@" >"$counted_logs/output" 2>&1 || true
    cat "$counted_logs"/log.* 2>/dev/null |
        awk '/Collected :/ { sum += $NF } END { if (sum > 0) printf "%d\n", sum }'
    rm -rf "$counted_logs"
}

# millions N: N instructions as millions with one decimal ("-" when N is
# empty).
millions() {
    if [ -z "$1" ]; then echo "-"; else awk -v n="$1" 'BEGIN { printf "%.1fM", n / 1e6 }'; fi
}

# count_ratio A B: A / B with two decimals, "-" when either is empty.
count_ratio() {
    if [ -z "$1" ] || [ -z "$2" ]; then echo "-"; else ratio "$1" "$2"; fi
}
