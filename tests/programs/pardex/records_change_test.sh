#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: Change
# abandoned and confirmed, Change refused while another process has given
# the file other fields, Delete refused on a file that cannot be written,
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
click_named "  Change  "
form_box
form_type 0 A100
form_okay
wait_for record_form_shown || fail "no record form for A100"
below_caption "$stock_caption" 1x
record_ok
question_box > /dev/null
click_named "Yes"
expect_form_closed
expect_file "$stock" < "$WORK/before"

click_named "  Change  "
form_box
form_type 0 " B200 "
form_okay
wait_for record_form_shown || fail "no record form for B200"
below_caption "$stock_caption" 50
record_ok
expect_form_closed
{ printf '%s\n' "$header"; record A100 resistor 12; record C300 inductor 7; record B200 capacitor 50; } |
    expect_file "$stock"

# ---- Change while another process gives the file other fields ----
echo "checking: Change of a file restructured meanwhile"
cp "$stock" "$WORK/kept"
click_named "  Change  "
form_box
form_type 0 A100
form_okay
wait_for record_form_shown || fail "no record form for A100"
printf '2\n1 0 0 0 0\nPart\n8\n0..9A..Z\nNote\n20\na..z\n\nA100\nother\n\nR999\nkeep\n\n' > "$WORK/restructured"
cp "$WORK/restructured" "$WORK/f.new"
mv "$WORK/f.new" "$stock"
# Each OK is refused and leaves the new file whole.
for attempt in first second; do
    record_ok
    changed_box=$(help_box_height)
    shoot "$(main_window)" change_refused_$attempt
    close_help_box
    expect_file "$stock" < "$WORK/restructured"
done
# The file as it was again: the record the form kept replaces its old one.
cp "$WORK/kept" "$stock"
record_ok
expect_form_closed
{ printf '%s\n' "$header"; record C300 inductor 7; record B200 capacitor 50; record A100 resistor 12; } |
    expect_file "$stock"
cp "$stock" "$WORK/kept"

# ---- Delete on a file that cannot be written: the file stays ----
echo "checking: Delete on a file that cannot be written"
limit=$(prlimit --pid "$SCENE_PID" --fsize --output SOFT --noheadings | tr -d ' ')
prlimit --pid "$SCENE_PID" --fsize=32: || fail "no file size limit for pardex"
click_named "  Delete  "
form_box
form_type 0 C300
form_okay
unwritable_box=$(help_box_height)
shoot "$(main_window)" delete_unwritable
close_help_box
prlimit --pid "$SCENE_PID" --fsize="$limit": || fail "the file size limit was not given back"
expect_file "$stock" < "$WORK/kept"
[ $((changed_box - unwritable_box)) -eq $((4 * lh)) ] ||
    fail "boxes of $changed_box and $unwritable_box: not PFCHANGED and UNWRITABLE"

# ---- Delete: a missing key, a key too long, then a record ----
echo "checking: Delete"
cp "$stock" "$WORK/before"
click_named "  Delete  "
form_box
form_type 0 Z999
form_okay
expect_status 38
expect_file "$stock" < "$WORK/before"
click_named "  Delete  "
form_box
form_type 0 A100
form_okay
expect_status 13
{ printf '%s\n' "$header"; record C300 inductor 7; record B200 capacitor 50; } | expect_file "$stock"

# ---- List: every record in key order, each followed by STARS ----
echo "checking: List"
click_named "  List  "
form_box
form_type 0 "$WORK/list.txt"
form_okay
{ printf '%s\n%s\n%s\n%s\n' B200 capacitor 50 "$stars"; printf '%s\n%s\n%s\n%s\n' C300 inductor 7 "$stars"; } |
    expect_file "$WORK/list.txt"
click_named "  List  "
form_box
form_type 0 "$WORK/list.txt"
form_type 1 C
form_okay
printf '%s\n%s\n%s\n%s\n' C300 inductor 7 "$stars" | expect_file "$WORK/list.txt"
stop_pardex

echo "all checks of Change, Delete and List passed"
