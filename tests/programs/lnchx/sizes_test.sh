#!/bin/sh
# lnchx's boxes with the main window at its declared smallest size, its
# default size and two larger ones, under a private Xvfb with real clicks:
# the help box and the error box, whose message of 130 characters is wider
# than the main window and one of 512 characters wider than the screen,
# show whole on the screen, and each button is found by its name and a
# click at its centre reaches it. A screenshot is kept of each. A menu name
# too long for the bar is cut at its end: a character's room beside QUIT
# and HELP stays as bare as with a short name. Started small, such a name
# is shown whole once the main window and so the bar are made wide
# enough, and cut again when the window is made small.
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
# title_span: the pixels from the first to the last column of the bar
# between QUIT and HELP, within QUIT's rows, that hold a colour other than
# the bar's; 0 when none does. Each column is averaged into one pixel.
title_span() {
    set -- $(outer_rect "$(visible_named " QUIT ")") $(outer_rect "$(visible_named " HELP ")")
    import -window root -crop "$(($5 - $3))x$(($4 - $2))+$3+$2" +repage png:- 2>/dev/null |
        convert png:- -scale "$(($5 - $3))x1!" txt:- 2>/dev/null |
        sed -n 's/^\([0-9]*\),0:.*\(#[0-9A-Fa-f]\{6,\}\).*/\1 \2/p' | awk '
        { colour[NR] = $2; column[NR] = $1; count[$2]++ }
        END {
            for (c in count)
                if (count[c] > most) { most = count[c]; bg = c }
            first = -1; last = -1
            for (i = 1; i <= NR; i++)
                if (colour[i] != bg) {
                    if (first < 0 || column[i] < first) first = column[i]
                    if (column[i] > last) last = column[i]
                }
            print first < 0 ? 0 : last - first + 1
        }'
}
# title_is whole|cut CHARACTERS: the bar shows a text of that many
# characters of 8 pixels whole, or cut to fewer.
title_is() {
    span=$(title_span)
    case $1 in
    whole) [ "$span" -gt $((($2 - 1) * 8)) ] && [ "$span" -le $(($2 * 8)) ] ;;
    cut) [ "$span" -gt 0 ] && [ "$span" -le $((($2 - 1) * 8)) ] ;;
    esac
}
# title_strips NAME SHOWN...: lnchx with a menu of that name, started at
# the smallest size; at 500x400, 1000x700 and 500x400 again the strips
# into $WORK/strips_NAME_SIZE, and the name shown as the SHOWN of that
# step says (whole or cut), the bar as wide as the main window allows.
title_strips() {
    name=$1
    shift
    sed "s/^Main^D^/$name^D^/" "$WORK/main_cnx" > "$root/menus/main_cnx"
    start_lnchx -G 500,400,0,0
    lnchx_shown "Leave"
    widths=
    for size in 500x400 1000x700 500x400; do
        resize_main $(echo "$size" | tr x ' ')
        wait_for title_is "$1" ${#name} ||
            fail "$size: the menu name of ${#name} characters is not shown $1 (span $(title_span) pixels)"
        widths="$widths $(geometry_of "$(box_of " QUIT ")" | cut -d' ' -f3)"
        strips "$WORK/strips_${#name}_$size"
        shoot root "title_${#name}_${size}_$1"
        shift
    done
    set -- $widths
    [ "$2" -gt "$1" ] && [ "$3" -eq "$1" ] || fail "the bar did not follow the main window's width: $widths"
    stop_scene
}
echo "checking: a menu name too long for the bar"
cp "$root/menus/main_cnx" "$WORK/main_cnx"
lnchx_messages "errmsg_22^D^$long"
far="A menu name too long for the bar of the smallest window, whole in a wider one"
title_strips Main whole whole whole
title_strips "$far" cut whole cut
for size in 500x400 1000x700; do
    cmp -s "$WORK/strips_4_$size" "$WORK/strips_${#far}_$size" ||
        fail "$size: the long menu name is drawn up to QUIT or HELP"
done
echo "ok"
