# Shared by the programs' tests of the window manager's conventions,
# sourced after program_windows_lib.sh: the close request a window manager
# sends, and the properties it reads.
: "${WMCLOSE:?path of the wmclose tool}"

# wm_close ID: the window manager's close request to the window.
wm_close() {
    "$WMCLOSE" "$1" || fail "no close request sent to $1"
}

# expect_end_when_destroyed ID PROGRAM OUTPUT: another client destroys
# the main window; the program says so and ends with status 1.
expect_end_when_destroyed() {
    "$WMCLOSE" -destroy "$1" || fail "$1 not destroyed"
    status=0
    wait "$SCENE_PID" || status=$?
    SCENE_PID=
    [ "$status" -eq 1 ] || fail "$2 ended with $status after its window was destroyed: $(cat "$3")"
    grep -qxF "The program's window was destroyed by another program: program termination" "$3" ||
        fail "$2 did not say its window was destroyed: $(cat "$3")"
}

# expect_wm_properties ID NAME: WM_CLASS is NAME and Torvik, WM_HINTS
# asks for input, WM_PROTOCOLS holds WM_DELETE_WINDOW.
expect_wm_properties() {
    xprop -id "$1" WM_CLASS WM_HINTS WM_PROTOCOLS > "$WORK/xprop" 2>&1 || fail "no properties of $1"
    grep -qxF "WM_CLASS(STRING) = \"$2\", \"Torvik\"" "$WORK/xprop" || fail "WM_CLASS of $2: $(cat "$WORK/xprop")"
    grep -q "accepts input or input focus: True" "$WORK/xprop" || fail "WM_HINTS of $2: $(cat "$WORK/xprop")"
    grep -q "^WM_PROTOCOLS(ATOM): protocols .*WM_DELETE_WINDOW" "$WORK/xprop" ||
        fail "WM_PROTOCOLS of $2: $(cat "$WORK/xprop")"
}

# expect_sole_top_level ID WHAT: the window is the root's only viewable
# child that a window manager manages (pull-downs are override-redirect),
# so the selector on screen (WHAT) lies inside it and the window manager's
# close button it has is the main window's.
expect_sole_top_level() {
    managed=""
    for child in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        xwininfo -id "$child" > "$WORK/child" || continue
        grep -q 'Map State: IsViewable' "$WORK/child" || continue
        grep -q 'Override Redirect State: yes' "$WORK/child" || managed="$managed $child"
    done
    [ "$(echo $managed)" = "$(printf '0x%x' "$1")" ] ||
        fail "with $2 shown the viewable managed children of the root are:$managed, not only $(printf '0x%x' "$1")"
}

# expect_transient_box BOX MAIN WHAT: the box on screen (WHAT) is a window
# of its own for the window manager: a child of the root, not
# override-redirect, transient for the main window, placed by the program
# (a user-specified position), answering close requests, and wholly on
# the screen.
expect_transient_box() {
    xwininfo -children -id "$1" > "$WORK/box" || fail "no window $1 for $3"
    grep -q 'Parent window id: .*(the root window)' "$WORK/box" || fail "$3 is no child of the root: $(cat "$WORK/box")"
    xwininfo -id "$1" > "$WORK/box"
    grep -q 'Override Redirect State: no' "$WORK/box" || fail "$3 is override-redirect"
    xprop -id "$1" WM_TRANSIENT_FOR WM_NORMAL_HINTS WM_PROTOCOLS > "$WORK/xprop" 2>&1 || fail "no properties of $3"
    grep -qi "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$2")\$" "$WORK/xprop" ||
        fail "$3 is not transient for the main window: $(cat "$WORK/xprop")"
    grep -q "user specified location" "$WORK/xprop" || fail "$3 has no position hint: $(cat "$WORK/xprop")"
    grep -q "^WM_PROTOCOLS(ATOM): protocols .*WM_DELETE_WINDOW" "$WORK/xprop" ||
        fail "$3 does not take close requests: $(cat "$WORK/xprop")"
    on_screen "$1" || fail "$3 spans $(outer_rect "$1"), beyond the screen"
}

# expect_quit_question MAIN PROGRAM: a close request on the main window
# asks the Quit question and No keeps the program running; while the
# question is shown, another request on the main window leaves it waiting
# for its answer, and a request on the question answers it as No does.
expect_quit_question() {
    wm_close "$1"
    wait_for is_visible "No" || fail "the close request asks nothing"
    shoot "$1" wm_quit_question
    click_named "No"
    wait_for is_hidden "No" || fail "No left the question shown"
    is_running "$SCENE_PID" || fail "No ended $2: $(cat "$WORK/$2.out")"
    wm_close "$1"
    wait_for is_visible "No" || fail "the close request asks nothing the second time"
    wm_close "$1"
    settle
    is_visible "No" || fail "a request on the main window answered the shown question"
    click_named "No"
    wait_for is_hidden "No" || fail "No left the question shown"
    wm_close "$1"
    wait_for is_visible "No" || fail "the close request asks nothing the third time"
    wm_close "$(box_of "No")"
    wait_for is_hidden "No" || fail "a request on the shown question left it shown"
    is_running "$SCENE_PID" || fail "a request on the shown question ended $2"
}

# is_running PID: the process has not ended.
is_running() {
    kill -0 "$1" 2>/dev/null
}
