#!/bin/sh
# pardex under a private Xvfb with real clicks and typing, the lister and
# the editor in one session: a run whose list marks an entry as not found,
# the record for that entry added through the editor's record form, and a
# second run that takes the new record's values into the list.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/matlist_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

parts_file="$ml_dir/parts_pf"
cp "$parts_file" "$WORK/parts.before"

# run_once: START over the settings typed, the old list replaced.
run_once() {
    select_table_parts_file
    run_confirmed
    grep -q "^$ready\$" "$report" || fail "the run did not end in $ready: $(cat "$report")"
}

open_lister
echo "checking: the first run finds no record for Q2N3904"
type_field field_right "Matlist Input Files" "board"
type_field field_below "Format Specification" "gen1"
type_field field_below "Lines per Page" "0"
echo "old list" > "$list"
run_once
cmp "$fixtures/pardex/ml_board_list" "$list" || fail "the first list is not the expected one"
grep -q '^3   Q2N3904          NOT FOUND ' "$list" || fail "Q2N3904 was found before it was added"
click_named " Exit "
wait_for is_hidden "Matlist Output" || fail "Exit left the lister shown"

echo "checking: the record added through the editor's form"
show_editor
choose_parts_file "$parts_file"
click_named "  Add  "
wait_for is_visible "$(rx "Part (max. length 16) ")" || fail "no record form for the lister's parts file"
below_caption "$(rx "Part (max. length 16) ")" Q2N3904
below_caption "$(rx "Description (max. length 60) ")" "Transistor NPN 40 V TO-92"
below_caption "$(rx "Maker (max. length 10) ")" ONSEMI
below_caption "$(rx "Price (max. length 8) ")" 0.04
below_caption "$(rx "Stock (max. length 5) ")" YES
shoot "$(main_window)" record_form_for_lister
record_ok
wait_for is_hidden "$(rx "Part (max. length 16) ")" || fail "the record form stayed open"
{
    cat "$WORK/parts.before"
    printf '%s\n\n' Q2N3904 "Transistor NPN 40 V TO-92" ONSEMI 0.04 YES
} | expect_file "$parts_file"
click_named " Exit "
wait_for is_hidden "New File Name:" || fail "Exit left the editor shown"

echo "checking: the second run takes the new record"
show_lister
run_once
cmp "$fixtures/pardex/ml_board_list_added" "$list" || fail "the second list: $(diff "$fixtures/pardex/ml_board_list_added" "$list")"
"$TORVIK_BUILD_DIR/tests/mlrun" -m "$root/msg/pardex_ms" -l 0 -p "$parts_file" -o "$WORK/mlrun.list" "$run/board_m" \
    2>/dev/null || fail "mlrun failed on the edited parts file"
cmp "$WORK/mlrun.list" "$list" || fail "the second list is not mlrun's on the same files"
shoot "$(main_window)" lister_after_edit

stop_pardex
echo "all checks of a run after an edit passed"
