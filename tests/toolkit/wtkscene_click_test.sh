# Real clicks and keys through xdotool: callbacks in registration order,
# the sixth callback's message, button names, a shown box restricting
# input, Return on its button, and the modal loop's results.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

start_xvfb
start_scene buttons
grep -qx "Maximum number of callbacks reached. Callback not added" "$WORK/scene.out" || fail "no message"
one=$(xdotool search --name '^One$') || fail "no window named One"
[ "$one" = "$(window_of One)" ] || fail "window named One is $one"
xdotool mousemove --window "$one" 5 5 click 1
expect_line "callback One.b 9"
[ "$(grep '^callback' "$WORK/scene.out" | tr '\n' ' ')" = "callback One.a 7 callback One.b 9 " ] ||
    fail "callbacks out of order"
stop_scene

start_scene box
box=$(window_of box)
[ "$(map_state_of "$box")" = "IsUnMapped" ] || fail "box shown at start"
xdotool mousemove --window "$(window_of Show)" 5 5 click 1
box_shown() {
    [ "$(map_state_of "$box")" = "IsViewable" ]
}
wait_for box_shown || fail "box not shown"
xdotool mousemove --window "$(window_of Outside)" 5 5 click 1
xdotool mousemove --window "$(window_of Inside)" 5 5 key Return
expect_line "callback Inside 5"
grep -q "^callback Outside" "$WORK/scene.out" && fail "a click outside the shown box was handled"

box_hidden() {
    [ "$(map_state_of "$box")" = "IsUnMapped" ]
}
xdotool mousemove --window "$(window_of Close)" 5 5 click 1
expect_line "callback Close 6"
wait_for box_hidden || fail "Close left the box shown"
xdotool mousemove --window "$(window_of Ask)" 5 5 click 1
wait_for box_shown || fail "modal box not shown"
xdotool mousemove --window "$(window_of Inside)" 5 5 click 1
expect_line "modal 5"
wait_for box_hidden || fail "box shown after the modal loop"
xdotool mousemove --window "$(window_of Ask)" 5 5 click 1
wait_for box_shown || fail "modal box not shown again"
xdotool mousemove --window "$(window_of Inside)" 5 5 key Escape
expect_line "modal -1"
echo "ok"
