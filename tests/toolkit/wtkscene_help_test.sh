# The application window with a help file: the help-topic selector lists
# the file's keys, OK shows the chosen key's text in the HELP-BOX, and a
# question asked from a callback answers 1 for Yes and 0 for No; the main
# window's WM_CLASS, WM_HINTS and WM_PROTOCOLS, and a window manager's
# close request, which on the main window closes the selector as Cancel
# does, on the question answers it as No does, and does nothing when the
# window has no close action.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

printf '%s\n' '$$ help texts' 'second ^D^ The second topic, a longer text' 'first ^D^ First topic' \
    > "$WORK/scene_he" || fail "no help file"

status=0
DISPLAY=:65432 "$WTKSCENE" app "$WORK/missing_he" > "$WORK/scene.out" 2>&1 || status=$?
[ "$status" -eq 255 ] || fail "status $status without a server, expected 255"

start_xvfb
status=0
"$WTKSCENE" app "$WORK/missing_he" > "$WORK/scene.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "status $status for a missing help file, expected 1"
grep -qx "Could not open help_file : $WORK/missing_he " "$WORK/scene.out" || fail "no help-file message"

start_scene app "$WORK/scene_he"
click_on() {
    xdotool mousemove --window "$(window_of "$1")" 5 5 click 1
}
is_viewable() {
    [ "$(map_state_of "$1")" = "IsViewable" ]
}
is_unmapped() {
    [ "$(map_state_of "$1")" = "IsUnMapped" ]
}
# The item button of a key, by its window name.
item_of() {
    xdotool search --name "^$1\$" | head -n 1
}
has_item() {
    [ -n "$(item_of "$1")" ]
}

main=$(window_of main)
xprop -id "$main" WM_CLASS WM_HINTS WM_PROTOCOLS > "$WORK/xprop" || fail "no properties"
grep -qxF 'WM_CLASS(STRING) = "wtkscene", "Torvik"' "$WORK/xprop" || fail "WM_CLASS: $(cat "$WORK/xprop")"
grep -q "accepts input or input focus: True" "$WORK/xprop" || fail "WM_HINTS: $(cat "$WORK/xprop")"
grep -q "protocols .*WM_DELETE_WINDOW" "$WORK/xprop" || fail "WM_PROTOCOLS: $(cat "$WORK/xprop")"
wm_close() {
    "${WMCLOSE:?path of the wmclose tool}" "$main" || fail "no close request sent"
}

selector=$(window_of helpselector)
is_unmapped "$selector" || fail "help-topic selector shown at start"
click_on Help
wait_for is_viewable "$selector" || fail "Help showed no selector"
wait_for has_item second || fail "no item for the key second"
has_item first || fail "no item for the key first"
sleep 0.3
mkdir -p "$TORVIK_BUILD_DIR/screenshots" || fail "no screenshots directory"
import -window root -crop 640x480+0+0 "$TORVIK_BUILD_DIR/screenshots/app-help-topics.png" || fail "no screenshot"

# The chosen key's text in the HELP-BOX (its blank after the key mark
# included): 3 + 32 characters of 8 pixels.
xdotool mousemove --window "$(item_of second)" 5 5 click 1
click_on TopicOK
helpbox=$(window_of helpbox)
wait_for is_viewable "$helpbox" || fail "OK showed no HELP-BOX"
[ "$(geometry_of "$helpbox" | cut -d' ' -f3)" = 280 ] || fail "HELP-BOX at $(geometry_of "$helpbox")"
sleep 0.3
import -window root -crop 640x480+0+0 "$TORVIK_BUILD_DIR/screenshots/app-help-box.png" || fail "no screenshot"
click_on OK
wait_for is_unmapped "$helpbox" || fail "OK left the HELP-BOX shown"
click_on TopicCancel
wait_for is_unmapped "$selector" || fail "Cancel left the selector shown"
click_on Help
wait_for is_viewable "$selector" || fail "Help showed no selector the second time"
wm_close
wait_for is_unmapped "$selector" || fail "the close request left the selector shown"

# Yes and No from a callback.
question=$(window_of questionbox)
click_on Ask
wait_for is_viewable "$question" || fail "no question box"
click_on " Yes "
expect_line "answer 1"
wait_for is_unmapped "$question" || fail "Yes left the question shown"
click_on Ask
wait_for is_viewable "$question" || fail "no question box the second time"
click_on " No "
expect_line "answer 0"
wait_for is_unmapped "$question" || fail "No left the question shown"
click_on Ask
wait_for is_viewable "$question" || fail "no question box the third time"
"$WMCLOSE" "$question" || fail "no close request sent to the question"
wait_for more_than "answer 0" 1 || fail "the close request gave no answer 0"
wait_for is_unmapped "$question" || fail "the close request left the question shown"
# Without a close action the request changes nothing: the next Ask asks.
wm_close
click_on Ask
wait_for is_viewable "$question" || fail "no question box after a request without a close action"
echo "ok"
