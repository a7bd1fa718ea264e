# Message and form boxes through real clicks, measured with xwininfo: a
# box sized to its message and centred over its parent, its button's
# callback hiding it, a two-line message shown twice resizing once, a
# box's border in its foreground unless a border colour was given, and a
# form whose captions sit directly above their fields.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

start_xvfb
start_scene boxes

is_mapped() {
    [ "$(map_state_of "$1")" = "IsViewable" ]
}
is_unmapped() {
    [ "$(map_state_of "$1")" = "IsUnMapped" ]
}
click_on() {
    xdotool mousemove --window "$(window_of "$1")" 5 5 click 1
}
# border_of ID: the colour the screen shows 1 pixel inside the window's
# outer left edge, in its border (4 pixels wide), as #RRGGBB.
border_of() {
    set -- $(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        END { print x, y }')
    import -window root -crop "1x1+$(($1 + 1))+$(($2 + 20))" -depth 8 txt:- |
        sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p' | head -n 1
}
shots="$TORVIK_BUILD_DIR/screenshots"
mkdir -p "$shots" || fail "no screenshots directory"

# 8x13bold: character width 8, line height 13; boxes have bevel 3 and
# margin 2 and lie in the 640 x 480 work area.
okbox=$(window_of okbox)
is_unmapped "$okbox" || fail "message box shown at start"
click_on ShowOK
wait_for is_mapped "$okbox" || fail "message box not shown"
# Width 3 + 5 characters = 64; height L + 3 L + trunc(1.1 L + 2 (3 + 2))
# = 13 + 39 + 24 = 76; x = (640 - 64) / 2 - 2 - 3 - 1, y = (480 - 76) / 2 - 6.
[ "$(geometry_of "$okbox")" = "282 196 64 76" ] || fail "message box at $(geometry_of "$okbox")"
# The OK button: 3 characters + 2 bevels + 2 margins wide, spread evenly
# ((64 - 34 - 2) / 2) at the groove (76 - 13 - 24 - 2 - 3) + 13 / 2.
[ "$(geometry_of "$(window_of OK)")" = "14 40 34 24" ] || fail "OK at $(geometry_of "$(window_of OK)")"
# Its border is its foreground, the yellow of row 248.
[ "$(border_of "$okbox")" = "#FFFF00" ] || fail "message box border $(border_of "$okbox")"
import -window root -crop 640x480+0+0 "$shots/boxes-message.png" || fail "no screenshot"
click_on OK
expect_line "callback OK 1"
wait_for is_unmapped "$okbox" || fail "OK left the box shown"

# Two lines: width 3 + 10 characters = 104, height 2 L + 3 L + 24 = 89.
twobox=$(window_of twobox)
click_on ShowTwo
wait_for is_mapped "$twobox" || fail "two-line box not shown"
[ "$(geometry_of "$twobox")" = "262 189 104 89" ] || fail "two-line box at $(geometry_of "$twobox")"
# Made with the border colour of row 252, green.
[ "$(border_of "$twobox")" = "#00FF00" ] || fail "two-line box border $(border_of "$twobox"), not that given"
import -window root -crop 640x480+0+0 "$shots/boxes-border.png" || fail "no screenshot"
click_on Close
wait_for is_unmapped "$twobox" || fail "Close left the box shown"
# Shrunk behind the toolkit's back: showing the same message again must
# not resize it.
xdotool windowsize "$twobox" 30 30
click_on ShowTwo
wait_for is_mapped "$twobox" || fail "two-line box not shown again"
[ "$(geometry_of "$twobox")" = "262 189 30 30" ] || fail "same message resized the box: $(geometry_of "$twobox")"
xdotool windowsize "$twobox" 104 89
click_on Close
wait_for is_unmapped "$twobox" || fail "Close left the box shown"

form=$(window_of form)
is_unmapped "$form" || fail "form shown at start"
click_on ShowForm
wait_for is_mapped "$form" || fail "form not shown"
[ "$(geometry_of "$form" | cut -d' ' -f3,4)" = "400 260" ] || fail "form resized: $(geometry_of "$form")"
for name in Name Remark; do
    set -- $(geometry_of "$(window_of "caption_$name")")
    cx=$1 cy=$2 cw=$3 ch=$4
    set -- $(geometry_of "$(window_of "field_$name")")
    # Caption 1.5 L = 19 high ending at the item's y (60, 120), the field's
    # top 2 pixels inside its bottom edge.
    [ "$cx" = 20 ] && [ "$1" = 20 ] || fail "$name: caption x $cx, field x $1"
    [ "$ch" = 19 ] || fail "$name: caption $ch high"
    [ "$2" -eq $((cy + ch - 2)) ] || fail "$name: caption at $cy, field at $2"
    [ "$cw" = "$3" ] || fail "$name: caption $cw wide, field $3"
done
# Save along the bottom: item width 5 characters + 2 bevels = 46 at
# (400 - 46 - 2) / 2, y = 260 - 13 - 24 - 2 - 3 + 13 / 2.
[ "$(geometry_of "$(window_of Save)")" = "176 224 46 24" ] || fail "Save at $(geometry_of "$(window_of Save)")"
click_on Save
expect_line "callback Save 2"
wait_for is_unmapped "$form" || fail "Save left the form shown"
echo "ok"
