# Menus driven with real clicks: a title maps its pull-down under it; an
# exec entry closes every level before the bar's callback gets its action;
# a switch entry keeps its new mark in sight for a second first; a submenu
# opens at its pull-down's right edge, and the open menus with their
# raised title and opener come back whole after an exposure; a second
# title swaps the pull-downs; a press on a plain button or on empty
# ground only closes the menus; the pixels under a closed pull-down are
# the ones shown before it opened; and a pull-down taller than the screen
# below its title shows in columns, kept on the screen, with its submenu.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

start_xvfb
start_scene menus

# The area the File pull-down covers: the foot of the bar and a button of
# the work area.
shot() {
    import -window root -crop 100x66+6+20 "$WORK/$1.png" || fail "no screenshot $1"
}
same_pixels() {
    [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1)" = "0" ]
}

for name in pulldown-File pulldown-Edit submenu-More; do
    is_state "$name" IsUnMapped || fail "$name shown at start"
done
sleep 0.3
shot before

# A title maps its pull-down, left-aligned with it and directly below it
# on the screen.
click File
expect_mapped pulldown-File
set -- $(screen_geometry_of "$(window_of File)")
title_x=$1 title_bottom=$(($2 + $4))
set -- $(screen_geometry_of "$(window_of pulldown-File)")
[ "$1 $2" = "$title_x $title_bottom" ] || fail "pull-down at $1 $2, title left $title_x bottom $title_bottom"
pulldown_right=$(($1 + $3)) pulldown_y=$2
covered() {
    shot open
    ! same_pixels before open
}
wait_for covered || fail "the open pull-down is not on the screen"
import -window root -crop 640x200+0+0 "$TORVIK_BUILD_DIR/wtkscene-menus-open.png" 2>/dev/null

# An exec entry: every level closed before the callback, which gets the action.
click Open
expect_line "menu open-action closed"
expect_unmapped pulldown-File
grep -q "^menu Open" "$WORK/scene.out" && fail "the callback got the label"
repainted() {
    shot after
    same_pixels before after
}
wait_for repainted || fail "the area under the closed pull-down differs: $(compare -metric AE \
    "$WORK/before.png" "$WORK/after.png" null: 2>&1)"

# A switch entry: marked, still open a moment later, called back after
# its pause of a second.
click File
expect_mapped pulldown-File
started=$(date +%s%N)
click Wrap
sleep 0.3
is_state pulldown-File IsViewable || fail "the switch entry closed the menu without its pause"
expect_line "menu wrap-action closed mark 1"
elapsed=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed" -ge 1000 ] || fail "the switch entry called back after $elapsed ms"
expect_unmapped pulldown-File

# A submenu at the pull-down's right edge, level with its opener; its entry
# closes both levels.
# open_submenu OPENER SUBMENU: a click on the opener until the submenu is
# mapped; the opener's y in $opener_y, the submenu's place in $1 to $4.
open_submenu() {
    click "$1"
    expect_mapped "$2"
    opener_y=$(screen_geometry_of "$(window_of "$1")" | cut -d' ' -f2)
    submenu=$(screen_geometry_of "$(window_of "$2")")
}
click File
expect_mapped pulldown-File
open_submenu More submenu-More
set -- $submenu
[ "$1 $2" = "$pulldown_right $opener_y" ] || fail "submenu at $1 $2, expected $pulldown_right $opener_y"
import -window root -crop 640x200+0+0 "$TORVIK_BUILD_DIR/wtkscene-menus-submenu.png" 2>/dev/null
# Another client's window over the open menus and gone again: the title
# and the opener keep their raised look, the menus are painted over the
# bar as before.
menus_shot() {
    import -window root -crop 300x150+0+0 "$WORK/$1.png" || fail "no screenshot $1"
}
settled() {
    menus_shot open_menus
    sleep 0.1
    menus_shot open_again
    same_pixels open_menus open_again
}
wait_for settled || fail "the open menus never settled"
xmessage -geometry 320x170+0+0 "a window on top" &
COVER_PID=$!
menus_covered() {
    menus_shot covered
    ! same_pixels open_menus covered
}
wait_for menus_covered || fail "the covering window never showed"
kill "$COVER_PID"
wait "$COVER_PID" 2>/dev/null
menus_back() {
    menus_shot exposed
    same_pixels open_menus exposed
}
wait_for menus_back || fail "the open menus differ after an exposure: $(compare -metric AE \
    "$WORK/open_menus.png" "$WORK/exposed.png" null: 2>&1)"
cp "$WORK/exposed.png" "$TORVIK_BUILD_DIR/wtkscene-menus-exposed.png"
# Raised: the corner of the title and of the opener in the light shadow
# that also starts the raised frame of the menu holding them.
corner_of() {
    import -window "$(window_of "$1")" -crop 1x1+0+0 -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}
for pair in "File bar" "More pulldown-File"; do
    set -- $pair
    [ "$(corner_of "$1")" = "$(corner_of "$2")" ] || fail "$1 not raised: $(corner_of "$1"), light $(corner_of "$2")"
done
click Deep
expect_line "menu deep-action closed"
expect_unmapped submenu-More
expect_unmapped pulldown-File

# A second title swaps the pull-downs; its entry works.
click File
expect_mapped pulldown-File
click Edit
expect_mapped pulldown-Edit
expect_unmapped pulldown-File
click Undo
expect_line "menu undo-action closed"
expect_unmapped pulldown-Edit

# A press on a plain button while a menu is open only closes the menu; the
# next press is the button's.
click File
expect_mapped pulldown-File
click Plain
expect_unmapped pulldown-File
sleep 0.3
grep -q "^callback Plain" "$WORK/scene.out" && fail "the press that closed the menu reached the button"
click Plain
expect_line "callback Plain 1"

# A press on empty ground closes the menu too.
click File
expect_mapped pulldown-File
xdotool mousemove --window "$(window_of work)" 400 300 click 1
expect_unmapped pulldown-File
[ "$(grep -c '^menu ' "$WORK/scene.out")" = "4" ] || fail "a callback ran for a press that only closed a menu"

# A pull-down taller than the screen below its title (45 entries, each 19
# pixels apart), with the main window moved so that the title is near the
# screen's right edge and low on the screen: the pull-down, still under
# its title, has its entries in columns, every one wholly on the screen
# and none over another, and it moves left to stay on the screen; the
# submenu of its last entry opens at its left edge, level with the opener,
# and an entry there, outside the main window, works.
set -- $(screen_geometry_of "$(window_of Long)")
xdotool windowmove "$(window_of main)" $((1024 - 20 - $1)) 400
moved() {
    [ "$(screen_geometry_of "$(window_of Long)" | cut -d' ' -f1)" -eq 1004 ]
}
wait_for moved || fail "the main window did not move: Long at $(screen_geometry_of "$(window_of Long)")"
click Long
expect_mapped pulldown-Long
import -window root "$TORVIK_BUILD_DIR/wtkscene-menus-long.png" 2>/dev/null
set -- $(screen_geometry_of "$(window_of Long)")
title_bottom=$(($2 + $4))
set -- $(screen_geometry_of "$(window_of pulldown-Long)")
long_x=$1 long_y=$2 long_w=$3 long_h=$4
[ "$long_y" = "$title_bottom" ] || fail "Long menu at y $long_y, its title's bottom at $title_bottom"
[ $((long_x + long_w)) -eq 1024 ] || fail "Long menu from x $long_x, $long_w wide, not at the screen's right edge"
named_rects 'L[0-9][0-9]|Tail' > "$WORK/long"
[ "$(wc -l < "$WORK/long")" -eq 45 ] || fail "the Long menu holds $(wc -l < "$WORK/long") entries"
awk -v x="$long_x" -v y="$long_y" -v w="$long_w" -v h="$long_h" '
    { name[NR] = $1; l[NR] = $2; t[NR] = $3; r[NR] = $2 + $4; b[NR] = $3 + $5 }
    l[NR] < x || t[NR] < y || r[NR] > x + w || b[NR] > y + h { print $1, "outside its menu" }
    END {
        if (x < 0 || y < 0 || x + w > 1024 || y + h > 768) print "the menu is not wholly on the screen"
        for (i = 1; i <= NR; i++)
            for (j = i + 1; j <= NR; j++)
                if (l[i] < r[j] && l[j] < r[i] && t[i] < b[j] && t[j] < b[i]) print name[i], "over", name[j]
    }' "$WORK/long" > "$WORK/bad"
[ ! -s "$WORK/bad" ] || fail "Long menu at $long_x $long_y $long_w $long_h: $(head -n 5 "$WORK/bad")"
[ "$(cut -d' ' -f2 "$WORK/long" | sort -u | wc -l)" -gt 1 ] || fail "the Long menu has one column"
open_submenu Tail submenu-Tail
set -- $submenu
[ "$2" = "$opener_y" ] || fail "submenu at y $2, its opener at $opener_y"
[ $(($1 + $3)) -eq "$long_x" ] || fail "submenu at x $1, $3 wide, not left of the Long menu at $long_x"
[ $(($2 + $4)) -le 768 ] || fail "the submenu at $* is not wholly on the screen"
click T1
expect_line "menu t1-action closed"
echo "ok"
