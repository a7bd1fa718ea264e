#!/bin/sh
# pardex under a private Xvfb: a parts-file name typed into the editor that
# is too long for the current parts file is refused with a message; the
# field shows the current file again, and Add acts on that file.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/long_root_lib.sh"

# Seven lines, so that the HELP-BOX's height tells it from NOPFFOUND's four.
retext PFNAMETOOLONG 7

open_editor
# The height of NOPFFOUND's four lines.
missing_file_box "  Add  "

# The field's picture, with the stock file current.
field_picture() {
    settle
    crop "$file_x" "$file_y" 400 "$lh" "$WORK/$1.rgb"
}
choose_parts_file "$run/stock"
field_picture before

# 119 characters fit, with the suffix the name gets; 120 do not.
long="$run/$(text_of_length $((120 - ${#run} - 1 - 3)))"
[ $((${#long} + 3)) -eq 120 ] || fail "the long name has $((${#long} + 3)) characters"
choose_parts_file "$long"
refused=$(help_box_height)
[ "$refused" -gt "$four_lines" ] || fail "the long name showed no message of its own ($refused, $four_lines)"
shoot "$(main_window)" editor_name_too_long
close_help_box
field_picture after
cmp -s "$WORK/before.rgb" "$WORK/after.rgb" || fail "the field does not show the current parts file again"

# Add opens the current file's record form.
click_named "  Add  "
wait_for record_form_shown || fail "Add after the refused name opened no record form of the stock file"
shoot "$(main_window)" editor_form_of_current_file
echo "ok"
