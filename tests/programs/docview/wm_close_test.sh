#!/bin/sh
# docview and the window manager: WM_CLASS, WM_HINTS and WM_PROTOCOLS of
# its main window; the close request asks the Quit question as File - Quit
# does (No keeps it running, a request while it is shown answers No, Yes
# ends with status 0); the search box, a transient window of its own,
# closed by the request on it or on the main window as by its Cancel
# button.
set -u
: "${DOCVIEW:?path of the docview program}"
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/wm_close_lib.sh"

shots="$TORVIK_BUILD_DIR/tests/programs/docview"
mkdir -p "$shots"
root="$WORK/app"
mkdir -p "$root/bin" "$root/tmp"
cp "$DOCVIEW" "$root/bin/docview"
cp -r "$TORVIK_SOURCE_DIR/sample/msg" "$root/msg"

# The panel's search button, the lowest of the windows named Search (the
# menu bar's title is another).
panel_search_button() {
    for id in $(xdotool search --onlyvisible --name "^Search\$"); do
        echo "$(xwininfo -id "$id" | sed -n 's/^ *Absolute upper-left Y: *//p') $id"
    done | sort -n | tail -n 1 | cut -d' ' -f2
}
has_main_window() {
    [ -n "$(main_window)" ] && is_visible "Search"
}

start_xvfb
"$root/bin/docview" > "$WORK/docview.out" 2>&1 &
SCENE_PID=$!
wait_for has_main_window || fail "no main window: $(cat "$WORK/docview.out")"
main=$(main_window)
expect_wm_properties "$main" docview
shoot "$main" wm_main_window

# The request asks; No keeps docview running, and a second request on the
# question answers it as No does.
expect_quit_question "$main" docview

# The search box is a window of its own; the request on it closes it as
# Cancel does; on the main window while it is shown, the request asks the
# Quit question, and No leaves the search box as it was.
xdotool mousemove --window "$(panel_search_button)" 5 5 click 1
wait_for is_visible "Cancel" || fail "no search box after the requests"
box=$(box_of "Cancel")
expect_transient_box "$box" "$main" "the search box"
shoot root wm_search_box
wm_close "$box"
wait_for is_hidden "Cancel" || fail "the request left the search box shown"
xdotool mousemove --window "$(panel_search_button)" 5 5 click 1
wait_for is_visible "Cancel" || fail "no search box the second time"
wm_close "$main"
wait_for is_visible "No" || fail "the request on the main window with the search box shown asked nothing"
click_named "No"
wait_for is_hidden "No" || fail "No left the question shown over the search box"
is_visible "Cancel" || fail "the question took the search box with it"
is_running "$SCENE_PID" || fail "No over the search box ended docview"
click_named "Cancel"
wait_for is_hidden "Cancel" || fail "Cancel left the search box shown after the question"

wm_close "$main"
click_named "Yes"
expect_end 0 docview "$WORK/docview.out"

# Another client destroys the main window: docview says so, status 1.
"$root/bin/docview" > "$WORK/docview.out" 2>&1 &
SCENE_PID=$!
wait_for has_main_window || fail "no main window after the restart: $(cat "$WORK/docview.out")"
expect_end_when_destroyed "$(main_window)" docview "$WORK/docview.out"
echo "ok"
