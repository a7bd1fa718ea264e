#!/bin/sh
# lnchx with menus longer than its window, under a private Xvfb with real
# input: each page opens at its first entry, and in a menu of 5,000
# entries a drag of the scroll bar's thumb to the bottom brings the last
# entry into view, where a click runs its command; from there one press of
# the up arrow passes over no entry and the held down arrow comes back to
# the end. Only buttons wholly inside what the pane shows count.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/lnchx/lnchx_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/scroll_view_lib.sh"

lnchx_setup "$WORK/app"
mkdir -p "$root/rows"
cat > "$root/msg/lnch_ms" <<EOF
system_shell^D^#!/bin/sh
system_xterminal^D^sh
system_exec_file^D^$WORK/cmd
EOF
printf '<TORVIK-ROOT>/rows/\n' > "$root/system/rows_vs"

# Main and Second of 40 entries, each led by the switch to the next menu;
# Tiny of one, back to Main. Built in that order.
{
    printf 'Main^D^Main to Second\n<menu>\nSecond\n'
    printf 'Second^D^Second to Tiny\n<menu>\nTiny\n'
    printf 'Tiny^D^Tiny to Main\n<menu>\nMain\n'
    for menu in Main Second; do
        for n in $(seq 2 40); do
            printf '%s^D^%s %02d\n<execute>\ntouch <TORVIK-ROOT>/%s_%02d\n\n' "$menu" "$menu" "$n" "$menu" "$n"
        done
    done
} > "$root/menus/long_cnx"
awk 'BEGIN {
    for (i = 0; i < 5000; i++)
        printf "Rows^D^Row %04d\n<execute>\ntouch <TORVIK-ROOT>/pressed_%04d\n\n", i, i
}' > "$root/rows/rows_cnx"

# labelled LEFT TOP RIGHT BOTTOM: the button there shows more than its
# background inside its border and bevel: its label.
labelled() {
    [ "$(colours_in $(($1 + 8)) $(($2 + 8)) $(($3 - $1 - 16)) $(($4 - $2 - 16)))" -ge 2 ]
}

# opens_at_first FIRST LAST SHOT: the page shows its first entry wholly,
# at most 30 pixels below the top of what the pane shows, with its label,
# and not its last (LAST empty: one entry). Kept as SHOT.png.
opens_at_first() {
    wait_settled placement "$1" || fail "\"$1\" never shown: $(where "$1")"
    shows_named "$1" || fail "\"$1\" not inside the pane's view: $(where "$1")"
    set -- "$@" $(rect_in_view "$(window_table)" "$(named_in_view "$1")")
    [ $# -eq 11 ] || fail "\"$1\" left the view"
    below=$(($5 - $9))
    [ "$below" -ge 0 ] && [ "$below" -le 30 ] || fail "\"$1\" $below pixels below the top of the view: $(where "$1")"
    wait_for labelled $4 $5 $6 $7 || fail "\"$1\" shows no label"
    if [ -n "$2" ]; then
        shows_named "$2" && fail "\"$2\" in view together with \"$1\": $(where "$2")"
    fi
    shoot "$(main_window)" "$3"
}

start_xvfb

# The smallest window: 40 entries are far taller than its pane. Each page
# as it is first shown, then Main again.
start_lnchx -G 500,400,0,0
for step in "Main to Second|Main 40|long_main|" \
    "Second to Tiny|Second 40|long_second|Main to Second" \
    "Tiny to Main||long_tiny|Second to Tiny" \
    "Main to Second|Main 40|long_main_again|Tiny to Main"; do
    IFS='|' read -r first last shot via <<EOF
$step
EOF
    [ -z "$via" ] || click_in_view "$via"
    opens_at_first "$first" "$last" "$shot"
done
click_named " QUIT "
finish_lnchx 0

# 5,000 entries: the first at the top; the thumb dragged to the bottom
# brings the last into view, and a click on it runs its command alone.
start_lnchx -G 500,400,0,0 -V "$root/system/rows_vs"
opens_at_first "Row 0000" "Row 4999" rows_start
bar=$(bar_beside "$(named_in_view "Row 0000")") || fail "no scroll bar beside the rows"
drag_thumb_to_end "$bar"
wait_settled placement "Row 4999" || fail "the last entry not shown after the drag: $(where "Row 4999")"
shows_named "Row 4999" || fail "the last entry not inside the view after the drag: $(where "Row 4999")"
set -- $(rect_in_view "$(window_table)" "$(named_in_view "Row 4999")")
[ $# -eq 8 ] || fail "the last entry left the view"
wait_for labelled "$@" || fail "the last entry shows no label"
shoot "$(main_window)" rows_end

# From the end, one press of the up arrow moves the rows by less than the
# view: the row first in view stays in view. The held down arrow then
# brings the last row back, with the thumb at the end of its track.
set -- $(placement "Row 4999") $(placement "Row 4998" | cut -d' ' -f3)
[ $# -eq 10 ] || fail "rows 4998 and 4999 are not both placed: $(where "Row 4998") $(where "Row 4999")"
first=$(printf 'Row %04d' $((4999 - ($3 - $7) / ($3 - ${10}))))
shows_named "$first" || fail "\"$first\" is not the first row in view: $(where "$first")"
end_top=$3
set -- $(xwininfo -children -id "$bar" | awk '/^ *0x[0-9a-f]+ / { split($NF, a, /\+/); split($(NF - 1), g, /[x+]/); print a[3], a[2], g[1], g[2] }' | sort -n | head -n 1)
[ $# -eq 4 ] || fail "no arrows in the scroll bar $bar"
up_x=$(($2 + $3 / 2)) up_y=$(($1 + $4 / 2))
row_moved() {
    [ "$(placement "Row 4999" | cut -d' ' -f3)" != "$end_top" ]
}
xdotool mousemove "$up_x" "$up_y" click 1
wait_for row_moved || fail "a press of the up arrow at the end did not move the rows"
settle
shows_named "$first" || fail "one press of the up arrow from the end passed over \"$first\": $(where "$first")"
shoot "$(main_window)" rows_up_from_end
set -- $(thumb_of "$bar")
down_x=$(($2 + $4 / 2))
down_y=$(xwininfo -id "$bar" | awk '/Absolute upper-left Y:/ { y = $NF } /Height:/ { h = $NF } END { print y + h - 10 }')
at_the_end() {
    [ "$(placement "Row 4999" | cut -d' ' -f3)" = "$end_top" ]
}
xdotool mousemove "$down_x" "$down_y" mousedown 1
wait_for at_the_end
back=$?
xdotool mouseup 1
[ "$back" -eq 0 ] || fail "the held down arrow did not bring the rows back to the end: $(where "Row 4999")"
wait_for thumb_at_end "$bar" || fail "at the end the thumb is not at the end of its track: $(thumb_of "$bar")"
click_in_view "Row 4999"
wait_for test -f "$root/pressed_4999" || fail "a click on the last entry ran nothing"
set -- "$root"/pressed_*
[ "$*" = "$root/pressed_4999" ] || fail "other entries ran: $*"
click_named " QUIT "
finish_lnchx 0
echo "ok"
