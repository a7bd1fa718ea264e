# xdotool windowsize on the main window: attached children stretch and the
# children of a scaling parent scale their offsets (a right-aligned button
# among them).
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

start_xvfb
start_scene attach
main=$(window_of main)
stretch=$(window_of stretch)
scaled=$(window_of scaled)
right=$(window_of Right)

[ "$(geometry_of "$stretch")" = "10 10 380 280" ] || fail "stretch before: $(geometry_of "$stretch")"
[ "$(geometry_of "$scaled")" = "20 20 80 40" ] || fail "scaled before: $(geometry_of "$scaled")"
[ "$(geometry_of "$right")" = "316 10 54 24" ] || fail "button before: $(geometry_of "$right")"

xdotool windowsize "$main" 600 450
stretched() {
    [ "$(geometry_of "$stretch")" = "10 10 580 430" ]
}
wait_for stretched || fail "stretch after: $(geometry_of "$stretch")"
# Offsets times 580/380 and 430/280, truncated: 20 -> 30, 100 -> 152; 20 -> 30, 60 -> 92.
[ "$(geometry_of "$scaled")" = "30 30 122 62" ] || fail "scaled after: $(geometry_of "$scaled")"
# The button's left offset 10 + 54 -> 97, right 10 -> 15, top 10 -> 15.
[ "$(geometry_of "$right")" = "483 15 82 24" ] || fail "button after: $(geometry_of "$right")"
echo "ok"
