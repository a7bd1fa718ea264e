# Shared by pardex's window tests: a root with the sample message file
# (three messages of the choice made four, six and eight lines long), a
# search table of twenty parts files, a working directory, a private Xvfb
# and helpers that find windows by name and drive them with real input.
# Sourced, not run.
: "${PARDEX:?path of the pardex program}"
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/program_windows_lib.sh"
click_settle=1
# The beginning of the main window's title (main_window).
main_title="TORVIK - Material Lister / Parts File Editor"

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
{ lines NOPFFOUND 4; lines TOMUCHPARTFILES 6; lines NOPARTSFILES 8; } >> "$root/msg/pardex_ms"
# Twenty known parts files; the working directory holds a 21st.
for n in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20; do
    : > "$parts/p${n}_pf"
done
printf '%s/\n' "$parts" > "$WORK/table_vs"
printf '%s/empty/\n' "$WORK" > "$WORK/empty_vs"
: > "$run/extra_pf"
: > "$run/notes.txt"

# start_pardex [ARG...]: pardex from the working directory until its main
# window shows and pardex waits for input (a click before that may land
# on a button not yet laid out), that window then in $main. SIGXFSZ
# ignored, so that a lowered file size limit (prlimit) makes writes fail
# instead of ending pardex.
start_pardex() {
    (cd "$run" && trap '' XFSZ && exec "$root/bin/pardex" "$@") > "$WORK/pardex.out" 2>&1 &
    SCENE_PID=$!
    wait_for is_visible " Material Lister " || fail "no main window: $(cat "$WORK/pardex.out")"
    expect_main_window
    settle
}
# finish_pardex STATUS: waits for pardex to end with that status.
finish_pardex() {
    expect_end "$1" pardex "$WORK/pardex.out"
}
stop_pardex() {
    stop_scene
}
# show_lister: the running pardex's material lister shown.
show_lister() {
    click_named " Material Lister "
    wait_for is_visible "Matlist Output" || fail "no lister window"
}
# show_editor: the running pardex's parts-file editor shown; where its
# parts-file field lies (file_x, file_y) and its line height (lh).
show_editor() {
    click_named " Parts File Editor "
    wait_for is_visible "New File Name:" || fail "no editor window"
    set -- $(abs_of "$(visible_named "Part File Selection:")")
    file_x=$(($1 + $3 + 20)) file_y=$2
    # The template caption is one line height below the name caption.
    set -- $(abs_of "$(visible_named "New File Name:")") $(abs_of "$(visible_named "Template File:")")
    lh=$(($6 - $2 - $4))
}
# crop X Y W H FILE: the screen's pixels of that area.
crop() {
    import -window root -crop "$3x$4+$1+$2" +repage "rgb:$5" 2>/dev/null || fail "no crop $5"
}
# click_at X Y: a click on the screen.
click_at() {
    xdotool mousemove "$1" "$2" click 1
    settle
}
# type_into X Y TEXT: a click into the field at X Y, Control-C to empty
# it, the text and Return.
type_into() {
    click_at "$1" "$2"
    xdotool key ctrl+c
    xdotool type --delay 20 "$3"
    xdotool key Return
    settle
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

# The lister's display of selected parts files: its area right of the
# "Select from Search Table" button, into display_x and display_y.
find_display() {
    set -- $(abs_of "$(visible_named " Select from Search Table ")")
    display_x=$(($1 + $3 + 35)) display_y=$(($2 - 26))
}

start_xvfb
