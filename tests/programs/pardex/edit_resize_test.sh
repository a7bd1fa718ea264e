#!/bin/sh
# pardex at its default size, its window made 1000 x 560 while the Report
# File field is being edited: once Return ends the edit, the buttons at the
# right and bottom edges follow the window, as after a size change made at
# any other time.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"

start_pardex -V "$WORK/table_vs"
[ "$(geometry_of "$main")" = "0 0 820 550" ] || fail "main window at $(geometry_of "$main"), not the default"

# at_edges: Help ends near the right edge and Parts File Editor near the
# bottom right corner of 1000 x 560.
at_edges() {
    set -- $(abs_of "$(visible_named " Help ")")
    [ $(($1 + $3)) -gt 950 ] && [ $(($1 + $3)) -le 1000 ] || return 1
    set -- $(abs_of "$(visible_named " Parts File Editor ")")
    [ $(($1 + $3)) -gt 950 ] && [ $(($1 + $3)) -le 1000 ] && [ $(($2 + $4)) -gt 520 ] && [ $(($2 + $4)) -le 560 ]
}

set -- $(abs_of "$(visible_named "Report File:")")
click_at $(($1 + $3 + 40)) $(($2 + $4 / 2))
xdotool type --delay 20 "x"
xdotool windowsize "$main" 1000 560
settle
shoot "$main" edit_resize_editing
xdotool key Return
wait_for at_edges || fail "after the edit the buttons stay at the old size: Help at $(abs_of "$(visible_named " Help ")")"
shoot "$main" edit_resize_after
echo "ok"
