# A program's start-up through wtk_app_open: menu-bar room, header line and
# button bar where they belong; 255 without a display and 1 without fonts.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

status=0
DISPLAY=:65432 "$WTKSCENE" app > "$WORK/scene.out" 2>&1 || status=$?
[ "$status" -eq 255 ] || fail "status $status without a server, expected 255"
grep -qx "Can't open Display: set DISPLAY variable!" "$WORK/scene.out" || fail "no display message"

start_xvfb -fp built-ins
status=0
"$WTKSCENE" app > "$WORK/scene.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "status $status without fonts, expected 1"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null

start_xvfb
start_scene app
expect_line "header_height 45"
# 8x13bold: menu-bar room trunc(1.5 x 13 + 4) = 23; header 3 + 7 x 6 = 45;
# bar 2 x (13 + 3 + 2) = 36 high right under it.
[ "$(geometry_of "$(window_of work)")" = "0 23 640 457" ] || fail "work area: $(geometry_of "$(window_of work)")"
[ "$(geometry_of "$(window_of header)")" = "0 0 640 45" ] || fail "header: $(geometry_of "$(window_of header)")"
[ "$(geometry_of "$(window_of header_label)")" = "6 6 628 33" ] ||
    fail "header label: $(geometry_of "$(window_of header_label)")"
[ "$(geometry_of "$(window_of bar)")" = "0 45 640 36" ] || fail "bar: $(geometry_of "$(window_of bar)")"
[ "$(xdotool getwindowname "$(window_of main)")" = "wtkscene app" ] || fail "title"
[ "$(map_state_of "$(window_of Quit)")" = "IsViewable" ] || fail "Quit not shown"
# The second button right-aligned: its right edge 3 + 2 x 2 from the bar's.
set -- $(geometry_of "$(window_of Help)")
[ $(($1 + $3)) -le $((640 - 7)) ] && [ $(($1 + $3)) -ge $((640 - 7 - 4)) ] || fail "Help at $*"
sleep 0.3
mkdir -p "$TORVIK_BUILD_DIR/screenshots" || fail "no screenshots directory"
import -window root -crop 640x480+0+0 "$TORVIK_BUILD_DIR/screenshots/app.png" || fail "no screenshot"
echo "ok"
