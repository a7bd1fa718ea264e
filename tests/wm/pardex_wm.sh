#!/bin/sh
# pardex under a window manager: pardex_wm.sh SETTING (none,
# openbox-click, openbox-follow or twm), one Xvfb, manager and pardex for
# every case, driven with real input. The cases: the start-up text in the
# main window while it stands; no box on the screen after the start; the
# Quit question and the editor's search form of Change each drawn whole
# at their first and a later show, answered by their own buttons (the
# key typed into the form's field finds its record), closed by the
# manager's close request (the question as by No) and then withdrawn,
# and kept above the main window when it is raised; the main window
# resized while the Quit question waits laid out anew.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/wm/wm_lib.sh"

wm_setup pardex "${1:-}"
program_output="$WORK/pardex.out"

# ---- pardex's windows ----

# The Quit question, made at the start, and the search form, made anew at
# each show (search_box once it is shown).
find_windows() {
    quit_no=$(xdotool search --name '^No$' | head -n 1)
    quit_box=$(parent_window "$quit_no")
    [ -n "$quit_box" ] || fail "no Quit question made"
}
find_search_box() {
    okay=$(visible_named OKAY)
    [ -n "$okay" ] && search_box=$(parent_window "$okay") && [ -n "$search_box" ]
}
# no_boxes: the question answered No, the search form and the record form
# left through their OK buttons.
no_boxes() {
    dismiss "$quit_box" "$quit_no"
    if find_search_box; then
        dismiss "$search_box" "$okay"
    fi
    if record_form_shown; then
        record_ok
        settle_all
    fi
}
recover_state() {
    [ -n "${quit_box:-}" ] && is_running "$SCENE_PID" || return 0
    no_boxes
}

# ---- each box: open_K (shown on top), whole_K SHOT, answer_K, closed_K ----

# The Quit question: the Quit button when the main menu shows (the editor
# lies over it, not hiding it), else the close request on the main window.
open_quit() {
    is_viewable "$quit_box" && return 0
    no_boxes
    if reaches " Quit "; then
        press "$(visible_named " Quit ")"
    else
        wm_close "$main"
        settle_all
    fi
    soon is_viewable "$quit_box" || fail "Quit asked nothing"
    shown_on_top "$quit_box" "the Quit question"
}
whole_quit() {
    expect_box_whole "$quit_box" "$1" Yes No
}
answer_quit() {
    press "$quit_no"
}
closed_quit() {
    :
}

# The editor's search form of Change, on the parts file chosen before;
# lh from the editor's captions.
open_search() {
    if find_search_box; then
        editor_line_height
        return 0
    fi
    reaches "New File Name:" || fail "the editor does not show"
    editor_line_height
    no_boxes
    press "$(visible_named "  Change  ")"
    soon find_search_box || fail "Change showed no search form"
    shown_on_top "$search_box" "the search form"
}
# The template caption is one line height below the name caption.
editor_line_height() {
    set -- $(abs_of "$(visible_named "New File Name:")") $(abs_of "$(visible_named "Template File:")")
    [ $# -eq 8 ] || fail "the editor's captions do not show"
    lh=$(($6 - $2 - $4))
}
whole_search() {
    expect_box_whole "$search_box" "$1" OKAY
}
# The key typed with the pointer in the field: its record in the record
# form, left through OK.
answer_search() {
    form_box
    form_type 0 A100
    press "$(visible_named OKAY)"
    soon record_form_shown || fail "the key typed into the search form found no record"
    shoot "$main" record_of_the_key
    record_ok
    expect_form_closed
}
# Whatever the request did, no form is left open for the next case.
closed_search() {
    if record_form_shown; then
        record_ok
        settle_all
    fi
}

# ---- the other cases ----

# Images of the main window, once it is viewable, while the main menu
# does not show yet (before and after the image): one of them shows the
# start-up text.
startup_text() {
    startup_images " Material Lister "
}
only_main_at_start() {
    settle_all
    shoot "$main" main_at_start
    expect_only_main "after the start"
}
# The editor shown on the parts file of three records.
editor_on_file() {
    show_editor
    choose_parts_file "$run/stock"
    shoot "$main" editor
}

# The gaps of the main menu's Help and Parts File Editor buttons to the
# main window's right and bottom edges.
gaps() {
    set -- $(outer_rect "$main") $(outer_rect "$(visible_named " Help ")") \
        $(outer_rect "$(visible_named " Parts File Editor ")")
    echo "Help right $(($3 - $7)), Parts File Editor right $(($3 - ${11})) bottom $(($4 - ${12}))"
}
gaps_are() {
    [ "$(gaps)" = "$1" ]
}
resize_under_question() {
    reaches " Parts File Editor " || fail "the main menu does not show"
    open_quit
    before=$(gaps)
    set -- $(geometry_of "$main")
    w=$(($3 + 80)) h=$(($4 + 60))
    xdotool windowsize "$main" "$w" "$h"
    wait_for has_size "$w" "$h" || fail "the main window did not become ${w}x$h"
    settle_all
    press "$quit_no"
    expect_withdrawn "$quit_box" "the Quit question after No"
    running
    soon gaps_are "$before" || fail "after the resize to ${w}x$h the layout has $(gaps), not $before"
    shoot "$main" resized
}

# ---- the run ----

start_manager
(cd "$run" && exec "$root/bin/pardex" -V "$WORK/table_vs") > "$WORK/pardex.out" 2>&1 &
SCENE_PID=$!
run_case startup_text startup_text
wait_for is_visible " Material Lister " || fail "no main menu: $(cat "$WORK/pardex.out")"
expect_main_window
find_windows

run_case only_main_at_start only_main_at_start
box_cases quit
run_case resize_under_question resize_under_question
run_case editor_on_file editor_on_file
box_cases search
# Last: under no manager a box the main window was raised over may stay
# under it at its next shows.
for kind in quit search; do
    run_case "${kind}_above_main" stays_above "$kind"
done
finish_cases
