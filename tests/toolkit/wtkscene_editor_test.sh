# Editing text fields with real keys and clicks: typing and Return store
# the text and run the callback once; Escape gives -27 and still runs the
# callbacks; a click on a button ends the edit before the button acts; a
# paste from cut buffer 0 ends at its line feed and types the rest into the
# next field; an unchanged multi-line field ends each line with a line
# feed; a field of digits refuses a letter; an exposure while editing
# repaints the field as edited.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

shot() {
    import -window "$1" "$TORVIK_BUILD_DIR/wtkscene_editor_$2.png" || fail "no screenshot $2"
}

callbacks() {
    grep '^callback' "$WORK/scene.out"
}

start_xvfb
start_scene editor
one=$(window_of one)
shot "$one" empty

xdotool mousemove --window "$one" 5 5 click 1
xdotool type --delay 30 abc
xdotool key Return
expect_line "callback one abc"
[ "$(callbacks | grep -c '^callback one')" = 1 ] || fail "the callback of one ran $(callbacks | grep -c '^callback one') times"
shot "$one" abc
[ "$(compare -metric AE "$TORVIK_BUILD_DIR/wtkscene_editor_empty.png" \
    "$TORVIK_BUILD_DIR/wtkscene_editor_abc.png" null: 2>&1)" != 0 ] || fail "typed text not drawn"

xdotool mousemove --window "$(window_of Ask)" 5 5 click 1
xdotool mousemove --window "$(window_of two)" 5 5
xdotool type --delay 30 xy
xdotool key Escape
expect_line "edit -27"
[ "$(callbacks | tail -n 1)" = "callback two start" ] || fail "Escape: $(callbacks | tail -n 1)"

xdotool mousemove --window "$one" 2 5 click 1
xdotool type --delay 30 Z
xdotool mousemove --window "$(window_of Button)" 5 5 click 1
expect_line "callback Button"
[ "$(callbacks | tail -n 2 | tr '\n' '|')" = "callback one Zbc|callback Button|" ] ||
    fail "click on a button while editing: $(callbacks | tail -n 2 | tr '\n' '|')"

xdotool mousemove --window "$(window_of Cut)" 5 5 click 1
expect_line "cut"
xdotool mousemove --window "$(window_of paste1)" 5 5 click 1
xdotool key ctrl+v
expect_line "callback paste1 ab"
xdotool mousemove --window "$(window_of paste2)" 5 5 click 1
xdotool key Return
expect_line "callback paste2 cd"

multi=$(window_of multi)
xdotool mousemove --window "$multi" 20 20 click 1
xdotool mousemove --window "$(window_of Button)" 5 5 click 1
expect_line 'callback multi first\\nsecond\\n'
shot "$multi" multi

number=$(window_of number)
xdotool mousemove --window "$number" 5 5 click 1
xdotool type --delay 30 4a711
xdotool key Return
expect_line "callback number 4711"
shot "$(window_of main)" main

# An exposure while editing repaints the field as edited, cursor and all
# (^A redraws it first, so that only the editing differs).
main=$(window_of main)
xdotool mousemove --window "$(window_of two)" 5 5 click 1
xdotool type --delay 30 xy
xdotool key ctrl+a
xdotool type --delay 30 z
sleep 0.3
import -window "$main" "$WORK/before.png" || fail "no screenshot before"
xmessage -geometry 500x200+40+20 "a window on top" &
COVER_PID=$!
covered() {
    import -window root -crop 640x480+0+0 "$WORK/covered.png" &&
        [ "$(compare -metric AE "$WORK/before.png" "$WORK/covered.png" null: 2>&1)" != 0 ]
}
wait_for covered || fail "the covering window never showed"
kill "$COVER_PID"
wait "$COVER_PID" 2>/dev/null
restored() {
    import -window "$main" "$WORK/after.png" &&
        [ "$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1)" = 0 ]
}
wait_for restored || fail "the field differs after the exposure"
cp "$WORK/after.png" "$TORVIK_BUILD_DIR/wtkscene_editor_exposed.png"
xdotool key Return
expect_line "callback two xyzrt"
echo "ok"
