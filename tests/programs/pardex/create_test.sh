#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: creating parts
# files from field definitions: the number of fields and the key fields
# written back, the header bytes written, and the question before an
# existing file is replaced.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

retext CREATESUCCESS 3

open_editor
below_caption "Number of fields" 3
below_caption "Field numbers for key" "3, 1, 3, 25, -2, 7"

# ---- From field definitions ----
echo "checking: A parts file from field definitions"
beside_caption "New File Name:" "$run/made_pf"
create_new_file
wait_for create_shown || fail "no creation window"
is_visible "$(row_name 3)" && is_hidden "$(row_name 4)" || fail "not three rows"
fill_row 1 Part 300 "A..Z0..9"
# A leading blank: xdotool would take "-5" for an option.
fill_row 2 Description " -5" "a..z"
fill_row 3 Stock 12abc "0..9"
shoot "$(main_window)" creation_window
click_named "  OK  "
created=$(help_box_height)
close_help_box
is_hidden "$(row_name 1)" || fail "the creation window stayed shown"
printf '3\n3 1 7 0 0\nPart\n255\n0..9A..Z\nDescription\n0\na..z\nStock\n12\n0..9\n\n' | expect_file "$run/made_pf"

# An existing file: No keeps it and ends the creation, Yes replaces it.
cp "$run/made_pf" "$WORK/before"
create_new_file
wait_for create_shown || fail "no creation window"
click_named "  OK  "
answer "No"
wait_for is_hidden "$(row_name 1)" || fail "No left the creation window shown"
expect_file "$run/made_pf" < "$WORK/before"
create_new_file
wait_for create_shown || fail "no creation window"
below_caption "$(row_name 1)" A
below_caption "$(row_name 2)" B
below_caption "$(row_name 3)" C
click_named "  OK  "
answer "Yes"
[ "$(help_box_height)" -eq "$created" ] || fail "no CREATESUCCESS after Yes"
close_help_box
printf '3\n3 1 7 0 0\nA\n8\n\nB\n8\n\nC\n8\n\n\n' | expect_file "$run/made_pf"

stop_pardex

echo "all checks of the creation from field definitions passed"
