#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: the main window
# and its labels, Help in English and German, Quit, the file check of the
# dialogue entries, the choice of parts files from the search table and one
# by one, the editor's typed parts file and the geometry of its windows.
set -u
: "${PARDEX:?path of the pardex program}"
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

shots="$TORVIK_BUILD_DIR/tests/programs/pardex"
mkdir -p "$shots"
root="$WORK/app"
run="$WORK/run"
parts="$WORK/parts"
mkdir -p "$root/bin" "$root/msg" "$root/tmp" "$run/adir_pf" "$parts"
cp "$PARDEX" "$root/bin/pardex"
log="$root/tmp/pardex.log"

# The sample message file, with the messages of the choice made four, six
# and eight lines long so that the HELP-BOX's height tells them apart.
grep -a -v -e '^NOPFFOUND' -e '^TOMUCHPARTFILES' -e '^NOPARTSFILES' \
    "$TORVIK_SOURCE_DIR/sample/msg/pardex_ms" > "$root/msg/pardex_ms"
lines() {
    printf '%s^D^%s\n' "$1" "$1"
    i=1
    while [ "$i" -lt "$2" ]; do
        echo "line $i"
        i=$((i + 1))
    done
}
{ lines NOPFFOUND 4; lines TOMUCHPARTFILES 6; lines NOPARTSFILES 8; } >> "$root/msg/pardex_ms"
# Twenty known parts files; the working directory holds a 21st.
for n in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20; do
    : > "$parts/p${n}_pf"
done
printf '%s/\n' "$parts" > "$WORK/table_vs"
printf '%s/empty/\n' "$WORK" > "$WORK/empty_vs"
: > "$run/extra_pf"
: > "$run/notes.txt"

start_pardex() {
    (cd "$run" && exec "$root/bin/pardex" "$@") > "$WORK/pardex.out" 2>&1 &
    SCENE_PID=$!
    wait_for is_visible " Material Lister " || fail "no main window: $(cat "$WORK/pardex.out")"
}
finish_pardex() {
    status=0
    wait "$SCENE_PID" || status=$?
    SCENE_PID=
    [ "$status" -eq "$1" ] || fail "pardex ended with $status, expected $1: $(cat "$WORK/pardex.out")"
}
stop_pardex() {
    kill "$SCENE_PID" 2>/dev/null
    wait "$SCENE_PID" 2>/dev/null
    SCENE_PID=
}

visible_named() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
is_visible() {
    [ -n "$(visible_named "$1")" ]
}
is_hidden() {
    [ -z "$(visible_named "$1")" ]
}
click_named() {
    wait_for is_visible "$1" || fail "no visible button \"$1\""
    xdotool mousemove --window "$(visible_named "$1")" 5 5 click 1
    sleep 0.2
}
main_window() {
    xdotool search --name "^TORVIK - Material Lister / Parts File Editor" | head -n 1
}
shoot() {
    import -window "$1" "$shots/$2.png" 2>/dev/null || fail "no screenshot $2"
}
# abs_of ID: "x y width height" on the screen.
abs_of() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF }
        /Height:/ { h = $NF }
        END { print x, y, w, h }'
}
# crop X Y W H FILE: the screen's pixels of that area.
crop() {
    import -window root -crop "$3x$4+$1+$2" +repage "rgb:$5" 2>/dev/null || fail "no crop $5"
}
# click_at X Y: a click on the screen.
click_at() {
    xdotool mousemove "$1" "$2" click 1
    sleep 0.2
}
# type_into X Y TEXT: a click into the field at X Y, Control-C to empty
# it, the text and Return.
type_into() {
    click_at "$1" "$2"
    xdotool key ctrl+c
    xdotool type --delay 20 "$3"
    xdotool key Return
    sleep 0.3
}
parent_of() {
    xwininfo -children -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'
}
# The HELP-BOX's height, when it is shown.
help_box_height() {
    wait_for is_visible " OK " || fail "no HELP-BOX"
    set -- $(geometry_of "$(parent_of "$(visible_named " OK ")")")
    echo "$4"
}
close_help_box() {
    click_named " OK "
    wait_for is_hidden " OK " || fail "OK left the HELP-BOX shown"
}

start_xvfb

# ---- Main window, Help and Quit ----
echo "checking: Main window, Help and Quit"
start_pardex -V "$WORK/table_vs"
main=$(main_window)
[ -n "$main" ] || fail "no window titled by the header"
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
click_named " Material Lister "
wait_for is_visible "Matlist Output" || fail "no lister window"
[ -f "$log" ] || fail "no report file"
click_named " Select from Search Table "
h8=$(help_box_height)
close_help_box
is_hidden "Found Parts Files" || fail "a selection box without parts files"
click_named " Exit "
stop_pardex

start_pardex -V "$WORK/table_vs"
click_named " Material Lister "
wait_for is_visible "Matlist Output" || fail "no lister window"
shoot "$(main_window)" lister_window
set -- $(abs_of "$(visible_named " Select from Search Table ")")
display_x=$(($1 + $3 + 35)) display_y=$(($2 - 26))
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
open_table
shoot "$(main_window)" lister_table
click_named "$parts/p01_pf"
click_named "Apply"
leave_table one
cmp -s "$WORK/none.rgb" "$WORK/one.rgb" && fail "Apply selected nothing"
open_table
click_named "$parts/p01_pf"
click_named "Apply"
leave_table none_again
cmp -s "$WORK/none.rgb" "$WORK/none_again.rgb" || fail "a second Apply did not deselect"
open_table
click_named "All"
leave_table all
cmp -s "$WORK/one.rgb" "$WORK/all.rgb" && fail "All selected one file only"
cmp -s "$WORK/none.rgb" "$WORK/all.rgb" && fail "All selected nothing"
open_table
click_named "Clear"
leave_table cleared
cmp -s "$WORK/none.rgb" "$WORK/cleared.rgb" || fail "Clear left a selection"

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
[ "$h6" -lt "$h8" ] || fail "the 21st file: a box of $h6 (eight lines: $h8)"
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
sleep 0.3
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

# ---- The editor: "-OP", a typed name gets "_pf", the three windows ----
echo "checking: The editor: -OP, a typed name gets _pf, the three windows"
start_pardex -OP custom_pf -V "$WORK/table_vs"
click_named " Parts File Editor "
wait_for is_visible "New File Name:" || fail "no editor window"
set -- $(abs_of "$(visible_named "Part File Selection:")")
file_x=$(($1 + $3 + 20)) file_y=$2
type_into $((file_x + 40)) $((file_y + 8)) "custom"
set -- $(abs_of "$(visible_named "New File Name:")")
name_x=$(($1 + $3 + 10)) name_y=$2
crop $((file_x + 2)) $((file_y + 2)) 120 15 "$WORK/typed.rgb"
crop $((name_x + 2)) $((name_y + 2)) 120 15 "$WORK/option.rgb"
shoot "$(main_window)" editor_window
cmp -s "$WORK/typed.rgb" "$WORK/option.rgb" ||
    fail "the typed custom does not show as custom_pf, the -OP value"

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
xwininfo -tree -id "$main" > "$shots/window_tree.txt"
stop_pardex

echo "all window checks passed"
