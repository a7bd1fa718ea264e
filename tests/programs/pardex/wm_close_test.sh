#!/bin/sh
# pardex and the window manager: WM_CLASS, WM_HINTS and WM_PROTOCOLS of
# its main window; the close request asks the Quit question (No keeps it
# running, a second request while it is shown answers No instead of asking
# again, also while a field is being edited; Yes ends with Quit's status
# 0); the help-topic selector, inside the main window, closed by the
# request as by its Exit button; a main window destroyed by another client
# ends pardex with status 1.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/wm_close_lib.sh"

start_pardex -V "$WORK/table_vs"
expect_wm_properties "$main" pardex
shoot "$main" wm_main_window

# The request asks; No keeps pardex running, and a second request on the
# question answers it as No does.
expect_quit_question "$main" pardex

# The help-topic selector lies inside the main window; the request closes
# it as Exit does, and the Quit path is back afterwards.
click_named " Help "
wait_for is_visible "GENERAL_HELP" || fail "Help shows no topics after the requests"
expect_sole_top_level "$main" "the help-topic selector"
shoot "$main" wm_help_topics
wm_close "$main"
wait_for is_hidden "GENERAL_HELP" || fail "the request left the topic selector shown"
is_hidden "No" || fail "the request on the topic selector asked the Quit question"
is_running "$SCENE_PID" || fail "the request on the topic selector ended pardex"

# While the Report File field is being edited, the request ends editing as
# a click elsewhere does and then asks.
set -- $(abs_of "$(visible_named "Report File:")")
click_at $(($1 + $3 + 40)) $(($2 + $4 / 2))
xdotool type --delay 20 "x"
wm_close "$main"
wait_for is_visible "No" || fail "the request while editing asks nothing"
click_named "No"
wait_for is_hidden "No" || fail "No left the question shown after editing"

wm_close "$main"
click_named "Yes"
finish_pardex 0
grep -q "X connection" "$WORK/pardex.out" && fail "the connection broke: $(cat "$WORK/pardex.out")"

# Another client destroys the main window while the Quit question waits
# for its answer: pardex says so and ends with status 1.
start_pardex -V "$WORK/table_vs"
wm_close "$main"
wait_for is_visible "No" || fail "the request asks nothing after the restart"
expect_end_when_destroyed "$main" pardex "$WORK/pardex.out"
echo "ok"
