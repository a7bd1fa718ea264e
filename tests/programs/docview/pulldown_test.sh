#!/bin/sh
# docview's Books pull-down while its main window moves, changes size, is
# unmapped, is wholly covered and loses the input focus to another
# program, under a private Xvfb with real input: each time the open
# pull-down closes and its title is drawn as before it opened; a click
# where the closed pull-down was chooses no book.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

docview_setup pulldown
printf 'other_topic^D^The other book.\n' > "$root/msg/other_he"

title_image() {
    import -window "$(visible_named Books)" "rgb:$1" 2>/dev/null || fail "no image of the Books title"
}
# open_books: the pull-down shown, the place of its entry other_he on the
# screen in entry_x, entry_y.
open_books() {
    click_named Books
    wait_for is_visible other_he || fail "no entry other_he in the Books menu"
    set -- $(centre_of "$(visible_named other_he)")
    entry_x=$1 entry_y=$2
}
# expect_closed HOW: the pull-down is gone and its title as it was.
expect_closed() {
    wait_for is_hidden other_he || fail "the pull-down stayed open after the main window $1"
    in_step
    title_image "$WORK/title_after.rgb"
    cmp -s "$WORK/title.rgb" "$WORK/title_after.rgb" || fail "the Books title stays drawn pressed after the main window $1"
    shoot root "closed_after_$1"
}

start_xvfb
run_docview
in_step
title_image "$WORK/title.rgb"

open_books
shoot root open
xdotool windowmove "$main" 40 30
expect_closed moved

open_books
xdotool windowsize "$main" 900 600
expect_closed resized

open_books
xdotool windowunmap "$main"
wait_for is_hidden other_he || fail "the pull-down stayed on the screen with its main window unmapped"
xdotool windowmap "$main"
wait_for is_visible Books || fail "the main window did not come back"
expect_closed unmapped
# Where the entry was: nothing of docview's there now, no book chosen.
xdotool mousemove "$entry_x" "$entry_y" click 1
in_step
is_hidden other_topic || fail "a click where the closed pull-down was chose the book other_he"

open_books
xmessage -geometry 1200x800+0+0 "a window over the whole main window" &
cover=$!
wait_for is_hidden other_he
closed=$?
kill "$cover"
wait "$cover" 2>/dev/null
[ "$closed" -eq 0 ] || fail "the pull-down stayed open with its main window wholly covered"
expect_closed covered

# Another program's window, raised and given the input focus over the
# pull-down as a window manager does: the pull-down closes, and a click
# where its entry was reaches that window and chooses no book.
xdotool windowfocus --sync "$main"
open_books
xmessage -geometry 400x300+$((entry_x - 100))+$((entry_y - 100)) -title other_program "another program" &
other=$!
is_other_shown() {
    [ -n "$(xdotool search --onlyvisible --name '^other_program$' 2>/dev/null)" ]
}
wait_for is_other_shown || fail "no window of the other program"
other_window=$(xdotool search --onlyvisible --name '^other_program$' | head -n 1)
xdotool windowraise "$other_window" windowfocus --sync "$other_window"
wait_for is_hidden other_he || fail "the pull-down stayed open when another program took the input focus"
under=$("$TORVIK_BUILD_DIR/tests/windowat" "$entry_x" "$entry_y")
{ [ "$under" = "$(printf '0x%x' "$other_window")" ] || xwininfo -tree -id "$other_window" | grep -q "^ *$under "; } ||
    fail "where the entry was lies $under, no window of the other program"
xdotool mousemove "$entry_x" "$entry_y" click 1
in_step
is_hidden other_topic || fail "a click on the other program where the pull-down was chose the book other_he"
kill "$other"
wait "$other" 2>/dev/null
expect_closed focus_out

# The pull-down still works.
open_books
click_named other_he
wait_for is_visible other_topic || fail "choosing other_he did not list its topic"
echo "ok"
