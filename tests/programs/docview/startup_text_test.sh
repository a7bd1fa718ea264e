#!/bin/sh
# docview's start-up text under a private Xvfb: the books, the menus and a
# list of 3,000 topics are made while it stands, under it, and nothing of
# them shows through (seen at the moment they are all made, held there by
# the test driver); it stands its 2 seconds; then the work area, the menu
# bar and the list show in its place. What the window shows is read from
# its pixels: the start-up text is black in the middle of the window, the
# menu bar's labels black in its top rows.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

docview_setup startup_text
last_name=topic2999
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "topic%04d^D^Text of topic %04d.\n", i, i }' \
    > "$WORK/topics_he"

# The last topic's button exists (made, whether shown or not).
has_last_topic() {
    [ -n "$(xdotool search --name "^$last_name\$" 2>/dev/null | head -n 1)" ]
}

# black_in IMAGE GEOMETRY: the area (WxH+X+Y) of the image holds a black
# pixel.
black_in() {
    [ "$(convert "$1" -crop "$2" +repage -fill white +opaque black -format '%[fx:minima.r]' info:)" = 0 ]
}
# shows_startup_text IMAGE / shows_menu_bar IMAGE: the window's middle
# (where the start-up text stands, the text pane's blank page after it) /
# its top rows (the menu bar's labels) hold black.
shows_startup_text() {
    black_in "$1" "300x60+350+295"
}
shows_menu_bar() {
    black_in "$1" "300x18+0+2"
}

# start: docview launched on the book, the time in $started.
start() {
    started=$(date +%s%N)
    launch_docview -H1 "$WORK/topics_he"
}

start_xvfb

# While the text stands: the driver holds docview at the moment everything
# under the text is made, before the text's end, however long that took; the
# window then shows the start-up text and no menu bar.
launch_held_docview -H1 "$WORK/topics_he"
has_last_topic || fail "the topic list was not made under the start-up text"
import -window "$(main_window --onlyvisible)" "$shots/during.png" 2>/dev/null || fail "no image of the main window"
shows_startup_text "$shots/during.png" || fail "no start-up text while the start is made ($shots/during.png)"
shows_menu_bar "$shots/during.png" && fail "the menu bar shows over the start-up text ($shots/during.png)"
kill -CONT "$SCENE_PID"
wait_for scene_ready || fail "docview did not get ready"
kill "$SCENE_PID" && wait "$SCENE_PID"

# Unheld: not ready before 2 seconds from the start, then the work area in
# the text's place.
start
wait_for scene_ready || fail "docview did not get ready"
ready=$(date +%s%N)
[ $((ready - started)) -ge 2000000000 ] ||
    fail "ready $(((ready - started) / 1000000)) ms after the start, before the start-up text's 2 s"
import -window "$(main_window --onlyvisible)" "$shots/after.png" 2>/dev/null || fail "no image of the main window"
shows_startup_text "$shots/after.png" && fail "the start-up text still shows after the start ($shots/after.png)"
shows_menu_bar "$shots/after.png" || fail "no menu bar after the start ($shots/after.png)"
wait_for is_visible topic0000 || fail "the first topic does not show"
exit 0
