# Shared by docview's X tests, sourced after XVFB_SCREEN is set where a test
# wants another screen: the X test helpers, docview_setup, and clicks read
# back from the driver's reports (the lines after each "state" line of
# $WORK/scene.out). Sourced, not run.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/program_windows_lib.sh"

# The beginning of the main window's title (main_window).
main_title="TORVIK - Help Browser - L.01.07"

# docview_setup [FOLDER]: screenshots into $shots (tests/programs/docview of
# the build, or its FOLDER) and an application root at $root with the test
# driver as bin/docview and the sample message and help files.
docview_setup() {
    shots="$TORVIK_BUILD_DIR/tests/programs/docview${1:+/$1}"
    mkdir -p "$shots"
    root="$WORK/app"
    mkdir -p "$root/bin" "$root/msg" "$root/tmp"
    cp "${DOCVIEWDRV:?path of the docview test driver}" "$root/bin/docview" &&
        cp "$TORVIK_SOURCE_DIR/sample/msg/docview_ms" "$TORVIK_SOURCE_DIR/sample/msg/docview_he" "$root/msg/" ||
        fail "cannot make the application root"
}

# launch_docview [ARG...]: the driver started from the root ($SCENE_PID, its
# output in $WORK/scene.out), not waited for. The output of an earlier
# start goes first, so that its "ready" is not taken for this one's.
launch_docview() {
    : > "$WORK/scene.out"
    "$root/bin/docview" "$@" > "$WORK/scene.out" 2>&1 &
    SCENE_PID=$!
}
# launch_held_docview [ARG...]: launch_docview, the driver holding docview
# (stopped) at the moment everything under its start-up text is made, until
# kill -CONT "$SCENE_PID" continues it.
launch_held_docview() {
    DOCVIEWDRV_HOLD_STARTUP=1
    export DOCVIEWDRV_HOLD_STARTUP
    launch_docview "$@"
    unset DOCVIEWDRV_HOLD_STARTUP
    wait_for said_startup_made || fail "docview never said that the start was made"
    wait_for is_stopped || fail "docview did not stop at the end of its start"
}
said_startup_made() {
    scene_said "startup made"
}
is_stopped() {
    case $(ps -o stat= -p "$SCENE_PID" 2>/dev/null) in
    T*) return 0 ;;
    esac
    return 1
}
# docview_ready: waits until the launched driver is ready; its font's
# measures in cw and lh, its main window found by its title in $main.
docview_ready() {
    wait_for scene_ready || fail "docview did not get ready"
    # shellcheck disable=SC2046
    set -- $(sed -n 's/^font //p' "$WORK/scene.out")
    [ $# -eq 2 ] || fail "docview reported no font: $(cat "$WORK/scene.out")"
    cw=$1 lh=$2
    expect_main_window
}
# run_docview [ARG...]: launch_docview, then docview_ready.
run_docview() {
    launch_docview "$@"
    docview_ready
}
states() {
    grep -c '^state$' "$WORK/scene.out"
}
has_states() {
    [ "$(states)" -ge "$1" ]
}
# click_reported WINDOW: a click on a window whose press docview reports;
# the report's lines are kept in $WORK/state.
click_reported() {
    [ -n "$1" ] || fail "no window to click"
    before=$(states)
    xdotool mousemove --window "$1" 5 5 click 1
    wait_for has_states $((before + 1)) || fail "no report after a click on window $1"
    awk -v n=$((before + 1)) '/^state$/ { k++; next } k == n' "$WORK/scene.out" | head -n 5 > "$WORK/state"
}
expect_state() {
    grep -qxF -- "$1" "$WORK/state" || fail "expected \"$1\", got: $(cat "$WORK/state")"
}
# in_step: a click on the right arrow, which sets only the status line
# (no hit, or the last one); its report says that docview has handled all
# input before it.
in_step() {
    click_reported "$(window_of right_arrow)"
}
