# Shared by lnchx's X tests, sourced after XVFB_SCREEN is set where a test
# wants another screen: the X test helpers, lnchx_setup, and lnchx started,
# shown and ended. Sourced, not run.
: "${LNCHX:?path of the lnchx program}"
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/program_windows_lib.sh"

# The beginning of the main window's title (main_window).
main_title="TORVIK Application Manager"

# lnchx_setup ROOT: screenshots into $shots and an application root at ROOT
# (then $root) with lnchx as bin/lnchx, the folders msg, system, menus and
# tmp, and a search table of the folder menus. The test writes the message
# file and the menu files.
lnchx_setup() {
    shots="$TORVIK_BUILD_DIR/tests/programs/lnchx"
    mkdir -p "$shots"
    root=$1
    mkdir -p "$root/bin" "$root/msg" "$root/system" "$root/menus" "$root/tmp"
    cp "$LNCHX" "$root/bin/lnchx" && printf '<TORVIK-ROOT>/menus/\n' > "$root/system/lnch_vs" ||
        fail "cannot make the application root"
}

# start_lnchx [ARG...]: lnchx from the root in the background, not waited
# for: its id in SCENE_PID (which the shared clean-up stops), its output in
# $WORK/lnchx.out.
start_lnchx() {
    "$root/bin/lnchx" "$@" > "$WORK/lnchx.out" 2>&1 &
    SCENE_PID=$!
}
# lnchx_shown BUTTON: waits until lnchx shows a page with the button; its
# main window then in $main.
lnchx_shown() {
    wait_for is_visible "$1" || fail "no page with \"$1\": $(cat "$WORK/lnchx.out")"
    expect_main_window
}
# finish_lnchx STATUS: waits for lnchx to end with that status.
finish_lnchx() {
    expect_end "$1" lnchx "$WORK/lnchx.out"
}
