#!/bin/sh
# pardex's material lister under a private Xvfb with real clicks and
# typing: a run through the dialogue, its format field untouched, writes
# the list, frames its reports in the report file and ends with
# "READYWAIT"; refused or failed starts leave the old list as it was, as
# does a start while another program holds the list's lock.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/matlist_lib.sh"

open_lister

# ---- START with no input: "NOMATFILE", the old list stays ----
echo "checking: START with no input"
echo "old list" > "$list"
start_run
h_nomat=$(help_box_height)
close_help_box
is_hidden "No" || fail "asked about the output before the checks"
[ "$(cat "$list")" = "old list" ] || fail "START with no input changed the list"

# ---- The settings, and No at "MLFILEEXISTS" ----
# The format field stays untouched: empty, it stands for FORMATGEN1.
echo "checking: No at MLFILEEXISTS"
type_field field_right "Matlist Input Files" "board"
type_field field_below "Lines per Page" "0"
select_table_parts_file
start_run
wait_for is_visible "No" || fail "no question for the existing output"
click_named "No"
wait_for is_hidden "No" || fail "No left the question shown"
[ "$(cat "$list")" = "old list" ] || fail "No at MLFILEEXISTS changed the list"
[ ! -s "$report" ] || fail "the report file was not emptied: $(cat "$report")"

# ---- Yes: the list, the report file and "READYWAIT" ----
echo "checking: a run through the dialogue"
run_confirmed
cmp "$fixtures/pardex/ml_board_list" "$list" || fail "the list is not the expected one"
stars=$(sed -n 's/^STARS^D^//p' "$root/msg/pardex_ms")
{
    printf '%s\nMaterial list report for %s\n%s\n' "$stars" "$list" "$stars"
    printf '%s\n' "Opening the selected parts files" "Reading the input files" \
        "Looking up the entries in the parts files"
    printf '%s\nEnd of the material list report\n%s\n\n\n%s\n' "$stars" "$stars" "$ready"
} > "$WORK/report.want"
cmp "$WORK/report.want" "$report" || fail "report file: $(diff "$WORK/report.want" "$report")"
ls -A "$WORK/out" > "$WORK/out.names"
[ "$(cat "$WORK/out.names")" = "$(printf 'list\nreport')" ] || fail "left beside the list: $(cat "$WORK/out.names")"
shoot "$(main_window)" lister_run

status_ink ready
type_field field_right "Output Header Line" "$ready"
field_ink typed field_right "Output Header Line"
cmp -s "$WORK/ready.pgm" "$WORK/typed.pgm" || fail "the status line does not show \"$ready\""
type_field field_right "Output Header Line" ""

type_field field_below "Format Specification" "gen1"

# ---- Refused starts: the old list stays ----
echo "checking: an output that is an input, missing and unreadable inputs"
echo "old list" > "$list"
cp "$run/board_m" "$WORK/board.copy"
type_field field_right "Matlist Output" "$run/board_m"
start_run
h_unwritable=$(help_box_height)
close_help_box
cmp -s "$WORK/board.copy" "$run/board_m" || fail "the input was overwritten"
[ "$h_unwritable" -gt "$h_nomat" ] || fail "output = input: a box of $h_unwritable, not UNWRITABLE_RUN"
type_field field_right "Matlist Output" "$list"

: > "$run/gone_m"
type_field field_right "Matlist Input Files" "board, gone"
rm "$run/gone_m"
start_run
h_nosuch=$(help_box_height)
close_help_box
is_hidden "No" || fail "asked about the output with an input missing"
[ "$h_nosuch" -gt "$h_unwritable" ] || fail "a missing input: a box of $h_nosuch, not NOSUCHFILE"
[ "$(cat "$list")" = "old list" ] || fail "a missing input changed the list"
grep -q "M1730\|cannot be opened" "$report" && fail "a missing input started the run"

# Inputs that are no regular files (a FIFO, a directory, a device) are
# listed with the missing ones: when typed, and at START when regular
# files were typed and replaced by them afterwards. A box with two names
# more than NOSUCHFILE's with one is two lines higher.
lh=$((h_unwritable - h_nomat))
mkfifo "$run/fifo_m"
mkdir "$run/dir_m"
ln -s /dev/null "$run/dev_m"
type_field field_right "Matlist Input Files" "board, fifo, dir, dev"
[ "$(help_box_height)" -eq $((h_nosuch + 2 * lh)) ] || fail "typed inputs that are no regular files were taken"
close_help_box
: > "$run/fifo2_m"
: > "$run/dir2_m"
: > "$run/dev2_m"
type_field field_right "Matlist Input Files" "board, fifo2, dir2, dev2"
rm "$run/fifo2_m" "$run/dir2_m" "$run/dev2_m"
mkfifo "$run/fifo2_m"
mkdir "$run/dir2_m"
ln -s /dev/null "$run/dev2_m"
start_run
[ "$(help_box_height)" -eq $((h_nosuch + 2 * lh)) ] || fail "START took inputs that are no regular files"
shoot "$(main_window)" lister_special_inputs
close_help_box
is_hidden "No" || fail "asked about the output with inputs that are no regular files"
[ "$(cat "$list")" = "old list" ] || fail "inputs that are no regular files changed the list"

# An input that opens but cannot be read.
ln -s /proc/self/mem "$run/bad_m"
type_field field_right "Matlist Input Files" "board, bad"
run_confirmed
[ "$(cat "$list")" = "old list" ] || fail "a failed run changed the list"
grep -q "^Input file bad_m cannot be opened: no list is written\$" "$report" ||
    fail "no report of the unreadable input: $(cat "$report")"
grep -q "^$ready\$" "$report" && fail "a failed run reported $ready"
status_ink failed
cmp -s "$WORK/ready.pgm" "$WORK/failed.pgm" && fail "the status line shows $ready after a failed run"
ls -A "$WORK/out" > "$WORK/out.names"
[ "$(cat "$WORK/out.names")" = "$(printf 'list\nreport')" ] || fail "left beside the list: $(cat "$WORK/out.names")"
shoot "$(main_window)" lister_failed_run

# ---- A list in use by another program: told in the status line ----
echo "checking: START while another program holds the list's lock"
type_field field_right "Matlist Input Files" "board"
(exec 9<"$list" && flock -x 9 && exec sleep 600) >/dev/null 2>&1 &
holder=$!
trap 'kill "$holder" 2>/dev/null; cleanup' EXIT
list_locked() {
    ! flock -n "$list" true
}
wait_for list_locked || fail "the list's lock was not taken"
start_run
click_named "Yes"
wait_for is_hidden "Yes" || fail "Yes left the question shown"
in_use="File $list is in use by another program; nothing was written"
report_has_in_use() {
    grep -q -x -F "$in_use" "$report"
}
wait_for report_has_in_use || fail "no report of the list in use: $(cat "$report")"
settle
is_hidden " OK " || fail "a HELP-BOX for a list in use"
status_ink in_use
cmp -s "$WORK/in_use.pgm" "$WORK/failed.pgm" && fail "the status line does not tell the list in use"
shoot "$(main_window)" lister_list_in_use
kill "$holder"
[ "$(cat "$list")" = "old list" ] || fail "a start while the list was locked changed it"
ls -A "$WORK/out" > "$WORK/out.names"
[ "$(cat "$WORK/out.names")" = "$(printf 'list\nreport')" ] || fail "left beside the list: $(cat "$WORK/out.names")"

# ---- A long status text keeps its start and its end ----
echo "checking: the in-use report of a list in a 40-character directory"
long_list="$WORK/$(printf '%040d' 0 | tr 0 d)/list"
mkdir -p "${long_list%/list}"
echo "old list" > "$long_list"
type_field field_right "Matlist Output" "$long_list"
(exec 9<"$long_list" && flock -x 9 && exec sleep 600) >/dev/null 2>&1 &
holder=$!
long_locked() {
    ! flock -n "$long_list" true
}
wait_for long_locked || fail "the long list's lock was not taken"
run_confirmed
in_use="File $long_list is in use by another program; nothing was written"
wait_for report_has_in_use || fail "no report of the long list in use: $(cat "$report")"
settle
# The text is drawn whole or shortened to the line, both ends inside it.
set -- $(status_extent)
[ "$1" -ge 10 ] && [ "$2" -ge 10 ] || fail "the status text is cut at an end: $1 and $2 pixels left free"
room=$((($3 - 30) / $5))
[ ${#in_use} -gt "$room" ] || fail "the text of ${#in_use} characters fits $room, no shortening to see"
[ $(($4 / $5)) -ge $((room - 1)) ] && [ $(($4 / $5)) -le "$room" ] ||
    fail "the status line shows $(($4 / $5)) characters, not the $room that fit"
shoot "$(main_window)" lister_long_in_use
kill "$holder"
[ "$(cat "$long_list")" = "old list" ] || fail "a start while the long list was locked changed it"

stop_pardex
echo "all material-lister checks passed"
