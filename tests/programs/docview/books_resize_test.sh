#!/bin/sh
# docview at its default size (1000 x 650) with 60 books in msg/, of which
# it takes 50, under a private Xvfb of 1280 x 1024 with real clicks:
# - the first book holds 3,001 topics, of which it lists 3,000: the status
#   line says at the start that topics and books were left out, and after
#   the 50th book is chosen that books were;
# - the Books pull-down shows all 50 wholly on the screen, one below the
#   other, far below the main window, and the 50th, chosen with a click,
#   lists its topic, which shows its text;
# - the main window enlarged to 1250 x 1000 redraws both panes with whole
#   edges (dark left and top, light right and bottom) and nothing else
#   inside them but their pages.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

docview_setup books_resize
# b01_he to b60_he, each with one topic tNN but b01_he with the 3,001
# topics t01_0000 to t01_3000; the books come in byte order, so b01_he to
# b50_he are taken.
awk -v dir="$root/msg" 'BEGIN {
    for (i = 1; i <= 60; i++) {
        file = sprintf("%s/b%02d_he", dir, i)
        if (i == 1)
            for (k = 0; k <= 3000; k++)
                printf "t01_%04d^D^Topic %d of book 01.\n", k, k > file
        else
            printf "t%02d^D^Text of book %02d.\n", i, i > file
        close(file)
    }
}'

# expect_status TEXT: the status line reads TEXT, as the driver reports
# it when the search box is opened and closed with Cancel, which changes
# no text.
cancels() {
    grep -c '^cancel ' "$WORK/scene.out"
}
has_cancels() {
    [ "$(cancels)" -ge "$1" ]
}
expect_status() {
    n=$(($(cancels) + 1))
    xdotool mousemove --window "$(window_of search_button)" 5 5 click 1
    wait_for is_visible Cancel || fail "no search box"
    xdotool mousemove --window "$(window_of search_abort)" 5 5 click 1
    wait_for has_cancels "$n" || fail "no report after Cancel"
    wait_for is_hidden Cancel || fail "Cancel left the search box shown"
    status=$(sed -n 's/^cancel //p' "$WORK/scene.out" | sed -n "${n}p")
    [ "$status" = "$1" ] || fail "the status line reads \"$status\", not \"$1\""
}


start_xvfb -screen 0 1280x1024x24
run_docview
[ "$(geometry_of "$main")" = "0 0 1000 650" ] || fail "main window at $(geometry_of "$main"), not the default"

# ---- what is left out, in the status line ----
xdotool search --name '^t01_2999$' > /dev/null || fail "the 3,000th topic t01_2999 is not listed"
[ -z "$(xdotool search --name '^t01_3000$')" ] || fail "the 3,001st topic t01_3000 is listed"
expect_status "Topics beyond 3000 and books beyond 50 are left out."
shoot "$main" left_out_start

# ---- the Books pull-down ----
click_named Books
wait_for is_visible b50_he || fail "no entry b50_he in the Books menu"
import -window root -crop 400x1024+0+0 "$shots/books_menu.png" 2>/dev/null
named_rects 'b[0-9][0-9]_he|docview_he' | sort > "$WORK/entries"
names=$(cut -d' ' -f1 "$WORK/entries" | tr '\n' ' ')
expected=$(i=1; while [ "$i" -le 50 ]; do printf 'b%02d_he ' "$i"; i=$((i + 1)); done)
[ "$names" = "$expected" ] || fail "the Books menu lists: $names"
# Wholly on the screen, each below the one before it.
awk '$2 < 0 || $3 < 0 || $2 + $4 > 1280 || $3 + $5 > 1024 { print "off the screen:", $0 }
    NR > 1 && $3 < y + h { print "not below the one before:", $0 }
    { y = $3; h = $5 }' "$WORK/entries" > "$WORK/bad"
[ ! -s "$WORK/bad" ] || fail "$(cat "$WORK/bad")"
set -- $(tail -n 1 "$WORK/entries")
[ "$3" -gt 650 ] || fail "b50_he at y $3 lies inside the main window: is the check sound?"
click_named b50_he
wait_for is_visible t50 || fail "choosing b50_he did not list its topic t50"
wait_for is_hidden b50_he || fail "the Books menu stayed open"
expect_status "Books beyond 50 are left out of the menu."
shoot "$main" left_out_books
click_named t50
click_reported "$(window_of right_arrow)"
expect_state "title <b50_he> t50"
expect_state "text t50"

# ---- the enlarged window ----
text_pane=$(window_of text_pane)
topic_pane=$(window_of topic_pane)
# The pane container fills the enlarged work area: the text pane grows by
# as much as the window.
set -- $(geometry_of "$text_pane")
before_width=$3 before_height=$4
xdotool windowsize "$main" 1250 1000
grown() {
    set -- $(geometry_of "$text_pane")
    [ "$3" -eq $((before_width + 250)) ] && [ "$4" -eq $((before_height + 350)) ]
}
wait_for grown || fail "the text pane did not grow with the window: $(geometry_of "$text_pane")"
# steady: two screenshots in a row alike, the last one in $WORK/screen.ppm.
steady() {
    import -window root -depth 8 "ppm:$WORK/screen.ppm" 2>/dev/null || return 1
    cmp -s "$WORK/screen.ppm" "$WORK/screen_before.ppm" && return 0
    mv "$WORK/screen.ppm" "$WORK/screen_before.ppm"
    return 1
}
wait_for steady || fail "the screen never stood still after the window grew"
cp "$WORK/screen.ppm" "$shots/enlarged.ppm"

dark=2F4F4F light=FFFFFF ground=D3D3D3
# pane_regions PANE NAME: lines "WHAT;X;Y;W;H;COLOUR" of the rectangles of
# the screen that must be all one colour: the sunken bevel of 2 around the
# pane's viewport, dark left and top, light right and bottom, along each
# edge's whole length; the viewport outside its page (at its top left
# corner) all background.
pane_regions() {
    xwininfo -tree -id "$1" | awk '
        /^ *0x[0-9a-f]+ / {
            g = $(NF - 1) " " $NF
            gsub(/[x+]/, " ", g)
            gsub(/-/, " -", g)
            split(g, a, " ")
            depth = index($0, "0x")
            if (top == 0) top = depth
            if (depth == top && a[1] > 100 && a[2] > 100) { view = a[5] " " a[6] " " a[1] " " a[2]; inside = 1; next }
            if (depth == top) inside = 0
            if (inside && depth == top + 3 && page == "") page = a[5] " " a[6] " " a[1] " " a[2]
        }
        END { print view, page }' > "$WORK/pane"
    set -- $(cat "$WORK/pane") "$2"
    [ $# -eq 9 ] || fail "$9: no viewport with a page in pane $(cat "$WORK/pane")"
    vx=$1 vy=$2 vw=$3 vh=$4 px=$5 py=$6 pw=$7 ph=$8 name=$9
    [ "$px $py" = "$vx $vy" ] || fail "$name: the page is at $px, $py, not at the viewport's corner $vx, $vy"
    echo "$name: left edge;$((vx - 2));$vy;2;$vh;$dark"
    echo "$name: top edge;$vx;$((vy - 2));$vw;2;$dark"
    echo "$name: right edge;$((vx + vw));$vy;2;$vh;$light"
    echo "$name: bottom edge;$vx;$((vy + vh));$vw;2;$light"
    [ $((vy + vh - py - ph)) -gt 0 ] && echo "$name: viewport below the page;$vx;$((py + ph));$vw;$((vy + vh - py - ph));$ground"
    [ $((vx + vw - px - pw)) -gt 0 ] && echo "$name: viewport right of the page;$((px + pw));$vy;$((vx + vw - px - pw));$ph;$ground"
    return 0
}
{
    pane_regions "$topic_pane" "topic pane"
    pane_regions "$text_pane" "text pane"
} > "$WORK/regions" || exit 1
# One look at the screen's image for all rectangles: per rectangle its
# number of colours and the colour of its first pixel.
set -- $(awk -F';' '{ printf " ( -clone 0 -crop %sx%s+%s+%s +repage -write info: )", $4, $5, $2, $3 }' "$WORK/regions")
convert "$WORK/screen.ppm" -format '%k %[hex:p{0,0}]\n' "$@" null: | awk '{ print $1, substr($2, 1, 6) }' > "$WORK/colours"
paste -d';' "$WORK/regions" "$WORK/colours" |
    awk -F';' '$7 != "1 " $6 { print $1 " (" $4 " x " $5 " at " $2 ", " $3 ") is " $7 ", not all " $6 }' > "$WORK/bad"
[ "$(wc -l < "$WORK/colours")" -eq "$(wc -l < "$WORK/regions")" ] || fail "no colours read for $(cat "$WORK/regions")"
[ ! -s "$WORK/bad" ] || fail "$(cat "$WORK/bad")"
echo "ok"
