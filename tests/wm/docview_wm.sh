#!/bin/sh
# docview under a window manager: docview_wm.sh SETTING (none,
# openbox-click, openbox-follow or twm), one Xvfb, manager and docview
# for every case, driven with real input. The cases: the start-up text in
# the main window; no box on the screen after the start; the help box,
# the search box and the Quit question each drawn whole at their first
# and a later show, answered by their own buttons, closed by the
# manager's close request as by their OK, Cancel or No and then
# withdrawn, and kept above the main window when it is raised; the first
# help box leaving the main window around it as it was; text typed with
# the pointer over the search field searched for; every pull-down entry
# doing its work; a press outside docview while a pull-down is open
# closing it without reaching the window under it; the main window
# resized while the Quit question waits laid out anew.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/wm/wm_lib.sh"

docview_setup
wm_setup docview "${1:-}"
program_output="$WORK/scene.out"

# A main window smaller than the screen leaves room for another client
# and for presses on the root beside it.
sed -i 's/^XSIZE^D^.*/XSIZE^D^800 560/' "$root/msg/docview_ms"
grep -aqx 'XSIZE^D^800 560' "$root/msg/docview_ms" || fail "no XSIZE in docview_ms"
# The help file, a book too: the Help entries' texts of 4, 6 and 8 lines,
# told apart by the help box's height; "line" stands in all three.
{ lines ABOUT_PROGRAM 4; lines ABOUT_HELP 6; lines CMD_LINE 8; } > "$root/msg/docview_he"
# A second book.
printf 'alpha^D^The first topic.\nbeta^D^The second topic.\n' > "$root/msg/wm_he"

# ---- docview's windows ----

# The windows made at the start: the menu bar's titles (the topmost
# window of each name: the panel has a Search button too) and the boxes
# with their buttons (the help box holds the OK without a Cancel beside
# it).
find_windows() {
    for name in File Books Search Help; do
        id=$(for id in $(xdotool search --onlyvisible --name "^$name\$"); do
            set -- $(outer_rect "$id")
            echo "$2 $id"
        done | sort -n | head -n 1 | cut -d' ' -f2)
        [ -n "$id" ] || fail "no menu title $name"
        eval "title_$name=\$id"
    done
    search_cancel=$(xdotool search --name '^Cancel$' | head -n 1)
    search_box=$(parent_window "$search_cancel")
    question_no=$(xdotool search --name '^No$' | head -n 1)
    question_box=$(parent_window "$question_no")
    for id in $(xdotool search --name '^ OK $'); do
        if [ "$(parent_window "$id")" = "$search_box" ]; then
            search_ok=$id
        else
            about_ok=$id about_box=$(parent_window "$id")
        fi
    done
    [ -n "$search_box" ] && [ -n "$question_box" ] && [ -n "${about_box:-}" ] && [ -n "${search_ok:-}" ] ||
        fail "the boxes are not all made"
}
# choose TITLE ENTRY: the entry chosen with clicks on the title and on it.
choose() {
    no_boxes
    eval "press \"\$title_$1\""
    soon entry_shown "$2" || fail "the $1 pull-down shows no entry \"$2\""
    press "$entry"
}
entry_shown() {
    entry=$(visible_named "$1")
    [ -n "$entry" ]
}
pulldown_open() {
    for entry in Quit docview_he "Find text ..." About; do
        is_visible "$entry" && return 0
    done
    return 1
}
no_boxes() {
    shown=$(torvik_viewable)
    for pair in "$search_box $search_cancel" "$about_box $about_ok" "$question_box $question_no"; do
        set -- $pair
        case $shown in
        *"$(hex "$1")"*) dismiss "$1" "$2" ;;
        esac
    done
}
recover_state() {
    [ -n "${about_box:-}" ] && is_running "$SCENE_PID" || return 0
    no_boxes
    if pulldown_open; then
        xdotool mousemove --window "$(window_of canvas)" 20 20 click 1
        settle_all
    fi
}

# search_for TEXT: the search box shown, the pointer over its field, the
# field emptied (Control-C), the text typed and OK pressed; the driver's
# report in $WORK/state.
search_for() {
    open_search
    xdotool mousemove --window "$(window_of search_field)" 20 8
    settle_all
    xdotool key ctrl+c
    xdotool type --delay 20 "$1"
    settle_all
    click_reported "$search_ok"
}
# step left|right POSITION: an arrow clicked; the hit it shows.
step() {
    click_reported "$(window_of "$1_arrow")"
    expect_state "position $2"
}

# ---- each box: open_K (shown on top), whole_K SHOT, answer_K, closed_K ----

open_about() {
    is_viewable "$about_box" && return 0
    choose Help About
    soon is_viewable "$about_box" || fail "Help - About showed no help box"
    shown_on_top "$about_box" "the help box"
    # The height of About's three lines, for the other Help entries.
    geometry_of "$about_box" | cut -d' ' -f4 > "$WORK/about_height"
}
whole_about() {
    expect_box_whole "$about_box" "$1" " OK "
}
answer_about() {
    press "$about_ok"
}
closed_about() {
    :
}

open_search() {
    is_viewable "$search_box" && return 0
    no_boxes
    press "$(window_of search_button)"
    soon is_viewable "$search_box" || fail "the Search button showed no search box"
    shown_on_top "$search_box" "the search box"
}
whole_search() {
    expect_box_whole "$search_box" "$1" " OK " Cancel
}
# OK after the word typed with the pointer over the field: the hits of
# that word.
answer_search() {
    search_for line
    expect_state "hits 3"
}
# Closed as by Cancel: no search.
before_close_search() {
    states_before=$(states)
}
closed_search() {
    [ "$(states)" -eq "$states_before" ] || fail "the close request on the search box searched as OK does"
}

# The Quit question, asked by the close request on the main window.
open_question() {
    is_viewable "$question_box" && return 0
    no_boxes
    wm_close "$main"
    settle_all
    soon is_viewable "$question_box" || fail "the close request on the main window asked nothing"
    shown_on_top "$question_box" "the Quit question"
}
whole_question() {
    expect_box_whole "$question_box" "$1" Yes No
}
answer_question() {
    press "$question_no"
}
closed_question() {
    :
}

# ---- the other cases ----

# docview is held by the driver when all under the start-up text is made.
startup_text() {
    id=$(main_window)
    [ -n "$id" ] || fail "no main window while the start-up text stands"
    wait_for is_viewable "$id" || fail "the main window is not viewable while the start-up text stands"
    # docview is stopped: the X server and the manager alone settle.
    "$TORVIK_BUILD_DIR/tests/settle" 30 "$XVFB_PID" ${WM_PID:+"$WM_PID"} || fail "the X server or the manager stayed busy"
    import -window "$id" "$shots/startup_text.png" 2>/dev/null || fail "no image of the main window"
    middle_text "$shots/startup_text.png" || fail "no start-up text in the main window ($shots/startup_text.png)"
}
only_main_at_start() {
    settle_all
    shoot "$main" main_at_start
    expect_only_main "after the start"
    ! pulldown_open || fail "a pull-down shows after the start"
}
# The first help box over the main window: the main window's pixels around
# the box's area are the ones shown before it.
first_box_behind() {
    no_boxes
    import -window "$main" "$shots/about_first_before.png" 2>/dev/null || fail "no image of the main window"
    open_about
    import -window "$main" "$shots/about_first_behind.png" 2>/dev/null || fail "no image of the main window"
    set -- $(outer_rect "$main") $(outer_rect "$(top_of "$about_box")")
    area="rectangle $(($5 - $1)),$(($6 - $2)) $(($7 - $1 - 1)),$(($8 - $2 - 1))"
    convert "$shots/about_first_before.png" -fill magenta -draw "$area" "$WORK/before_masked.png" &&
        convert "$shots/about_first_behind.png" -fill magenta -draw "$area" "$WORK/behind_masked.png" ||
        fail "cannot mask the box's area"
    differ=$(compare -metric AE "$WORK/before_masked.png" "$WORK/behind_masked.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "$differ pixels of the main window outside the help box changed at its first show \
($shots/about_first_behind.png)"
}
# A Books entry: its book's topics listed instead of the other book's.
books_entry() {
    choose Books "$1"
    soon is_visible "$2" || fail "choosing $1 listed no topic $2"
    soon is_hidden "$3" || fail "choosing $1 left the topic $3 listed"
}
# The open Books pull-down: an override-redirect window of our class, a
# drop-down menu for a manager that draws such windows.
pulldown_properties() {
    open_books
    pulldown=$(parent_window "$(visible_named wm_he)")
    xwininfo -id "$pulldown" | grep -q 'Override Redirect State: yes' || fail "the pull-down is not override-redirect"
    xprop -id "$pulldown" WM_CLASS _NET_WM_WINDOW_TYPE > "$WORK/xprop" 2>&1 || fail "no properties of the pull-down"
    grep -q '^WM_CLASS(STRING) = "docview", "Torvik"$' "$WORK/xprop" || fail "the pull-down's WM_CLASS: $(cat "$WORK/xprop")"
    grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = .*_NET_WM_WINDOW_TYPE_DROPDOWN_MENU' "$WORK/xprop" ||
        fail "the pull-down is no drop-down menu: $(grep _NET_WM_WINDOW_TYPE "$WORK/xprop")"
    shoot root pulldown_open
    # Closed by the book shown already.
    press "$(visible_named docview_he)"
}
find_entry() {
    choose Search "Find text ..."
    soon is_viewable "$search_box" || fail "Find text ... showed no search box"
    whole_search find_text
    press "$search_cancel"
    expect_withdrawn "$search_box" "the search box after Cancel"
}
# Next hit and Previous hit, each seen from the hit the right arrow goes
# to afterwards; the search shows the first of three hits.
next_entry() {
    answer_search
    choose Search "Next hit"
    step right 2
}
previous_entry() {
    answer_search
    step right 1
    choose Search "Previous hit"
    step right 1
}
# help_entry ENTRY LINES: the help box, taller than About's (3 lines) by
# the extra lines.
help_entry() {
    [ -s "$WORK/about_height" ] || open_about
    about_height=$(cat "$WORK/about_height")
    choose Help "$1"
    soon is_viewable "$about_box" || fail "Help - $1 showed no help box"
    height=$(geometry_of "$about_box" | cut -d' ' -f4)
    [ "$height" -eq $((about_height + ($2 - 3) * lh)) ] ||
        fail "Help - $1: the help box is $height high, About's $about_height: not $2 lines of $lh pixels"
    shoot "$about_box" "help_$2_lines"
    press "$about_ok"
    expect_withdrawn "$about_box" "the help box after $1"
}
quit_entry() {
    choose File Quit
    soon is_viewable "$question_box" || fail "File - Quit asked nothing"
    press "$question_no"
    expect_withdrawn "$question_box" "the Quit question after No"
    running
}

# A press on another client's window, or on the root, while the Books
# pull-down is open: the pull-down closes and the press reaches neither
# (xmessage prints its button's label when it is pressed, twm opens its
# menu on a press on the root); the other window is not raised.
open_books() {
    no_boxes
    press "$title_Books"
    soon is_visible wm_he || fail "the Books title opened no pull-down"
}
other_client_shown() {
    [ -n "$(xdotool search --onlyvisible --name '^other_client$' 2>/dev/null)" ]
}
press_on_client() {
    set -- $(outer_rect "$(top_of "$main")")
    xmessage -print -buttons hit -geometry "+$(($3 + 20))+100" -title other_client "another client" \
        > "$WORK/xmessage.out" 2>&1 &
    xmessage=$!
    trap 'kill "$xmessage" 2>/dev/null' EXIT
    soon other_client_shown || fail "no window of xmessage"
    other=$(xdotool search --onlyvisible --name '^other_client$' | head -n 1)
    settle_all
    # Its button: the lowest window in it.
    button=$(xwininfo -tree -id "$other" | awk '/^ *0x/ { split($NF, p, "+"); if (p[3] + 0 >= y) { y = p[3] + 0; id = $1 } } END { print id }')
    at=$(centre_of "$button")
    open_books
    other_top=$(top_of "$other") main_top=$(top_of "$main")
    above "$other_top" "$main_top" && was=above || was=below
    shoot root pulldown_beside_client
    xdotool mousemove $at click 1
    settle_all
    soon is_hidden wm_he || fail "the pull-down stayed open after a press on another client"
    [ ! -s "$WORK/xmessage.out" ] || fail "the press reached the other client: it printed \"$(cat "$WORK/xmessage.out")\""
    is_running "$xmessage" || fail "the press reached the other client: it ended"
    above "$other_top" "$main_top" && now=above || now=below
    [ "$was" = "$now" ] || fail "the press raised the other client"
}
press_on_root() {
    set -- $(outer_rect "$(top_of "$main")")
    x=$(($3 + 60)) y=$(($4 - 20))
    [ "$("$TORVIK_BUILD_DIR/tests/windowat" "$x" "$y")" = "$(root_window)" ] || fail "the root does not lie at $x $y"
    viewable_tops > "$WORK/tops_before"
    open_books
    xdotool mousemove "$x" "$y" click 1
    settle_all
    soon is_hidden wm_he || fail "the pull-down stayed open after a press on the root"
    viewable_tops > "$WORK/tops_after"
    cmp -s "$WORK/tops_before" "$WORK/tops_after" || fail "the press on the root changed the windows on the screen: \
$(diff "$WORK/tops_before" "$WORK/tops_after" | grep '^[<>]' | tr '\n' ' ')"
    shoot root pulldown_closed_by_root
}

# The gaps of the search panel (along the work area's foot) and of its
# Search button to the main window's right and bottom edges.
gaps() {
    set -- $(outer_rect "$main") $(outer_rect "$(parent_window "$(window_of search_button)")") \
        $(outer_rect "$(window_of search_button)")
    echo "panel right $(($3 - $7)) bottom $(($4 - $8)), button bottom $(($4 - ${12}))"
}
gaps_are() {
    [ "$(gaps)" = "$1" ]
}
resize_under_question() {
    open_question
    before=$(gaps)
    set -- $(geometry_of "$main")
    w=$(($3 - 100)) h=$(($4 - 80))
    xdotool windowsize "$main" "$w" "$h"
    wait_for has_size "$w" "$h" || fail "the main window did not become ${w}x$h"
    settle_all
    press "$question_no"
    expect_withdrawn "$question_box" "the Quit question after No"
    running
    soon gaps_are "$before" || fail "after the resize to ${w}x$h the layout has $(gaps), not $before"
    shoot "$main" resized
}

# ---- the run ----

start_xvfb
start_manager
launch_held_docview
run_case startup_text startup_text
kill -CONT "$SCENE_PID"
docview_ready
find_windows

run_case only_main_at_start only_main_at_start
run_case about_first_behind first_box_behind
box_cases about
box_cases search
box_cases question
run_case pulldown_properties pulldown_properties
run_case books_wm_he books_entry wm_he alpha ABOUT_PROGRAM
run_case books_docview_he books_entry docview_he ABOUT_PROGRAM alpha
run_case search_find_text find_entry
run_case search_next_hit next_entry
run_case search_previous_hit previous_entry
run_case help_program help_entry "Using the help browser" 4
run_case help_books help_entry "About help books" 6
run_case help_command_line help_entry "Command line" 8
run_case press_on_client press_on_client
run_case press_on_root press_on_root
run_case resize_under_question resize_under_question
# Last: under no manager a box the main window was raised over may stay
# under it at its next shows.
for kind in about search question; do
    run_case "${kind}_above_main" stays_above "$kind"
done
run_case file_quit quit_entry
finish_cases
