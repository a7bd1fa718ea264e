#!/bin/sh
# docview's boxes and pull-downs with the main window at 300 x 200, its
# default size and two larger ones, under a private Xvfb with real clicks:
# the search box, the help box, the Quit question and the Books pull-down
# show whole on the screen, and each button is found by its name and a
# click at its centre reaches it. A screenshot is kept of each.
set -u
XVFB_SCREEN=1280x1024x24
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

docview_setup sizes

# menu_title NAME: the title of that name in the menu bar (the topmost).
menu_title() {
    for id in $(xdotool search --onlyvisible --name "^$1\$"); do
        set -- $(outer_rect "$id")
        echo "$2 $id"
    done | sort -n | head -n 1 | cut -d' ' -f2
}
open_menu() {
    xdotool mousemove --window "$(menu_title "$1")" 5 5 click 1
}

start_xvfb
run_docview

for size in 300x200 1000x650 1000x700 1280x1005; do
    echo "checking: boxes at $size"
    resize_main $(echo "$size" | tr x ' ')

    xdotool mousemove --window "$(window_of search_button)" 5 5 click 1
    expect_box search_box " OK " Cancel
    click_named Cancel
    wait_for is_hidden Cancel || fail "$size: Cancel left the search box shown"

    open_menu Help
    expect_box help_menu About
    click_named About
    expect_box help_box " OK "
    click_named " OK "
    wait_for is_hidden " OK " || fail "$size: OK left the help box shown"

    open_menu Books
    expect_box books_menu docview_he
    click_named docview_he
    wait_for is_hidden docview_he || fail "$size: the Books pull-down stayed open"

    open_menu File
    click_named Quit
    expect_box quit_question Yes No
    click_named No
    wait_for is_hidden No || fail "$size: No left the question shown"
done
kill -0 "$SCENE_PID" 2>/dev/null || fail "docview ended"
echo "ok"
