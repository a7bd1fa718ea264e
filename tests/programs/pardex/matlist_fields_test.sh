#!/bin/sh
# pardex's material lister under a private Xvfb with real typing: what the
# format, lines and input fields keep and show, and inputs written back
# longer than a line of 256 characters that survive another edit.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/matlist_lib.sh"

open_lister
echo "checking: what the fields keep and show"
type_field field_below "Format Specification" "nosuch"
help_box_height > /dev/null
close_help_box
shows field_below "Format Specification" ""
type_field field_below "Format Specification" "gen1"
shows field_below "Format Specification" "FORMATGEN1"
type_field field_below "Lines per Page" "12"
type_field field_below "Lines per Page" "-5"
shows field_below "Lines per Page" "12"
type_field field_below "Lines per Page" "abc"
shows field_below "Lines per Page" "0"
type_field field_right "Matlist Input Files" "board,, board"
shows field_right "Matlist Input Files" "board_m, board_m,"

# Inputs found through the search table come back as absolute paths, more
# than 256 characters of them; ending another edit of the field keeps them.
set --
for n in 1 2 3 4 5 6 7; do
    cp "$run/board_m" "$ml_dir/board${n}_m"
    set -- "$@" "$ml_dir/board${n}_m"
done
"$TORVIK_BUILD_DIR/tests/mlrun" -m "$root/msg/pardex_ms" -l 0 -p "$ml_dir/parts_pf" -o "$WORK/seven.want" "$@" \
    2>/dev/null || fail "mlrun failed on the seven inputs"
type_field field_right "Matlist Input Files" "board1, board2, board3, board4, board5, board6, board7"
set -- $(field_right "Matlist Input Files")
click_at "$1" "$2"
xdotool key Return
settle
type_field field_right "Output Header Line" ""
select_table_parts_file
echo "old list" > "$list"
run_confirmed
cmp "$WORK/seven.want" "$list" || fail "the list of the seven inputs is not mlrun's"
stop_pardex
echo "all material-lister field checks passed"
