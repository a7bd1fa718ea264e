#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: the record
# form's OK while another program holds the parts file's lock (refused
# after the wait, the form kept, stored once the lock is free), the status
# line of a Delete cleared by the next operation, Add to a file that a
# killed writer left with an unfinished record (moved aside, the record
# stored, the side file named in the status line), Change of a record that
# another program deleted meanwhile (No keeps the form, Yes adds the values
# as a new record), changed meanwhile (No keeps the other's edit, Yes
# overwrites it) or deleted and added anew, and Delete refused once another
# program has given the file other fields.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

# Told apart by their line counts; the question after a refusal adds the
# one line of NOTSTORED_LEAVE.
retext KEYEXISTS 3
retext PFINUSE 6
retext RECORDGONE 5
retext RECORDCHANGED 8
retext PFCHANGED_DELETE 6
# The Delete's text speaks of no record window, which a Delete has not.
sample_text PFCHANGED_DELETE > "$WORK/delete_changed.txt"
[ -s "$WORK/delete_changed.txt" ] && ! grep -qi 'window' "$WORK/delete_changed.txt" ||
    fail "the sample's PFCHANGED_DELETE: $(cat "$WORK/delete_changed.txt")"
deleted_text=$(sample_text DELETESUCCESS)
aside_text=$(sample_text UNFINISHED_ASIDE)
[ -n "$deleted_text" ] && [ -n "$aside_text" ] || fail "the sample has no DELETESUCCESS or UNFINISHED_ASIDE"

holder=
release_lock() {
    [ -z "$holder" ] || kill "$holder" 2>/dev/null
    [ -z "$holder" ] || wait "$holder" 2>/dev/null
    holder=
}
trap 'release_lock; cleanup' EXIT
lock_taken() {
    ! flock -n "$stock" true
}

open_editor
choose_parts_file "$run/stock"

# ---- A refusal of known height: an existing key ----
click_named "  Add  "
fill_record A100 other 1
record_ok
key_exists=$(question_height)
answer No

# ---- OK while another program holds the lock ----
echo "checking: OK while the parts file is locked"
cp "$stock" "$WORK/before"
(exec 9<"$stock" && flock -x 9 && exec sleep 600) >/dev/null 2>&1 &
holder=$!
wait_for lock_taken || fail "the lock was not taken"
fill_record C300 inductor 7
record_ok
[ "$(question_height)" -eq $((key_exists + 3 * lh)) ] || fail "a held lock is not told with PFINUSE"
shoot "$(main_window)" record_file_in_use
answer No
record_form_shown || fail "No closed the form after a held lock"
expect_file "$stock" < "$WORK/before"
release_lock
record_ok
expect_form_closed
{ cat "$WORK/before"; record C300 inductor 7; } | expect_file "$stock"

# ---- The status line of a Delete, cleared by the next operation ----
echo "checking: the status line of an earlier operation"
cp "$stock" "$WORK/before"
search_form "  Delete  " C300
expect_status ${#deleted_text}
click_named "  Add  "
fill_record C300 inductor 7
record_ok
expect_form_closed
expect_status 0
expect_file "$stock" < "$WORK/before"

# ---- Add after a writer was killed in the middle of its append ----
echo "checking: Add to a file that ends in an unfinished record"
printf 'W7N772\nstress\n' >> "$stock"
click_named "  Add  "
fill_record D400 diode 3
record_ok
expect_form_closed
shoot "$(main_window)" record_after_unfinished
{ cat "$WORK/before"; record D400 diode 3; } | expect_file "$stock"
printf 'W7N772\nstress\n' | expect_file "$stock.unfinished"
# The status line tells it, with the side file's name.
aside_line="$aside_text stock_pf.unfinished"
expect_status ${#aside_line}
grep -q "stock_pf ended in an unfinished record; it was moved to .*stock_pf.unfinished" "$log" ||
    fail "the move is not in the log: $(tail -3 "$log")"

# ---- Change of a record deleted meanwhile ----
echo "checking: Change of a record deleted meanwhile"
search_form "  Change  " B200
wait_for record_form_shown || fail "no record form for B200"
{ printf '%s\n' "$header"; record A100 resistor 12; record C300 inductor 7; record D400 diode 3; } > "$WORK/without"
cp "$WORK/without" "$WORK/f.new"
mv "$WORK/f.new" "$stock"
below_caption "$stock_caption" 50
record_ok
[ "$(question_height)" -eq $((key_exists + lh)) ] || fail "a deleted record is not told with RECORDGONE"
shoot "$(main_window)" record_gone
answer No
record_form_shown || fail "No closed the form of a deleted record"
expect_file "$stock" < "$WORK/without"
record_ok
answer Yes
expect_form_closed
{ cat "$WORK/without"; record B200 capacitor 50; } | expect_file "$stock"

# ---- Change of a record another program changed meanwhile ----
# Another program edits the record and one more; No keeps both edits, Yes
# overwrites the record with the form's values and keeps the other edit.
echo "checking: Change of a record changed meanwhile"
search_form "  Change  " A100
wait_for record_form_shown || fail "no record form for A100"
sed -e 's/^resistor$/edited/' -e 's/^diode$/zener/' "$stock" > "$WORK/f.new"
cp "$WORK/f.new" "$WORK/edited"
mv "$WORK/f.new" "$stock"
below_caption "$stock_caption" 55
record_ok
[ "$(question_height)" -eq $((key_exists + 4 * lh)) ] || fail "a changed record is not told with RECORDCHANGED"
shoot "$(question_box)" record_changed
answer No
record_form_shown || fail "No closed the form of a changed record"
expect_file "$stock" < "$WORK/edited"
record_ok
[ "$(question_height)" -eq $((key_exists + 4 * lh)) ] || fail "a second OK is not asked again"
answer Yes
expect_form_closed
{ printf '%s\n' "$header"; record C300 inductor 7; record D400 zener 3; record B200 capacitor 50
  record A100 resistor 55; } | expect_file "$stock"

# ---- Change of a record deleted and added anew meanwhile ----
echo "checking: Change of a record deleted and added anew"
search_form "  Change  " B200
wait_for record_form_shown || fail "no record form for B200"
{ printf '%s\n' "$header"; record C300 inductor 7; record D400 zener 3; record A100 resistor 55
  record B200 other 9; } > "$WORK/f.new"
cp "$WORK/f.new" "$WORK/readded"
mv "$WORK/f.new" "$stock"
below_caption "$stock_caption" 60
record_ok
[ "$(question_height)" -eq $((key_exists + 4 * lh)) ] || fail "a record added anew is not told with RECORDCHANGED"
answer No
expect_file "$stock" < "$WORK/readded"
record_ok
answer Yes
expect_form_closed
{ printf '%s\n' "$header"; record C300 inductor 7; record D400 zener 3; record A100 resistor 55
  record B200 capacitor 60; } | expect_file "$stock"

# ---- Delete while another program gives the file other fields ----
echo "checking: Delete of a file restructured meanwhile"
# NOPFFOUND has four lines, PFCHANGED_DELETE six.
missing_file_box "  Delete  "
choose_parts_file "$run/stock"
click_named "  Delete  "
form_box
form_type 0 A100
printf '2\n1 0 0 0 0\nPart\n8\n0..9A..Z\nNote\n20\na..z\n\nA100\nother\n\n' > "$WORK/restructured"
cp "$WORK/restructured" "$WORK/f.new"
mv "$WORK/f.new" "$stock"
form_okay
[ "$(help_box_height)" -eq $((four_lines + 2 * lh)) ] || fail "Delete of a restructured file is not told with PFCHANGED_DELETE"
shoot "$(main_window)" delete_fields_changed
close_help_box
expect_file "$stock" < "$WORK/restructured"
stop_pardex

echo "all checks of changes beside other programs passed"
