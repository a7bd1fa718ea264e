#!/bin/sh
# docview at its default size, its window made 800 x 500 while the search
# box's field is being edited: once Escape ends the edit, the panes, the
# search panel and its buttons lie inside the smaller window, as after a
# size change made at any other time.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

docview_setup

start_xvfb -screen 0 1280x1024x24
run_docview
[ "$(geometry_of "$main")" = "0 0 1000 650" ] || fail "main window at $(geometry_of "$main"), not the default"

# within_window NAME: the named window's rectangle on the screen lies
# inside the main window's 800 x 500.
within_window() {
    set -- $(geometry_of "$(window_of "$1")" Absolute)
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le 800 ] && [ $(($2 + $4)) -le 500 ]
}
laid_out() {
    for name in text_pane topic_pane search_button right_arrow; do
        within_window "$name" || return 1
    done
}

xdotool mousemove --window "$(window_of search_button)" 5 5 click 1
wait_for is_visible " OK " || fail "no search box"
xdotool mousemove --window "$(window_of search_field)" 20 8 click 1
settle
xdotool type --delay 20 "abc"
xdotool windowsize "$main" 800 500
settle
shoot "$main" edit_resize_editing
xdotool key Escape
wait_for laid_out || fail "after the edit the layout is not the window's: text pane at $(geometry_of "$(window_of text_pane)" Absolute)"
shoot "$main" edit_resize_after
echo "ok"
