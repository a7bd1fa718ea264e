# Start-up failures: no server behind DISPLAY gives the display message and
# status 255; a server with only its built-in fonts fails with the font
# message and a status other than 0.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

status=0
DISPLAY=:65432 "$WTKSCENE" buttons > "$WORK/scene.out" 2>&1 || status=$?
[ "$status" -eq 255 ] || fail "status $status without a server, expected 255"
grep -q "^Can't open Display: set DISPLAY variable!" "$WORK/scene.out" || fail "no display message"

start_xvfb -fp built-ins
status=0
"$WTKSCENE" buttons > "$WORK/scene.out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "status 0 without fonts"
grep -q "^Can't load fonts  \"lutrs14\" or \"9x15\"$" "$WORK/scene.out" || fail "no font message"
echo "ok"
