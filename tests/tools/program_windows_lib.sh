# Shared by the programs' X tests, sourced after wtkscene_lib.sh: buttons
# found by their window names, clicks on them and screenshots into $shots.
# A test whose program needs a moment after each click sets click_settle
# to the seconds to wait.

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
    [ -z "${click_settle:-}" ] || sleep "$click_settle"
}
# shoot WINDOW NAME: keeps the window's image as $shots/NAME.png.
shoot() {
    import -window "$1" "$shots/$2.png" 2>/dev/null || fail "no screenshot $2"
}
