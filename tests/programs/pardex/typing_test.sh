#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: the individual
# choice of parts files, and the editor's typed parts file.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"

# The lister with the twenty known files.
start_pardex -V "$WORK/table_vs"
show_lister
find_display
# ---- The individual choice ----
echo "checking: The individual choice"
click_named " Select individual "
wait_for is_visible "Matching files:" || fail "no file selector"
shoot "$(main_window)" lister_selector
set -- $(abs_of "$(visible_named "Your selection:")")
line_x=$(($1 + 20)) line_y=$(($2 + 34))
type_into "$line_x" "$line_y" "$run/extra_pf"
click_named "Apply"
h6=$(help_box_height)
close_help_box
click_named "Exit"
wait_for is_hidden "Matching files:" || fail "Exit left the selector shown"
stop_pardex

# Without known files: a directory is refused, a new file is added
# selected, and the file list shows the "*_pf" files only.
start_pardex -V "$WORK/empty_vs"
click_named " Material Lister "
crop "$display_x" "$display_y" 400 80 "$WORK/empty.rgb"
click_named " Select individual "
wait_for is_visible "Matching files:" || fail "no file selector"
type_into "$line_x" "$line_y" "$run/adir_pf"
click_named "Apply"
h4=$(help_box_height)
close_help_box
[ "$h4" -lt "$h6" ] || fail "a directory: a box of $h4 (six lines: $h6)"
type_into "$line_x" "$line_y" "$run/extra_pf"
click_named "Apply"
settle
is_hidden " OK " || fail "a new parts file was refused"
click_named "Exit"
wait_for is_hidden "Matching files:" || fail "Exit left the selector shown"
crop "$display_x" "$display_y" 400 80 "$WORK/added.rgb"
cmp -s "$WORK/empty.rgb" "$WORK/added.rgb" && fail "the new file is not shown as selected"
click_named " Select individual "
wait_for is_visible "Matching files:" || fail "no file selector"
set -- $(abs_of "$(visible_named "Matching files:")")
crop $(($1 + 4)) $(($2 + 24)) 150 60 "$WORK/files_with.rgb"
stop_pardex

mv "$run/extra_pf" "$run/extra.txt"
start_pardex -V "$WORK/empty_vs"
click_named " Material Lister "
click_named " Select individual "
wait_for is_visible "Matching files:" || fail "no file selector"
set -- $(abs_of "$(visible_named "Matching files:")")
crop $(($1 + 4)) $(($2 + 24)) 150 60 "$WORK/files_without.rgb"
cmp -s "$WORK/files_with.rgb" "$WORK/files_without.rgb" && fail "the selector did not list extra_pf"
stop_pardex
mv "$run/extra.txt" "$run/extra_pf"

# ---- The editor: a typed name gets "_pf"; "-OP" names the new file ----
echo "checking: The editor's typed parts file"
start_pardex -OP custom_pf -V "$WORK/table_vs"
show_editor
type_into $((file_x + 40)) $((file_y + 8)) "custom"
set -- $(abs_of "$(visible_named "New File Name:")")
name_x=$(($1 + $3 + 10)) name_y=$2
crop $((file_x + 2)) $((file_y + 2)) 120 15 "$WORK/typed.rgb"
crop $((name_x + 2)) $((name_y + 2)) 120 15 "$WORK/option.rgb"
shoot "$(main_window)" editor_typed
cmp -s "$WORK/typed.rgb" "$WORK/option.rgb" ||
    fail "the typed custom does not show as custom_pf, the -OP value"
# A name too long for the current parts file is refused: the field shows
# the current file again.
type_into $((file_x + 40)) $((file_y + 8)) "$(printf '%0125d' 0)"
crop $((file_x + 2)) $((file_y + 2)) 120 15 "$WORK/too_long.rgb"
cmp -s "$WORK/typed.rgb" "$WORK/too_long.rgb" || fail "a name too long replaced the shown parts file"
stop_pardex

echo "all typing checks passed"
