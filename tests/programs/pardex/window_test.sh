#!/bin/sh
# pardex under a private Xvfb with real clicks: the main window and its
# labels, Help in English and German, Quit, the file check of the dialogue
# entries, the choice of parts files from the search table (the box showing
# the chosen entries marked), and the editor's three windows.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"

# ---- Main window, Help and Quit ----
echo "checking: Main window, Help and Quit"
start_pardex -V "$WORK/table_vs"
for name in " Quit " " Help " "Search Table File" "Report File:" " Parts File Editor "; do
    is_visible "$name" || fail "main window lacks \"$name\""
done
shoot "$main" main_window

click_named " Help "
wait_for is_visible "GENERAL_HELP" || fail "Help shows no English topics"
is_visible "ADD_PART" && is_visible "Select help item" || fail "topic box incomplete"
shoot "$main" help_topics
click_named "Apply"
h=$(help_box_height)
[ "$h" -gt 100 ] || fail "GENERAL_HELP's page is not shown (box height $h)"
shoot "$main" help_general
close_help_box
click_named "Exit"
wait_for is_hidden "GENERAL_HELP" || fail "Exit left the topic box shown"

click_named " Quit "
wait_for is_visible "No" || fail "Quit asks nothing"
click_named "No"
wait_for is_hidden "No" || fail "No left the question shown"
kill -0 "$SCENE_PID" 2>/dev/null || fail "No ended pardex"
click_named " Quit "
click_named "Yes"
finish_pardex 0

# ---- German help topics by the word for Yes ----
echo "checking: German help topics by the word for Yes"
sed 's/^YES_WORD^D^.*/YES_WORD^D^Ja/' "$root/msg/pardex_ms" > "$WORK/german_ms"
start_pardex -ms "$WORK/german_ms"
click_named " Help "
wait_for is_visible "Allgemeine_Hilfe" || fail "no German topics with Ja"
is_hidden "GENERAL_HELP" || fail "English topics with Ja"
shoot "$(main_window)" help_german
stop_pardex

# ---- A report file that cannot be opened keeps the dialogues closed ----
echo "checking: A report file that cannot be opened keeps the dialogues closed"
start_pardex -l "$WORK/no/such/dir/x.log"
click_named " Material Lister "
help_box_height > /dev/null
is_hidden "Matlist Output" || fail "lister shown without a report file"
close_help_box
stop_pardex

# ---- The lister: file check, choice from the search table ----
echo "checking: The lister: file check, choice from the search table"
start_pardex -V "$WORK/empty_vs"
show_lister
[ -f "$log" ] || fail "no report file"
click_named " Select from Search Table "
help_box_height > /dev/null
close_help_box
is_hidden "Found Parts Files" || fail "a selection box without parts files"
click_named " Exit "
stop_pardex

start_pardex -V "$WORK/table_vs"
show_lister
shoot "$(main_window)" lister_window
find_display
crop "$display_x" "$display_y" 400 80 "$WORK/none.rgb"

# open_table: the box with the known files.
open_table() {
    click_named " Select from Search Table "
    wait_for is_visible "$parts/p01_pf" || fail "the box lists no parts files"
}
# leave_table NAME: Exit, then the display as NAME.
leave_table() {
    click_named "Exit"
    wait_for is_hidden "Found Parts Files" || fail "Exit left the box shown"
    crop "$display_x" "$display_y" 400 80 "$WORK/$1.rgb"
}
# item_colour NAME: the colour of the box's entry NAME right of its text.
item_colour() {
    set -- $(abs_of "$(visible_named "$1")")
    crop $(($1 + $3 - 8)) $(($2 + $4 / 2)) 1 1 "$WORK/item.rgb"
    od -An -tx1 "$WORK/item.rgb" | tr -d ' \n'
}
# marks MARKED... -- PLAIN...: the box shows the first entries marked (not
# in the colour of an unchosen entry, $plain) and the others plain.
marks() {
    marked=true
    for entry in "$@"; do
        if [ "$entry" = "--" ]; then
            marked=false
            continue
        fi
        colour=$(item_colour "$parts/$entry")
        if $marked; then [ "$colour" != "$plain" ]; else [ "$colour" = "$plain" ]; fi || return 1
    done
}
open_table
shoot "$(main_window)" lister_table
plain=$(item_colour "$parts/p01_pf")
[ "$(item_colour "$parts/p02_pf")" = "$plain" ] || fail "the entries are not drawn alike"
click_named "$parts/p01_pf"
click_named "Apply"
wait_for marks p01_pf -- p02_pf || fail "Apply does not show p01_pf chosen"
leave_table one
cmp -s "$WORK/none.rgb" "$WORK/one.rgb" && fail "Apply selected nothing"
open_table
marks p01_pf -- p02_pf || fail "the box does not show p01_pf chosen when shown again"
click_named "$parts/p01_pf"
click_named "Apply"
wait_for marks -- p01_pf p02_pf || fail "a second Apply does not show p01_pf unchosen"
leave_table none_again
cmp -s "$WORK/none.rgb" "$WORK/none_again.rgb" || fail "a second Apply did not deselect"
open_table
click_named "All"
wait_for marks p01_pf p02_pf p03_pf || fail "All does not show every entry chosen"
shoot "$(main_window)" lister_table_all
leave_table all
cmp -s "$WORK/one.rgb" "$WORK/all.rgb" && fail "All selected one file only"
cmp -s "$WORK/none.rgb" "$WORK/all.rgb" && fail "All selected nothing"
open_table
click_named "Clear"
wait_for marks -- p01_pf p02_pf p03_pf || fail "Clear does not show the entries unchosen"
leave_table cleared
cmp -s "$WORK/none.rgb" "$WORK/cleared.rgb" || fail "Clear left a selection"
stop_pardex

# ---- The editor's three windows ----
echo "checking: The editor's three windows"
start_pardex -OP custom_pf -V "$WORK/table_vs"
show_editor
shoot "$(main_window)" editor_window

# The editor, creation and record windows lie on one place with one size.
editor=$(parent_of "$(parent_of "$(visible_named " Exit ")")")
others=$(xdotool search --name "^  OK  \$")
[ "$(echo "$others" | wc -l)" -eq 2 ] || fail "not two OK bars: $others"
for ok in $others; do
    window=$(parent_of "$(parent_of "$ok")")
    [ "$(geometry_of "$window")" = "$(geometry_of "$editor")" ] ||
        fail "window $window at $(geometry_of "$window"), the editor at $(geometry_of "$editor")"
    [ "$(map_state_of "$window")" != "IsViewable" ] || fail "window $window is shown"
done
xwininfo -tree -id "$(main_window)" > "$shots/window_tree.txt"
stop_pardex

echo "all window checks passed"
