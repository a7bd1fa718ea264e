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

# soak_count WHAT: the two counts of xsoak's line WHAT, as "BEFORE AFTER".
soak_count() { sed -n "s/^$1 //p" "$WORK/soak.out"; }

# soak_round WARMUP STEP...: one round of the cycles after WARMUP cycles.
soak_round() {
    soak_warm=$1
    shift
    "$XSOAK" run "$SCENE_PID" "$soak_warm" "$soak_cycles" "$@" > "$WORK/soak.out" 2> "$WORK/soak.err" ||
        fail "$soak_name: $(cat "$WORK/soak.err")"
}

# soak_grew BEFORE AFTER: true when memory grew past the slack.
soak_grew() { [ $(($2 - $1)) -gt "$soak_memory_slack_kb" ]; }

# soak NAME STEP...: runs the cycles and checks the counts. The allocator
# may extend its heap once, when a block no longer fits between the
# blocks kept (seen: 88 kB of data at one cycle of 300, then none); a
# leak goes on growing. So after a growth a second round of as many
# cycles must not grow.
soak() {
    soak_name=$1
    shift
    soak_round "$soak_warmup" "$@"
    sed "s/^/$soak_name: /" "$WORK/soak.out"
    soak_windows=$(soak_count windows)
    soak_rss=$(soak_count rss)
    # shellcheck disable=SC2086
    [ "${soak_windows% *}" -eq "${soak_windows#* }" ] ||
        fail "$soak_name: ${soak_windows% *} windows before $soak_cycles cycles, ${soak_windows#* } after"
    # shellcheck disable=SC2086
    soak_grew $soak_rss || return 0
    soak_round 0 "$@"
    sed "s/^/$soak_name, again: /" "$WORK/soak.out"
    soak_again=$(soak_count rss)
    # shellcheck disable=SC2086
    ! soak_grew $soak_again ||
        fail "$soak_name: pardex grew from ${soak_rss% *} kB to ${soak_rss#* } kB over $soak_cycles cycles," \
            "then from ${soak_again% *} kB to ${soak_again#* } kB over as many"
}
