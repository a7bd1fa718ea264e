#!/bin/sh
# lnchx's boxes with the main window at its declared smallest size, its
# default size and two larger ones, under a private Xvfb with real clicks:
# the help box and the error box, whose message of 130 characters is wider
# than the main window and one of 512 characters wider than the screen,
# show whole on the screen, and each button is found by its name and a
# click at its centre reaches it. A screenshot is kept of each. A menu name
# too long for the bar is cut at its end: a character's room beside QUIT
# and HELP stays as bare as with a short name.
set -u
XVFB_SCREEN=1280x1024x24
. "$TORVIK_SOURCE_DIR/tests/programs/lnchx/lnchx_lib.sh"

lnchx_setup "$WORK/app"
long=$(awk 'BEGIN { s = ""; for (i = 0; length(s) < 117; i++) s = s "error" i % 10 " "; printf "%s", substr(s, 1, 117); printf "Status was %%s" }')
longest=$(awk 'BEGIN { s = ""; while (length(s) < 499) s = s "status "; printf "%s", substr(s, 1, 499); printf "Status was %%s" }')
[ ${#long} -eq 130 ] || fail "the long message has ${#long} characters"
[ ${#longest} -eq 512 ] || fail "the longest message has ${#longest} characters"
exit_three_menu


start_xvfb
for message in "$long" "$longest"; do
    lnchx_messages "errmsg_22^D^$message"
    start_lnchx
    lnchx_shown "Leave"
    hints=$(xprop -id "$main" WM_NORMAL_HINTS)
    echo "$hints" | grep -q "minimum size: 500 by 400" || fail "declared smallest size: $hints"
    for size in 500x400 540x650 1000x700 1280x1005; do
        echo "checking: boxes at $size with a message of ${#message} characters"
        resize_main $(echo "$size" | tr x ' ')
        click_named " HELP "
        expect_box help_box OK
        click_named OK
        wait_for is_hidden OK || fail "$size: OK left the help box shown"
        click_named "Exit three"
        expect_box "error_box_${#message}" OK ABORT
        click_named OK
        wait_for is_hidden ABORT || fail "$size: OK left the error box shown"
        wait_for reaches "Leave" || fail "$size: the page's button Leave takes no click"
    done
    # The quit entry after counted errors.
    click_named "Leave"
    finish_lnchx 2
done
# ---- The bar title ----

# strips FILE: the bar's pixels a character wide right of QUIT and left of
# HELP, into FILE.
strips() {
    set -- "$1" $(outer_rect "$(visible_named " QUIT ")") $(outer_rect "$(visible_named " HELP ")")
    import -window root -crop "8x$(($5 - $3))+$4+$3" +repage "rgb:$WORK/left.rgb" 2>/dev/null || fail "no crop"
    import -window root -crop "8x$(($9 - $7))+$(($6 - 8))+$7" +repage "rgb:$WORK/right.rgb" 2>/dev/null || fail "no crop"
    cat "$WORK/left.rgb" "$WORK/right.rgb" > "$1"
}
# title_strips NAME: lnchx with a menu of that name; the strips at each
# size into $WORK/strips_NAME_SIZE.
title_strips() {
    sed "s/^Main^D^/$1^D^/" "$WORK/main_cnx" > "$root/menus/main_cnx"
    start_lnchx
    lnchx_shown "Leave"
    for size in 500x400 1000x700; do
        resize_main $(echo "$size" | tr x ' ')
        strips "$WORK/strips_${#1}_$size"
        shoot root "title_${#1}_$size"
    done
    stop_scene
}
echo "checking: a menu name too long for the bar"
cp "$root/menus/main_cnx" "$WORK/main_cnx"
lnchx_messages "errmsg_22^D^$long"
far="A menu name far too long for the bar of the main window at any of its sizes"
title_strips Main
title_strips "$far"
for size in 500x400 1000x700; do
    cmp -s "$WORK/strips_4_$size" "$WORK/strips_${#far}_$size" ||
        fail "$size: the long menu name is drawn up to QUIT or HELP"
done
echo "ok"
