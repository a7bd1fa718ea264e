#!/bin/sh
# docview's start-up text under a private Xvfb: the books, the menus and a
# list of 3,000 topics are made while it stands, under it, and nothing of
# them shows through; it stands its 2 seconds; then the work area, the menu
# bar and the list show in its place. What the window shows is read from
# its pixels: the start-up text is black in the middle of the window, the
# menu bar's labels black in its top rows.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

docview_setup startup_text
last_name=topic2999
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "topic%04d^D^Text of topic %04d.\n", i, i }' \
    > "$WORK/topics_he"

main_window() {
    xdotool search --onlyvisible --name "$docview_title" 2>/dev/null | head -n 1
}
has_main_window() {
    [ -n "$(main_window)" ]
}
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
start

# While the text stands: once the topic list is made, the window shows the
# start-up text and no menu bar. The list is made in a fraction of the 2
# seconds; a machine so slow that the text went first gives no verdict and
# is tried again.
verdict=
starts=0
while [ -z "$verdict" ] && [ "$starts" -lt 3 ]; do
    starts=$((starts + 1))
    wait_for has_main_window || fail "no main window"
    wait_for has_last_topic || fail "the topic list was never made"
    # Whether docview had said ready before the image was taken: the text
    # may go while the image is read, but never before ready is said.
    ready_before=no
    scene_said ready && ready_before=yes
    import -window "$(main_window)" "$shots/during.png" 2>/dev/null || fail "no image of the main window"
    if ! shows_startup_text "$shots/during.png"; then
        # The text went before the image was taken: start again.
        wait_for scene_ready || fail "docview did not get ready"
        kill "$SCENE_PID" && wait "$SCENE_PID"
        start
        continue
    fi
    shows_menu_bar "$shots/during.png" && fail "the menu bar shows over the start-up text ($shots/during.png)"
    [ "$ready_before" = no ] || fail "ready while the start-up text still shows"
    verdict=covered
done
[ -n "$verdict" ] || fail "the start-up text never stood when the topic list was made ($starts starts)"

# After it: not before 2 seconds from the start, the work area in its place.
wait_for scene_ready || fail "docview did not get ready"
ready=$(date +%s%N)
[ $((ready - started)) -ge 2000000000 ] ||
    fail "ready $(((ready - started) / 1000000)) ms after the start, before the start-up text's 2 s"
import -window "$(main_window)" "$shots/after.png" 2>/dev/null || fail "no image of the main window"
shows_startup_text "$shots/after.png" && fail "the start-up text still shows after the start ($shots/after.png)"
shows_menu_bar "$shots/after.png" || fail "no menu bar after the start ($shots/after.png)"
wait_for is_visible topic0000 || fail "the first topic does not show"
exit 0
