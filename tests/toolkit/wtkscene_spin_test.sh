# Spinners in a program's main window: without a help file (no standard
# boxes) a click steps the value and the program goes on; the choice
# spinner's arrows are as wide as high plus 4 bevels, side by side, and
# it stops at its last string; with a help file a value out of range
# shows its message in the HELP-BOX until it is acknowledged.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

alive() {
    kill -0 "$SCENE_PID" 2>/dev/null || fail "the scene ended: $(tail -n 3 "$WORK/scene.out")"
}

start_xvfb
start_scene spin
grep -q '^window helpbox' "$WORK/scene.out" && fail "standard boxes without a help file"
# Bevel 3: the arrows 30 high are 42 wide, the up arrow just left of the
# down arrow and 15 pixels right of the value.
set -- $(geometry_of "$(window_of choice-up)")
up="$*" up_right=$(($1 + $3))
set -- $(geometry_of "$(window_of choice-down)")
[ "$up" = "$(($1 - 42)) $2 42 $4" ] && [ "$3 $4" = "42 30" ] || fail "arrows at $up and $*"
set -- $(geometry_of "$(window_of choice)")
[ $(($1 + $3 + 15 + 42)) -eq "$up_right" ] || fail "the value at $*, the up arrow at $up"
click spin-stepup
expect_line "value spin 10"
alive
click spin-stepdown
expect_line "value spin 7"
click field-bigup
expect_line "value field 7"
click field-stepdown
expect_line "value field 6"
click choice-down
expect_line "value choice Q"
click choice-down
expect_line "value choice R"
click choice-down
sleep 0.3
[ "$(grep -c '^value choice R$' "$WORK/scene.out")" = "2" ] || fail "the last string did not stay"
alive
mkdir -p "$TORVIK_BUILD_DIR/screenshots" || fail "no screenshots directory"
import -window root -crop 640x480+0+0 "$TORVIK_BUILD_DIR/screenshots/spin.png" || fail "no screenshot"
stop_scene

printf '%s\n' 'topic ^D^ A topic' > "$WORK/scene_he" || fail "no help file"
start_scene spin "$WORK/scene_he"
click Check
wait_for is_state helpbox IsViewable || fail "no HELP-BOX for a value out of range"
sleep 0.3
grep -q '^number ' "$WORK/scene.out" && fail "the call returned before the message was acknowledged"
import -window root -crop 640x480+0+0 "$TORVIK_BUILD_DIR/screenshots/spin-range.png" 2>/dev/null
# The box's OK: the one OK button in sight (the help-topic selector has another).
ok=
for id in $(xdotool search --name '^OK$'); do
    [ "$(map_state_of "$id")" = IsViewable ] && ok=$id
done
[ -n "$ok" ] || fail "no OK button in sight"
xdotool mousemove --window "$ok" 4 4 click 1
expect_line "number -1 11 message Between 1 and 10"
echo "ok"
