#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: Change
# abandoned and confirmed, Change refused while another process has given
# the file other fields and refused on a file that cannot be written (left
# through the question after the refusal), Delete refused on such a file,
# Delete of a missing and of a present key, and List from an empty and
# from a given start key, with what the parts file and the list hold
# after each.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

settext DELETESUCCESS "DELETESUCCESS"
settext NOENTRYFOUND "NOENTRYFOUND NOENTRYFOUND NOENTRYFOUND"
# The messages of a refused change, told apart by their line counts
# (NOPFFOUND has four).
retext UNWRITABLE 2
retext PFCORRUPT 3
retext KEYEXISTS 5
retext PFCHANGED 6
record C300 inductor 7 >> "$stock"
cp "$stock" "$WORK/before"

open_editor
choose_parts_file "$run/stock"

# ---- Change abandoned, then confirmed ----
echo "checking: Change abandoned and confirmed"
search_form "  Change  " A100
wait_for record_form_shown || fail "no record form for A100"
below_caption "$stock_caption" 1x
record_ok
question_box > /dev/null
click_named "Yes"
expect_form_closed
expect_file "$stock" < "$WORK/before"

search_form "  Change  " " B200 "
wait_for record_form_shown || fail "no record form for B200"
below_caption "$stock_caption" 50
record_ok
expect_form_closed
{ printf '%s\n' "$header"; record A100 resistor 12; record C300 inductor 7; record B200 capacitor 50; } |
    expect_file "$stock"

# ---- Change while another process gives the file other fields ----
echo "checking: Change of a file restructured meanwhile"
cp "$stock" "$WORK/kept"
search_form "  Change  " A100
wait_for record_form_shown || fail "no record form for A100"
printf '2\n1 0 0 0 0\nPart\n8\n0..9A..Z\nNote\n20\na..z\n\nA100\nother\n\nR999\nkeep\n\n' > "$WORK/restructured"
cp "$WORK/restructured" "$WORK/f.new"
mv "$WORK/f.new" "$stock"
# Each OK is refused and leaves the new file whole; No keeps the form.
for attempt in first second; do
    record_ok
    changed_box=$(question_height)
    shoot "$(main_window)" change_refused_$attempt
    answer No
    record_form_shown || fail "No closed the form after a refused change"
    expect_file "$stock" < "$WORK/restructured"
done
# The file as it was again: the record the form kept replaces its old one.
cp "$WORK/kept" "$stock"
record_ok
expect_form_closed
{ printf '%s\n' "$header"; record C300 inductor 7; record B200 capacitor 50; record A100 resistor 12; } |
    expect_file "$stock"
cp "$stock" "$WORK/kept"

# ---- Change on a file that cannot be written, every field emptied ----
# OK is refused with the reason and the question whether to leave; No
# returns to the form, Yes leaves it with the file as it was.
echo "checking: Change on a file that cannot be written"
limit=$(prlimit --pid "$SCENE_PID" --fsize --output SOFT --noheadings | tr -d ' ')
prlimit --pid "$SCENE_PID" --fsize=32: || fail "no file size limit for pardex"
search_form "  Change  " C300
fill_record "" "" ""
record_ok
unwritable_question=$(question_height)
shoot "$(main_window)" change_unwritable
answer No
record_form_shown || fail "No closed the form of a change that cannot be written"
record_ok
question_box > /dev/null
answer Yes
expect_form_closed
expect_file "$stock" < "$WORK/kept"
[ $((changed_box - unwritable_question)) -eq $((4 * lh)) ] ||
    fail "questions of $changed_box and $unwritable_question: not PFCHANGED and UNWRITABLE"

# ---- Delete on a file that cannot be written: the file stays ----
echo "checking: Delete on a file that cannot be written"
search_form "  Delete  " C300
unwritable_box=$(help_box_height)
shoot "$(main_window)" delete_unwritable
close_help_box
prlimit --pid "$SCENE_PID" --fsize="$limit": || fail "the file size limit was not given back"
expect_file "$stock" < "$WORK/kept"
# UNWRITABLE has two lines, NOPFFOUND four.
missing_file_box "  Delete  "
[ $((four_lines - unwritable_box)) -eq $((2 * lh)) ] ||
    fail "Delete on a file that cannot be written: a box of $unwritable_box, not UNWRITABLE"
choose_parts_file "$run/stock"

# ---- Delete: a missing key, a key too long, then a record ----
echo "checking: Delete"
cp "$stock" "$WORK/before"
search_form "  Delete  " Z999
expect_status 38
expect_file "$stock" < "$WORK/before"
search_form "  Delete  " A100
expect_status 13
{ printf '%s\n' "$header"; record C300 inductor 7; record B200 capacitor 50; } | expect_file "$stock"

# ---- List: every record in key order, each followed by STARS ----
echo "checking: List"
search_form "  List  " "$WORK/list.txt"
{ printf '%s\n%s\n%s\n%s\n' B200 capacitor 50 "$stars"; printf '%s\n%s\n%s\n%s\n' C300 inductor 7 "$stars"; } |
    expect_file "$WORK/list.txt"
search_form "  List  " "$WORK/list.txt" C
printf '%s\n%s\n%s\n%s\n' C300 inductor 7 "$stars" | expect_file "$WORK/list.txt"
stop_pardex

echo "all checks of Change, Delete and List passed"
