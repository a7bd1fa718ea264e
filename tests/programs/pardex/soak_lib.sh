# Shared by pardex's soak tests, sourced after pardex_lib.sh and
# editor_lib.sh: opens and closes one window many times with real clicks
# (the xsoak tool waits for each map and unmap) and checks that the
# server's windows and pardex's memory come back to where they started.
# Sourced, not run.
#
# TORVIK_SOAK_CYCLES sets the number of cycles (default 300).
XSOAK="$TORVIK_BUILD_DIR/tests/xsoak"
[ -x "$XSOAK" ] || fail "no xsoak tool in $TORVIK_BUILD_DIR/tests"
soak_cycles=${TORVIK_SOAK_CYCLES:-300}
# Warm-up cycles before the first count: the toolkit's tables, the
# allocator's free lists and the server's resources reach their size.
# The first long page also makes the page's parking window, kept for
# good.
soak_warmup=5
# The sanitizer build keeps freed blocks in quarantine, which would grow
# the process by megabytes: off for the program under soak, so that
# freed blocks are used again as in the release build.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
export ASAN_OPTIONS
# Resident memory is counted in pages: a block freed and made again may
# come to lie in a page not touched before. Four pages at most.
soak_memory_slack_kb=16

# viewable_windows: how many windows the server shows now.
viewable_windows() {
    "$XSOAK" windows | sed -n 's/^windows [0-9]* viewable //p'
}

# soak NAME STEP...: runs the cycles and checks the counts.
soak() {
    soak_name=$1
    shift
    "$XSOAK" run "$SCENE_PID" "$soak_warmup" "$soak_cycles" "$@" > "$WORK/soak.out" 2> "$WORK/soak.err" ||
        fail "$soak_name: $(cat "$WORK/soak.err")"
    sed "s/^/$soak_name: /" "$WORK/soak.out"
    set -- $(sed -n 's/^windows //p' "$WORK/soak.out")
    [ "$1" -eq "$2" ] || fail "$soak_name: $1 windows before $soak_cycles cycles, $2 after"
    set -- $(sed -n 's/^rss //p' "$WORK/soak.out")
    [ $(($2 - $1)) -le "$soak_memory_slack_kb" ] ||
        fail "$soak_name: pardex grew from $1 kB to $2 kB over $soak_cycles cycles"
}
