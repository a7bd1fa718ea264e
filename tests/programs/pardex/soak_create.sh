#!/bin/sh
# One of the soaks that soak_test.sh runs together.
# pardex under a private Xvfb with real clicks: the creation window of
# three rows opened by Create New File and closed by OK and No (the new
# file exists) many times leaves as many X windows as before, no more
# memory and the file untouched; three rows after twelve show the same
# windows as before them.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/soak_lib.sh"

echo kept > "$run/output_pf"
open_editor

# close_create: OK, and No to the question whether to replace the file.
close_create() {
    click_named "  OK  "
    answer No
    wait_for is_hidden "$(row_name 1)" || fail "No left the creation window open"
}
echo "checking: three rows after twelve"
beside_caption "Number of fields" 3
create_new_file
wait_for create_shown || fail "no creation window"
short=$(viewable_windows)
close_create
beside_caption "Number of fields" 12
create_new_file
wait_for create_shown || fail "no creation window of twelve rows"
close_create
beside_caption "Number of fields" 3
create_new_file
wait_for create_shown || fail "no creation window"
shoot "$(main_window)" create_after_long
[ "$(viewable_windows)" -eq "$short" ] ||
    fail "three rows show $(viewable_windows) windows after twelve, $short before"
close_create

echo "checking: the creation window opened and closed $soak_cycles times"
soak "creation window" "click= Create New File " "shown=  OK  " "click=  OK  " "click=No" "hidden=  OK  "
echo kept | expect_file "$run/output_pf"
stop_pardex
echo "the creation window soak passed"
