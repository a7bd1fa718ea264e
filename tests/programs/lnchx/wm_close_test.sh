#!/bin/sh
# lnchx and the window manager: WM_CLASS, WM_HINTS and WM_PROTOCOLS of its
# main window; the help box a transient window of its own; the close
# request on the help box or the error box does what its OK does, on the
# main window what QUIT does (status 0), also while the help box is shown;
# a main window destroyed by another client ends lnchx with status 1.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/lnchx/lnchx_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/wm_close_lib.sh"

lnchx_setup "$WORK/app"
lnchx_messages
exit_three_menu

start_xvfb
start_lnchx
lnchx_shown "Leave"
expect_wm_properties "$main" lnchx
shoot "$main" wm_main_window

# The help box, a window of its own: the request on it does what OK does;
# lnchx goes on.
click_named " HELP "
wait_for is_visible "OK" || fail "no help box"
box=$(box_of "OK")
expect_transient_box "$box" "$main" "the help box"
shoot root wm_help_box
wm_close "$box"
wait_for is_hidden "OK" || fail "the request left the help box shown"
is_running "$SCENE_PID" || fail "the request on the help box ended lnchx"

# The error box after a counted error: the request does what OK does.
click_named "Exit three"
wait_for is_visible "ABORT" || fail "no error box"
shoot root wm_error_box
wm_close "$(box_of "ABORT")"
wait_for is_hidden "ABORT" || fail "the request left the error box shown"
is_running "$SCENE_PID" || fail "the request on the error box ended lnchx"

# The request on the main window while the help box is shown does what
# QUIT does.
click_named " HELP "
wait_for is_visible "OK" || fail "no help box the second time"
wm_close "$main"
finish_lnchx 0

# No box shown, after a counted error: the request ends as QUIT does.
start_lnchx
lnchx_shown "Leave"
click_named "Exit three"
click_named "OK"
wait_for is_hidden "ABORT" || fail "OK left the error box shown"
wm_close "$main"
finish_lnchx 0

# Another client destroys the main window: lnchx says so, status 1.
start_lnchx
lnchx_shown "Leave"
expect_end_when_destroyed "$main" lnchx "$WORK/lnchx.out"
echo "ok"
