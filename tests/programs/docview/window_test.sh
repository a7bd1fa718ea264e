#!/bin/sh
# docview under a private Xvfb with real clicks: the main window found by
# its title at the geometry of XPOSITION and XSIZE, the topic buttons of
# the first book, the menu bar's foot at the start and after an exposure,
# a topic's text and title, the search through the search
# box with its hit colours, marks and status, stepping with the arrows,
# the menus (books, help box, quit question) and an empty search.
# The texts the screen shows are read from the driver's report lines.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

docview_setup
sed -e 's/^XPOSITION^D^.*/XPOSITION^D^25 35/' -e 's/^XSIZE^D^.*/XSIZE^D^900 620/' \
    "$TORVIK_SOURCE_DIR/sample/msg/docview_ms" > "$root/msg/docview_ms"
# Books of the subdirectories, and two files that are no books.
mkdir -p "$root/msg/C" "$root/msg/german" "$root/msg/doc"
printf 'ctopic^D^A topic of the C book.\n' > "$root/msg/C/c_he"
printf 'gtopic^D^Ein Thema.\n' > "$root/msg/german/g_he"
printf 'dtopic^D^A topic of the doc book.\n' > "$root/msg/doc/d_he"
printf 'xtopic^D^Not a book.\n' > "$root/msg/x_help_he"
printf 'Not a book either.\n' > "$root/msg/readme"
book="$TORVIK_SOURCE_DIR/tests/fixtures/docview/search_he"

click_window() {
    xdotool mousemove --window "$1" 5 5 click 1
}
# after_click N: waits for the Nth report and keeps its lines in $WORK/state.
after_click() {
    wait_for has_states "$1" || fail "no report $1 after a click"
    awk -v n="$1" '/^state$/ { k++; next } k == n' "$WORK/scene.out" | head -n 5 > "$WORK/state"
}
# pixel_of WINDOW X Y: the colour of one pixel of the window as #RRGGBB.
# type_search TEXT: types into the shown search box's field.
type_search() {
    wait_for is_visible " OK " || fail "no search box"
    xdotool mousemove --window "$(window_of search_field)" 20 8 click 1
    sleep 0.2
    xdotool type --delay 20 "$1"
}
pixel_of() {
    import -window "$1" "$WORK/pixel.png" 2>/dev/null || fail "no image of window $1"
    convert "$WORK/pixel.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

start_xvfb
run_docview -H1 "$book"
[ "$cw" = 8 ] || fail "without -F the font is not 8x13bold: character width $cw"

# The main window, found by its title, where XPOSITION and XSIZE put it.
[ "$(geometry_of "$main")" = "25 35 900 620" ] || fail "main window at $(geometry_of "$main")"
for topic in a_print b_none c_upper d_overlap e_lines f_umlaut; do
    wait_for is_visible "$topic" || fail "no topic button $topic"
done
shoot "$main" first_book

# The menu bar (23 high, bevel 2) ends in its dark shadow under the
# titles from the start, before any pull-down was opened, and again after
# another client's window covered it.
bar_foot_dark() {
    [ "$(pixel_of "$main" 30 21)" = 2F4F4F ] && [ "$(pixel_of "$main" 30 22)" = 2F4F4F ]
}
wait_for bar_foot_dark || fail "the bar's foot under File is $(pixel_of "$main" 30 22), not dark"
xmessage -geometry 400x100+25+35 "a window on top" &
cover=$!
bar_covered() {
    ! bar_foot_dark
}
wait_for bar_covered || fail "the covering window never showed"
kill "$cover"
wait "$cover" 2>/dev/null
wait_for bar_foot_dark || fail "after an exposure the bar's foot under File is $(pixel_of "$main" 30 22)"
shoot "$main" exposed_bar

# A topic shows its text in a canvas of (longest + 3) x (lines + 3)
# characters (two lines and the empty one after the last line feed), and
# its title.
click_named a_print
after_click 1
expect_state "title <search_he> a_print"
expect_state "text a_print"
canvas=$(window_of canvas)
set -- $(geometry_of "$canvas")
[ "$3 $4" = "$(((25 + 3) * cw)) $(((3 + 3) * lh))" ] || fail "canvas of a_print is $3 x $4"
click_named b_none
after_click 2
expect_state "title <search_he> b_none"
expect_state "text b_none"

# The search box finds "Print" in three topics without regard to case;
# Return in the field does not search, OK does.
click_window "$(window_of search_button)"
type_search Print
xdotool key Return
sleep 0.5
[ "$(states)" -eq 2 ] || fail "Return in the search field searched"
click_named " OK "
after_click 3
wait_for is_hidden " OK " || fail "OK left the search box shown"
expect_state "hits 3"
expect_state "position 0"
expect_state "text a_print"
expect_state "title <search_he> a_print - [print]"
expect_state 'status "print" found in 3 topics; the arrows step through them.'
shoot "$main" found_search
green=00FF00
grey=D3D3D3
for topic in a_print c_upper e_lines; do
    [ "$(pixel_of "$(visible_named "$topic")" 4 4)" = "$green" ] || fail "$topic is not green"
done
for topic in b_none d_overlap f_umlaut; do
    [ "$(pixel_of "$(visible_named "$topic")" 4 4)" = "$grey" ] || fail "$topic is not grey"
done
# Every occurrence is marked (its cell below the baseline is green): line 1
# column 0, line 2 columns 3 and 17;
# the text between them is not.
shoot "$canvas" found_text
for place in "0 1" "3 2" "17 2"; do
    set -- $place
    [ "$(pixel_of "$canvas" $((10 + $1 * cw)) $((($2 + 1) * lh + 1)))" = "$green" ] ||
        fail "no mark at column $1 of line $2"
done
[ "$(pixel_of "$canvas" $((10 + 9 * cw)) $((2 * lh + 1)))" != "$green" ] || fail "a mark where there is no hit"

# The right arrow steps to the next hit and stops at the last one; the
# left arrow steps back and stops at the first.
right=$(window_of right_arrow)
left=$(window_of left_arrow)
n=3
step() {
    click_window "$1"
    n=$((n + 1))
    after_click "$n"
    expect_state "$2"
    expect_state "$3"
}
step "$right" "status Hit 2: c_upper" "text c_upper"
expect_state "title <search_he> c_upper - [print]"
step "$right" "status Hit 3: e_lines" "text e_lines"
step "$right" "status This is the last hit, 3: e_lines" "position 2"
expect_state "text e_lines"
shoot "$main" last_hit
step "$left" "status Hit 2: c_upper" "position 1"
step "$left" "status Hit 1: a_print" "position 0"
step "$left" "status This is the first hit, 1: a_print" "text a_print"

# The menu bar's titles; the Books menu lists every book with the suffix
# of its directory; choosing one lists its topics and ends the hits, while
# the key stays in the title.
for title in File Books Search Help; do
    wait_for is_visible "$title" || fail "no menu title $title"
done
click_named Books
# (Window names are matched as regular expressions.)
for entry in search_he docview_he 'c_he \(e\)' 'g_he \(d\)' 'd_he \(doc C\)'; do
    wait_for is_visible "$entry" || fail "no entry \"$entry\" in the Books menu"
done
for entry in x_help_he readme; do
    is_hidden "$entry" || fail "$entry listed as a book"
done
shoot "$main" books_menu
click_named 'c_he \(e\)'
wait_for is_visible ctopic || fail "choosing c_he (e) did not list its topics"
wait_for is_hidden a_print || fail "the old topic buttons stayed"
step "$right" "status There are no search hits." "hits 0"
expect_state "title <c_he (e)>  - [print]"
expect_state "text -"

# Help - About shows the help box until OK.
click_named Help
click_named About
wait_for is_visible " OK " || fail "About showed no help box"
shoot "$main" about_box
click_named " OK "
wait_for is_hidden " OK " || fail "OK left the help box shown"

# File - Quit asks; No goes on, Yes ends with status 0.
click_named File
click_named Quit
click_named No
wait_for is_hidden No || fail "No left the question shown"
kill -0 "$SCENE_PID" 2>/dev/null || fail "No ended docview"
click_named File
click_named Quit
wait_for is_visible Yes || fail "no question on Quit"
shoot "$main" quit_question
click_named Yes
expect_end 0 docview "$WORK/scene.out"

# Searching from the Search menu, then OK with the field emptied: the
# search ends; no colours, no marks, no status. This time "-F" names the
# font.
run_docview -H1 "$book" -F 9x15
[ "$cw $lh" = "9 15" ] || fail "-F 9x15 gave a font of $cw x $lh"
main=$(window_of main)
canvas=$(window_of canvas)
click_named c_upper
after_click 1
click_named Search
click_named 'Find text \.\.\.'
type_search print
click_named " OK "
after_click 2
expect_state "hits 3"
expect_state "text a_print"
[ "$(pixel_of "$canvas" 10 $((2 * lh + 1)))" = "$green" ] || fail "no mark after a search from the menu"
click_window "$(window_of search_button)"
wait_for is_visible " OK " || fail "no search box"
xdotool mousemove --window "$(window_of search_field)" 20 8 click 1
sleep 0.2
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
click_named " OK "
after_click 3
expect_state "hits 0"
expect_state "status "
expect_state "title <search_he> a_print"
expect_state "text a_print"
for topic in a_print c_upper e_lines; do
    [ "$(pixel_of "$(visible_named "$topic")" 4 4)" = "$grey" ] || fail "$topic still green after an empty search"
done
[ "$(pixel_of "$canvas" 10 $((2 * lh + 1)))" != "$green" ] || fail "a mark stayed after an empty search"
shoot "$main" empty_search
click_window "$(window_of right_arrow)"
after_click 4
expect_state "status There are no search hits."
echo "ok"
