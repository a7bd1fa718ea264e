#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: Add through the
# editor's record form. A parts file that does not exist, a value with a
# character that is not allowed (listed with its field number; No returns
# to the form), the corrected record appended, an existing key refused
# with the form kept after No, a form of empty values that writes nothing, and a
# record refused while the file has other fields, stored once it has its
# own again.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

retext KEYEXISTS 3
# PFCHANGED left out: its built-in default of two lines shows.
drop_key PFCHANGED
retext PFCORRUPT 5

open_editor
missing_file_box "  Add  "
is_hidden "$part_caption" || fail "a record form for a missing parts file"
choose_parts_file "$run/stock"

# ---- Add: a character that is not allowed, then corrected ----
echo "checking: Add with a faulty value"
cp "$stock" "$WORK/before"
click_named "  Add  "
fill_record C300 induct0r 7
shoot "$(main_window)" record_form
record_ok
q=$(question_box)
set -- $(geometry_of "$q")
one_fault=$4
crop_of_question() {
    set -- $(abs_of "$(question_box)")
    crop $(($1 + 4)) $(($2 + 4)) $(($3 - 8)) $((lh * 3)) "$1.rgb"
}
crop_of_question "$WORK/fault2"
click_named "No"
wait_for is_hidden "Yes" || fail "No left the question shown"
record_form_shown || fail "No did not return to the form"
expect_file "$stock" < "$WORK/before"
# The same fault in field 3 lists another number; two faults two entries.
below_caption "$description_caption" inductor
below_caption "$stock_caption" 7x
record_ok
crop_of_question "$WORK/fault3"
cmp -s "$WORK/fault2.rgb" "$WORK/fault3.rgb" && fail "faults in fields 2 and 3 read the same"
click_named "No"
below_caption "$description_caption" induct0r
record_ok
set -- $(geometry_of "$(question_box)")
[ "$4" -eq $((one_fault + 2 * lh)) ] || fail "two faults: a question $4 high, one fault: $one_fault"
click_named "No"
below_caption "$description_caption" "  inductor "
below_caption "$stock_caption" 7
record_ok
expect_form_closed
{ cat "$WORK/before"; record C300 inductor 7; } | expect_file "$stock"

# ---- Add: an existing key is refused; No keeps the form ----
echo "checking: Add of an existing key"
cp "$stock" "$WORK/before"
click_named "  Add  "
fill_record A100 other 1
record_ok
# KEYEXISTS (three lines) and the question whether to leave the form.
key_exists=$(question_height)
answer No
record_form_shown || fail "No closed the form after a refused key"
expect_file "$stock" < "$WORK/before"
# Every value emptied: nothing is written and the form closes.
fill_record "" "" ""
record_ok
expect_form_closed
expect_file "$stock" < "$WORK/before"

# ---- Add: the file's fields changed meanwhile; refused, the form kept ----
echo "checking: Add after the file's fields changed"
click_named "  Add  "
wait_for record_form_shown || fail "no record form"
below_caption "$part_caption" D400
printf '2\n1 0 0 0 0\nPart\n8\n0..9A..Z\nNote\n20\na..z\n\nA100\nother\n\n' > "$WORK/restructured"
cp "$WORK/restructured" "$stock"
record_ok
[ "$(question_height)" -eq $((key_exists - lh)) ] || fail "a changed header is not told with PFCHANGED"
shoot "$(main_window)" add_refused_fields_changed
answer No
record_form_shown || fail "No closed the form after a changed header"
expect_file "$stock" < "$WORK/restructured"
# The file as it was again: the values the form kept are stored.
cp "$WORK/before" "$stock"
record_ok
expect_form_closed
{ cat "$WORK/before"; record D400 "" ""; } | expect_file "$stock"

stop_pardex

echo "all checks of Add passed"
