#!/bin/sh
# docview and the window manager: WM_CLASS, WM_HINTS and WM_PROTOCOLS of
# its main window; the close request asks the Quit question as File - Quit
# does (No keeps it running, a request while it is shown answers No, Yes
# ends with status 0); the search box, a transient window of its own,
# closed by the request on it or on the main window as by its Cancel
# button.
set -u
: "${DOCVIEW:?path of the docview program}"
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/program_windows_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/wm_close_lib.sh"

shots="$TORVIK_BUILD_DIR/tests/programs/docview"
mkdir -p "$shots"
root="$WORK/app"
mkdir -p "$root/bin" "$root/tmp"
cp "$DOCVIEW" "$root/bin/docview"
cp -r "$TORVIK_SOURCE_DIR/sample/msg" "$root/msg"

main_window() {
    xdotool search --name "^TORVIK - Help Browser - L.01.07" | head -n 1
}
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

# The search box is a window of its own; the request on it, and on the
# main window while it is shown, closes it as Cancel does.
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
wait_for is_hidden "Cancel" || fail "the request on the main window left the search box shown"
is_hidden "No" || fail "the request on the search box asked the Quit question"
is_running "$SCENE_PID" || fail "the request on the search box ended docview"

wm_close "$main"
click_named "Yes"
status=0
wait "$SCENE_PID" || status=$?
SCENE_PID=
[ "$status" -eq 0 ] || fail "Yes ended docview with $status: $(cat "$WORK/docview.out")"

# Another client destroys the main window: docview says so, status 1.
"$root/bin/docview" > "$WORK/docview.out" 2>&1 &
SCENE_PID=$!
wait_for has_main_window || fail "no main window after the restart: $(cat "$WORK/docview.out")"
expect_end_when_destroyed "$(main_window)" docview "$WORK/docview.out"
echo "ok"
