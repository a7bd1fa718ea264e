# The widgets scene: a screenshot of every widget kept in the build
# directory, then the scroll pane of 40 buttons driven by real input
# (xdotool, through XTest) and measured with xwininfo: one step per arrow
# click, a held arrow repeating only after 0.4 s, a trough click, and the
# thumb dragged to the end showing the last button, and flicked past
# either end and let go at once showing that end. The page's position is
# read off a button in view: its place in the page's window less its place
# in the content (button N at 5 + 30 (N - 1)).
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

start_xvfb
start_scene widgets

page=$(window_of page)
bar=$(window_of bar)
page_y() {
    xwininfo -children -id "$page" | awk '
        match($0, /"Button [0-9]+"/) {
            n = substr($0, RSTART + 8, RLENGTH - 9)
            for (i = 1; i <= NF; i++)
                if ($i ~ /^[0-9]+x[0-9]+[-+][0-9]+[-+][0-9]+$/) {
                    split($i, g, /[-+]/)
                    y = $i; sub(/^[0-9]+x[0-9]+[-+][0-9]+/, "", y)
                    if (y + 0 >= 0 && (best == "" || y + 0 < best + 0)) { best = y; at = y - (5 + 30 * (n - 1)) }
                }
        }
        END { print at }'
}
page_at() {
    [ "$(page_y)" = "$1" ]
}

# Drawn: take the picture once the pane shows its first button.
sleep 0.5
mkdir -p "$TORVIK_BUILD_DIR/screenshots" || fail "no screenshots directory"
import -window root -crop 640x480+0+0 "$WORK/widgets.png" || fail "no screenshot"
cp "$WORK/widgets.png" "$TORVIK_BUILD_DIR/screenshots/widgets.png.tmp" &&
    mv "$TORVIK_BUILD_DIR/screenshots/widgets.png.tmp" "$TORVIK_BUILD_DIR/screenshots/widgets.png" ||
    fail "screenshot not kept"

# The pane: 300 x 300, margins 10, 20, 40, 10, bevel 3. The bar is 270
# long with arrows of 18 (track start L = 21, track 228); the page of 40
# buttons (30 apart from y 5, 24 high) grew to 5 + 1170 + 24 + 5 = 1204.
[ "$(map_state_of "$bar")" = "IsViewable" ] || fail "the bar is not shown"
[ "$(geometry_of "$(window_of thumb)" | cut -d' ' -f4)" = 51 ] || fail "thumb is $(geometry_of "$(window_of thumb)")"
page_at 0 || fail "page not at the start: $(page_y)"
# Thumb 270 x 228 / 1204 = 51; an arrow steps 5, a page position of
# -(5 x 1204 / 228) = -26.
xdotool mousemove --window "$(window_of arrow2)" 5 5 click 1
wait_for page_at -26 || fail "one arrow step gives $(page_y)"
xdotool mousemove --window "$(window_of arrow1)" 5 5 click 1
wait_for page_at 0 || fail "back up gives $(page_y)"

# Held: one step at once, nothing more within 0.4 s, then repeating. A
# sample later than 0.38 s after the press (a loaded machine) is not judged.
milliseconds() {
    echo $(($(date +%s%N) / 1000000))
}
xdotool mousemove --window "$(window_of arrow2)" 5 5
pressed=$(milliseconds)
xdotool mousedown 1
sleep 0.25
held=$(page_y)
held_at=$(($(milliseconds) - pressed))
sleep 0.5
later=$(page_y)
xdotool mouseup 1
[ "$held_at" -gt 380 ] || [ "$held" = -26 ] || fail "held $held_at ms: $held"
[ "$later" -lt -26 ] || fail "held 0.75 s: $later"
# Held up until the start is reached, however slowly a loaded machine
# repeats.
xdotool mousemove --window "$(window_of arrow1)" 5 5 mousedown 1
wait_for page_at 0
reached=$?
xdotool mouseup 1
[ "$reached" -eq 0 ] || fail "held up arrow gives $(page_y)"

# The trough below the thumb: half a thumb (25), -(25 x 1204 / 228).
xdotool mousemove --window "$bar" 12 200 click 1
wait_for page_at -132 || fail "trough click gives $(page_y)"

# The thumb dragged past the end: at its end position 270 - 21 - 51 = 198
# the page's very end meets the viewport's, 264 - 1204 = -940, and the
# last button (y 1175) shows in the 264 pixels of the viewport.
xdotool mousemove --window "$(window_of thumb)" 10 10 mousedown 1
xdotool mousemove --window "$bar" 12 150
sleep 0.1
xdotool mousemove --window "$bar" 12 400
sleep 0.2
xdotool mouseup 1
wait_for page_at -940 || fail "dragged to the end: $(page_y)"
shown_at=$(geometry_of "$(window_of last)" | cut -d' ' -f2)
[ "$shown_at" -ge 0 ] && [ "$shown_at" -le $((264 - 12)) ] || fail "last button at $shown_at in the viewport"
import -window root -crop 640x480+0+0 "$WORK/end.png" &&
    cp "$WORK/end.png" "$TORVIK_BUILD_DIR/screenshots/widgets-end.png"

# The thumb pressed, moved in one motion 30 pixels past an end of the bar
# and let go at once: the page shows that end, whatever the drag saw.
set -- $(screen_geometry_of "$bar")
bar_x=$(($1 + 12)) bar_top=$2 bar_bottom=$(($2 + $4))
for flick in "upper $((bar_top - 30)) 0" "lower $((bar_bottom + 30)) -940"; do
    set -- $flick
    set -- "$@" $(screen_geometry_of "$(window_of thumb)")
    xdotool mousemove "$bar_x" $(($5 + $7 / 2)) mousedown 1 mousemove "$bar_x" "$2" mouseup 1
    wait_for page_at "$3" || fail "the thumb flicked past the $1 end leaves the page at $(page_y), not $3"
    import -window root -crop 640x480+0+0 "$WORK/flick.png" &&
        cp "$WORK/flick.png" "$TORVIK_BUILD_DIR/screenshots/widgets-flick-$1.png"
done
echo "ok"
