# Emulated backing store: after another client's window covered the scene
# and went away, the toolkit repaints the very same pixels.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

start_xvfb
start_scene frames
shot() {
    import -window root -crop 640x240+0+0 "$WORK/$1.png" || fail "no screenshot $1"
}
sleep 0.3
shot before

xmessage -geometry 500x200+40+20 "a window on top" &
COVER_PID=$!
covered() {
    shot covered
    [ "$(compare -metric AE "$WORK/before.png" "$WORK/covered.png" null: 2>&1)" != "0" ]
}
wait_for covered || fail "the covering window never showed"
kill "$COVER_PID"
wait "$COVER_PID" 2>/dev/null

restored() {
    shot after
    [ "$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1)" = "0" ]
}
wait_for restored || fail "pixels differ after the exposure: $(compare -metric AE "$WORK/before.png" \
    "$WORK/after.png" null: 2>&1)"
cp "$WORK/after.png" "$TORVIK_BUILD_DIR/wtkscene-frames.png" 2>/dev/null
echo "ok"
