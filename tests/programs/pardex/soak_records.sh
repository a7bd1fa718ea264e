#!/bin/sh
# One of the soaks that soak_test.sh runs together.
# pardex under a private Xvfb with real clicks: the record form opened by
# Add and closed by its OK many times leaves as many X windows as before
# and no more memory; a short form after one of twenty fields shows the
# same windows as before it (no end label left, no scroll bar kept).
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/soak_lib.sh"

{
    echo 20
    echo "1 0 0 0 0"
    n=1
    while [ "$n" -le 20 ]; do
        printf 'F%02d\n8\na..z\n' "$n"
        n=$((n + 1))
    done
    echo
} > "$run/long_pf"
open_editor

echo "checking: a short record form after a long one"
choose_parts_file "$run/stock"
click_named "  Add  "
wait_for record_form_shown || fail "no record form"
short=$(viewable_windows)
record_ok
expect_form_closed
choose_parts_file "$run/long"
click_named "  Add  "
wait_for is_visible "$(rx "F01 (max. length 8) ")" || fail "no record form of twenty fields"
record_ok
wait_for is_hidden "$(rx "F01 (max. length 8) ")" || fail "the long record form stayed open"
choose_parts_file "$run/stock"
click_named "  Add  "
wait_for record_form_shown || fail "no record form"
shoot "$(main_window)" record_form_after_long
[ "$(viewable_windows)" -eq "$short" ] ||
    fail "the short form shows $(viewable_windows) windows after a long one, $short before"
record_ok
expect_form_closed

echo "checking: the record form opened and closed $soak_cycles times"
cp "$stock" "$WORK/before"
soak "record form" "click=  Add  " "shown=  OK  " "click=  OK  " "hidden=  OK  "
expect_file "$stock" < "$WORK/before"
stop_pardex
echo "the record form soak passed"
