#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: the records of
# a parts file through the editor's forms. Add with a faulty value, an
# existing key refused, Change abandoned and confirmed, Delete, List, and
# the refusals of a key too long, a list over the parts file and Change on
# a file without key fields.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

retext KEYEXISTS 3
retext UNWRITABLE 5
settext DELETESUCCESS "DELETESUCCESS"
settext NOENTRYFOUND "NOENTRYFOUND NOENTRYFOUND NOENTRYFOUND"

part_caption=$(rx "Part (max. length 8) ")
description_caption=$(rx "Description (max. length 20) ")
stock_caption=$(rx "Stock (max. length 4) ")

# question_box: the question box's window, when it is shown.
question_box() {
    wait_for is_visible "Yes" || fail "no question"
    parent_of "$(visible_named "Yes")"
}
record_form_shown() {
    is_visible "$part_caption"
}
# fill_record PART DESCRIPTION STOCK
fill_record() {
    wait_for record_form_shown || fail "no record form"
    below_caption "$part_caption" "$1"
    below_caption "$description_caption" "$2"
    below_caption "$stock_caption" "$3"
}
record_ok() {
    click_named "  OK  "
}
expect_form_closed() {
    wait_for is_hidden "$part_caption" || fail "the record form stayed open"
}

open_editor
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

# ---- Add: an existing key is refused and the form stays ----
echo "checking: Add of an existing key"
cp "$stock" "$WORK/before"
click_named "  Add  "
fill_record A100 other 1
record_ok
key_box=$(help_box_height)
close_help_box
record_form_shown || fail "the form closed after a refused key"
expect_file "$stock" < "$WORK/before"
# Every value emptied: nothing is written and the form closes.
fill_record "" "" ""
record_ok
expect_form_closed
expect_file "$stock" < "$WORK/before"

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
# A start key too long is refused: the check of the list file empties no
# file and leaves none behind.
cp "$WORK/list.txt" "$WORK/list.before"
for list in "$WORK/list.txt" "$WORK/none.txt"; do
    click_named "  List  "
    form_box
    form_type 0 "$list"
    form_type 1 "$(printf '%0256d' 0)"
    form_okay
    expect_status 38
done
expect_file "$WORK/list.txt" < "$WORK/list.before"
[ ! -e "$WORK/none.txt" ] || fail "the check of the list file left a file"
# The parts file itself as the list: refused, the records kept.
cp "$stock" "$WORK/before"
click_named "  List  "
form_box
form_type 0 "$stock"
form_okay
unwritable_box=$(help_box_height)
close_help_box
[ "$unwritable_box" -eq $((key_box + 2 * lh)) ] ||
    fail "the list over the parts file: a box $unwritable_box high, not UNWRITABLE's"
expect_file "$stock" < "$WORK/before"
# A list file that cannot be opened for writing without waiting (a FIFO
# without a reader) is refused.
mkfifo "$WORK/fifo"
click_named "  List  "
form_box
form_type 0 "$WORK/fifo"
form_okay
[ "$(help_box_height)" -eq "$unwritable_box" ] || fail "a FIFO was taken as the list"
close_help_box
stop_pardex

# ---- Change on a file without key fields ----
echo "checking: Change on a file without key fields"
printf '1\n0 0 0 0 0\nOnly\n8\n\n\nx\n\n' > "$run/nokey_pf"
open_editor
choose_parts_file "$run/nokey_pf"
click_named "  Change  "
expect_status 38
is_hidden "OKAY" || fail "a search form without key fields"
# The file was closed: the next operation starts.
click_named "  Add  "
wait_for is_visible "$(rx "Only (max. length 8) ")" || fail "Add did not start after Change"
record_ok
wait_for is_hidden "$(rx "Only (max. length 8) ")" || fail "the record form stayed open"

# ---- A key too long is refused, never shortened ----
echo "checking: A key longer than 255 characters"
long=$(printf '%0250d' 0 | tr 0 a)
long_header='2
1 2 0 0 0
One
250
a..z
Two
250
a..z
'
{ printf '%s\n' "$long_header"; printf '%s\n\n\n' "$long"; printf 'b\nc\n\n'; } > "$run/long_pf"
choose_parts_file "$run/long_pf"
click_named "  Delete  "
form_box
form_type 0 b
form_type 1 c
form_okay
expect_status 13
{ printf '%s\n' "$long_header"; printf '%s\n\n\n' "$long"; } | expect_file "$run/long_pf"
cp "$run/long_pf" "$WORK/before"
click_named "  Delete  "
form_box
form_type 0 "$long"
form_type 1 bbbbbbbbbb
form_okay
expect_status 38
expect_file "$run/long_pf" < "$WORK/before"
stop_pardex

echo "all record checks passed"
