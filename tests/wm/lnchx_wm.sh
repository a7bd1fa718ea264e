#!/bin/sh
# lnchx under a window manager: lnchx_wm.sh SETTING (none, openbox-click,
# openbox-follow or twm), one Xvfb, manager and lnchx for every case,
# driven with real input. The cases: the start-up text in the main window
# while it stands; no box on the screen after the start; the help box and
# the error box of an entry whose command fails each drawn whole at their
# first and a later show, answered by their OK, closed by the manager's
# close request as by OK and then withdrawn, and kept above the main
# window when it is raised.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/lnchx/lnchx_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/wm/wm_lib.sh"

lnchx_setup "$WORK/app"
wm_setup lnchx "${1:-}"
program_output="$WORK/lnchx.out"
lnchx_messages
exit_three_menu

# ---- lnchx's windows ----

# The boxes, made at the start: the error box holds ABORT, the help box
# the other OK.
find_windows() {
    error_abort=$(xdotool search --name '^ABORT$' | head -n 1)
    error_box=$(parent_window "$error_abort")
    for id in $(xdotool search --name '^OK$'); do
        if [ "$(parent_window "$id")" = "$error_box" ]; then
            error_ok=$id
        else
            help_ok=$id help_box=$(parent_window "$id")
        fi
    done
    [ -n "$error_box" ] && [ -n "${error_ok:-}" ] && [ -n "${help_box:-}" ] || fail "the boxes are not all made"
}
no_boxes() {
    dismiss "$error_box" "$error_ok"
    dismiss "$help_box" "$help_ok"
}
recover_state() {
    [ -n "${help_box:-}" ] && is_running "$SCENE_PID" || return 0
    no_boxes
}

# ---- each box: open_K (shown on top), whole_K SHOT, answer_K, closed_K ----

open_help() {
    is_viewable "$help_box" && return 0
    no_boxes
    press "$(visible_named " HELP ")"
    soon is_viewable "$help_box" || fail "HELP showed no help box"
    shown_on_top "$help_box" "the help box"
}
whole_help() {
    expect_box_whole "$help_box" "$1" OK
}
answer_help() {
    press "$help_ok"
}
closed_help() {
    :
}

# The error box of the entry whose command ends with status 3.
open_error() {
    is_viewable "$error_box" && return 0
    no_boxes
    press "$(visible_named "Exit three")"
    soon is_viewable "$error_box" || fail "the failed command showed no error box"
    shown_on_top "$error_box" "the error box"
}
whole_error() {
    expect_box_whole "$error_box" "$1" OK ABORT
}
answer_error() {
    press "$error_ok"
}
closed_error() {
    :
}

# ---- the other cases ----

startup_text() {
    startup_images Leave
}
only_main_at_start() {
    settle_all
    shoot "$main" main_at_start
    expect_only_main "after the start"
}

# ---- the run ----

start_xvfb
start_manager
start_lnchx
run_case startup_text startup_text
lnchx_shown Leave
find_windows

run_case only_main_at_start only_main_at_start
box_cases help
run_case error_first_show first_show error
run_case error_properties properties error
run_case error_answered answered error
run_case error_later_show later_show error
# Under no manager a box the main window was raised over may stay under it
# at its next shows.
for kind in help error; do
    run_case "${kind}_above_main" stays_above "$kind"
done
# Last, since a close request that did what ABORT does would end lnchx.
run_case error_wm_close wm_closed error
finish_cases
