# Shared by the programs' X tests, sourced after wtkscene_lib.sh: the main
# window found by its title, the end of the program under test, buttons
# found by their window names, clicks on them, whether a click reaches
# them, where windows lie on the screen, and screenshots into $shots.
# A test whose program must have taken each click before the next input
# sets click_settle (to anything but empty): each click then waits until
# the program and the X server are idle (settle).

# main_window [--onlyvisible]: the first window (with --onlyvisible, the
# first mapped one) whose title begins with $main_title, which the
# program's lib sets; empty when there is none.
main_window() {
    "$TORVIK_BUILD_DIR/tests/findwindow" "$@" --first "^$main_title" || :
}
# expect_main_window: the main window into $main; fails when there is none.
expect_main_window() {
    main=$(main_window)
    [ -n "$main" ] || fail "no window titled $main_title"
}
# expect_end STATUS NAME OUTPUT: waits for the program under test
# ($SCENE_PID) to end with STATUS; NAME and its OUTPUT file tell a failure.
expect_end() {
    status=0
    wait "$SCENE_PID" || status=$?
    SCENE_PID=
    [ "$status" -eq "$1" ] || fail "$2 ended with $status, expected $1: $(cat "$3")"
}

# visible_named NAME: the first mapped window of that name (as xdotool
# search lists them), empty when there is none.
visible_named() {
    "$TORVIK_BUILD_DIR/tests/findwindow" --onlyvisible --first "^$1\$" || :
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
    [ -z "${click_settle:-}" ] || settle
}
# shoot WINDOW NAME: keeps the window's image as $shots/NAME.png.
shoot() {
    import -window "$1" "$shots/$2.png" 2>/dev/null || fail "no screenshot $2"
}

# settle: waits until the program under test ($SCENE_PID) has handled the
# input given so far and the X server has drawn what it sent. A program
# that ended on the input has settled too: the test checks its status.
settle() {
    "$TORVIK_BUILD_DIR/tests/settle" 30 "$SCENE_PID" "$XVFB_PID" && return 0
    kill -0 "$XVFB_PID" 2>/dev/null || fail "the X server ended"
    program_ended || fail "the program or the X server stayed busy"
}
program_ended() {
    ! kill -0 "$SCENE_PID" 2>/dev/null || grep -q ') Z ' "/proc/$SCENE_PID/stat" 2>/dev/null
}

# abs_of ID: "x y width height" of the window on the screen.
abs_of() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF }
        /Height:/ { h = $NF }
        END { print x, y, w, h }'
}
# centre_of ID: "x y" of the window's centre on the screen.
centre_of() {
    # shellcheck disable=SC2046
    set -- $(abs_of "$1")
    [ $# -eq 4 ] || set -- 0 0 0 0 # the window is gone
    echo $(($1 + $3 / 2)) $(($2 + $4 / 2))
}
# reaches NAME: the visible window NAME is the deepest window under its own
# centre, so that a click there reaches it.
reaches() {
    id=$(visible_named "$1")
    [ -n "$id" ] || return 1
    at=$(centre_of "$id")
    [ "$("$TORVIK_BUILD_DIR/tests/windowat" $at)" = "$(printf '0x%x' "$id")" ]
}
# outer_rect ID: "LEFT TOP RIGHT BOTTOM" of the window on the screen, its
# border included.
outer_rect() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } /Border width:/ { b = $NF } END { print x, y, x + w + 2 * b, y + h + 2 * b }'
}
# on_screen ID: the window lies wholly on the screen.
on_screen() {
    set -- $(outer_rect "$1") $(xwininfo -root | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h }')
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le "$5" ] && [ "$4" -le "$6" ]
}
# box_of NAME: the window of the box that holds the visible button NAME.
box_of() {
    # xwininfo without an id would wait for a click.
    box_button=$(visible_named "$1")
    [ -n "$box_button" ] || return 1
    xwininfo -children -id "$box_button" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'
}

# expect_box SHOT NAME...: the box of the visible button NAME lies wholly
# on the screen and each button takes a click at its centre; the screen is
# kept as sizes_${size}_SHOT, $size naming the main window's size.
expect_box() {
    shot=$1
    shift
    wait_for is_visible "$1" || fail "$size: no button \"$1\" ($shot)"
    box=$(box_of "$1")
    on_screen "$box" || fail "$size: the box of $shot spans $(outer_rect "$box"), beyond the screen"
    for name in "$@"; do
        wait_for reaches "$name" || fail "$size: a click on \"$name\" ($shot) reaches another window"
    done
    shoot root "sizes_${size}_$shot"
}
# resize_main WIDTH HEIGHT: the main window ($main) made that size, and
# the program done with it.
resize_main() {
    xdotool windowsize "$main" "$1" "$2"
    wait_for has_size "$1" "$2" || fail "the main window did not become $1x$2"
    settle
}
has_size() {
    set -- "$1" "$2" $(geometry_of "$main")
    [ "$1" = "$5" ] && [ "$2" = "$6" ]
}

# lines KEY N: a message-file entry KEY of N lines ("KEY", then "line 1"
# on), so that a box's height tells such messages apart.
lines() {
    printf '%s^D^%s\n' "$1" "$1"
    i=1
    while [ "$i" -lt "$2" ]; do
        echo "line $i"
        i=$((i + 1))
    done
}
