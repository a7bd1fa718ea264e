# A menu bar read from a menu description file against the same bar built
# by calls (the menus scene): the same titles and entries in the same
# places, and with real clicks the same actions reach the bar's callback.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

names="bar File Edit Open Wrap separator More Deep Undo pulldown-File pulldown-Edit submenu-More"

# "NAME x y width height window-name" for every window of the menus.
describe() {
    for name in $names; do
        id=$(window_of "$name")
        echo "$name $(geometry_of "$id") $(xdotool getwindowname "$id")"
    done
}

start_xvfb
start_scene menus
describe > "$WORK/by_calls" || fail "menus scene not described"
stop_scene

start_scene menufile "$TORVIK_SOURCE_DIR/tests/fixtures/toolkit/menufile/scene_mn"
grep -q '^menufile [1-9][0-9][0-9]*$' "$WORK/scene.out" || fail "no bar read"
describe > "$WORK/from_file" || fail "menufile scene not described"
diff "$WORK/by_calls" "$WORK/from_file" >&2 || fail "the bar read differs from the bar built by calls"
grep -q '^window Elsewhere' "$WORK/scene.out" && fail "the other bar of the file was built"


click File
expect_mapped pulldown-File
sleep 0.3
import -window root -crop 640x200+0+0 "$TORVIK_BUILD_DIR/wtkscene-menufile-open.png" 2>/dev/null
click Open
expect_line "menu open-action closed"
expect_unmapped pulldown-File

click File
expect_mapped pulldown-File
click Wrap
expect_line "menu wrap-action closed mark 1"
expect_unmapped pulldown-File

click File
expect_mapped pulldown-File
click More
expect_mapped submenu-More
click Deep
expect_line "menu deep-action closed"
expect_unmapped submenu-More

click Edit
expect_mapped pulldown-Edit
click Undo
expect_line "menu undo-action closed"
expect_unmapped pulldown-Edit
[ "$(grep -c '^menu ' "$WORK/scene.out")" = "4" ] || fail "callbacks: $(grep '^menu ' "$WORK/scene.out")"
echo "ok"
