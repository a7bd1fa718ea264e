# Pull-downs of many entries read from a menu description file, on a screen
# of 1024 x 768: a block of 5,000 entries, whose columns no screen width
# could hold, is refused with the line number of its "}"; one of 300 shows
# every entry on the screen below its title, never over it, so that its
# last entry is chosen with a click and a press on the title reaches the
# title; with the title low on the screen the pull-down opens above it.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

# menu_file N: a bar with the title File and a File block of N entries.
menu_file() {
    {
        printf 'BAR scene\n{\n    F.MENU "File" "File"\n}\nMENU File\n{\n'
        awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "    F.EXEC \"Entry%d\" \"e%d\"\n", i, i }'
        printf '}\n'
    } > "$WORK/big_mn"
}

start_xvfb

menu_file 5000
start_scene menufile "$WORK/big_mn"
grep -qx "menufile 5007" "$WORK/scene.out" || fail "the block of 5,000 entries was not refused at its line 5007: $(grep '^menufile' "$WORK/scene.out")"
stop_scene

menu_file 300
start_scene menufile "$WORK/big_mn"
grep -q '^menufile [1-9][0-9]*$' "$WORK/scene.out" || fail "no bar read"
set -- $(screen_geometry_of "$(window_of File)")
title_top=$2 title_bottom=$(($2 + $4))

# every_entry_below: all 300 entries viewable, wholly on the screen and
# below the title.
every_entry_below() {
    named_rects 'Entry[0-9]+' > "$WORK/entries"
    [ "$(wc -l < "$WORK/entries")" -eq 300 ] || return 1
    awk -v top="$title_bottom" '$2 < 0 || $3 < top || $2 + $4 > 1024 || $3 + $5 > 768 { bad = 1 } END { exit bad }' "$WORK/entries"
}
click File
expect_mapped pulldown-File
wait_for every_entry_below || fail "not every entry lies on the screen below the title: $(head -n 3 "$WORK/entries")"
import -window root "$TORVIK_BUILD_DIR/wtkscene-menufile-large.png" 2>/dev/null
click Entry300
expect_line "menu e300 closed"
expect_unmapped pulldown-File

# With the pull-down open its title is still the window a press there
# reaches; the press opens the pull-down afresh and chooses no entry.
click File
expect_mapped pulldown-File
set -- $(screen_geometry_of "$(window_of File)")
[ "$("$TORVIK_BUILD_DIR/tests/windowat" $(($1 + 5)) $(($2 + 5)))" = "$(printf '0x%x' "$(window_of File)")" ] ||
    fail "the open pull-down covers its title"
click File
expect_mapped pulldown-File
scene_said "menu e1 closed" && fail "the press on the title chose the first entry"

# The main window low on the screen: the columns fit only above the title.
xdotool windowmove "$(window_of main)" 0 560
moved() {
    set -- $(screen_geometry_of "$(window_of File)")
    [ "$2" -gt 500 ]
}
wait_for moved || fail "the main window did not move"
set -- $(screen_geometry_of "$(window_of File)")
title_top=$2
click File
expect_mapped pulldown-File
set -- $(screen_geometry_of "$(window_of pulldown-File)")
[ "$2" -ge 0 ] && [ $(($2 + $4)) -le "$title_top" ] && [ $(($1 + $3)) -le 1024 ] ||
    fail "the pull-down at $* does not lie above its title at $title_top"
import -window root "$TORVIK_BUILD_DIR/wtkscene-menufile-above.png" 2>/dev/null
click Entry300
expect_line "menu e300 closed"
echo "ok"
