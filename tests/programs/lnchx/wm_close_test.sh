#!/bin/sh
# lnchx and the window manager: WM_CLASS, WM_HINTS and WM_PROTOCOLS of its
# main window; the help box a transient window of its own; the close
# request on the help box does what its OK does, on the error box what its
# ABORT does (status 0 after a counted error), and with no box shown what
# QUIT does (status 0); a main window destroyed by another client ends
# lnchx with status 1.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/lnchx/lnchx_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/wm_close_lib.sh"

lnchx_setup "$WORK/app"
cat > "$root/msg/lnch_ms" <<'EOM'
system_shell^D^#!/bin/sh
system_xterminal^D^sh
help1^D^Help text
EOM
cat > "$root/menus/main_cnx" <<'EOM'
Main^D^Exit three
<execute>
exit 3

Main^D^Leave
<quit>
EOM

start_lnchx() {
    "$root/bin/lnchx" > "$WORK/lnchx.out" 2>&1 &
    SCENE_PID=$!
    wait_for is_visible "Leave" || fail "no page of buttons: $(cat "$WORK/lnchx.out")"
    main=$(xdotool search --name "^TORVIK Application Manager" | head -n 1)
    [ -n "$main" ] || fail "no window titled TORVIK Application Manager"
}
finish_lnchx() {
    status=0
    wait "$SCENE_PID" || status=$?
    SCENE_PID=
    [ "$status" -eq "$1" ] || fail "lnchx ended with $status, expected $1: $(cat "$WORK/lnchx.out")"
}

start_xvfb
start_lnchx
expect_wm_properties "$main" lnchx
shoot "$main" wm_main_window

# The help box, a window of its own: the request on it, and on the main
# window while it is shown, does what OK does; lnchx goes on.
click_named " HELP "
wait_for is_visible "OK" || fail "no help box"
box=$(box_of "OK")
expect_transient_box "$box" "$main" "the help box"
shoot root wm_help_box
wm_close "$box"
wait_for is_hidden "OK" || fail "the request left the help box shown"
is_running "$SCENE_PID" || fail "the request on the help box ended lnchx"
click_named " HELP "
wait_for is_visible "OK" || fail "no help box the second time"
wm_close "$main"
wait_for is_hidden "OK" || fail "the request on the main window left the help box shown"
is_running "$SCENE_PID" || fail "the request on the main window with the help box ended lnchx"

# The error box after a counted error: the request does what ABORT does.
click_named "Exit three"
wait_for is_visible "ABORT" || fail "no error box"
shoot root wm_error_box
wm_close "$(box_of "ABORT")"
finish_lnchx 0

# No box shown, after a counted error: the request ends as QUIT does.
start_lnchx
click_named "Exit three"
click_named "OK"
wait_for is_hidden "ABORT" || fail "OK left the error box shown"
wm_close "$main"
finish_lnchx 0

# Another client destroys the main window: lnchx says so, status 1.
start_lnchx
expect_end_when_destroyed "$main" lnchx "$WORK/lnchx.out"
echo "ok"
