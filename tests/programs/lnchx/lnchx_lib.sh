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

# lnchx_messages [ENTRY...]: the message file of the root: the shell, the
# terminal and the help text "Help text", then each ENTRY as a line.
lnchx_messages() {
    {
        printf 'system_shell^D^#!/bin/sh\nsystem_xterminal^D^sh\nhelp1^D^Help text\n'
        [ $# -eq 0 ] || printf '%s\n' "$@"
    } > "$root/msg/lnch_ms"
}
# exit_three_menu: the main menu of two entries: "Exit three", a command
# that ends with status 3, and "Leave", which quits.
exit_three_menu() {
    cat > "$root/menus/main_cnx" <<'EOM'
Main^D^Exit three
<execute>
exit 3

Main^D^Leave
<quit>
EOM
}

# start_lnchx [ARG...]: lnchx from the root in the background, not waited
# for: its id in SCENE_PID (which the shared clean-up stops), its output in
# $WORK/lnchx.out.
start_lnchx() {
    "$root/bin/lnchx" "$@" > "$WORK/lnchx.out" 2>&1 &
    SCENE_PID=$!
}
# lnchx_shown BUTTON: waits until lnchx shows a page with the button and
# waits for input; its main window then in $main.
lnchx_shown() {
    wait_for is_visible "$1" || fail "no page with \"$1\": $(cat "$WORK/lnchx.out")"
    expect_main_window
    settle
}
# finish_lnchx STATUS: waits for lnchx to end with that status.
finish_lnchx() {
    expect_end "$1" lnchx "$WORK/lnchx.out"
}
