# Shared by the X tests of scroll panes, sourced after wtkscene_lib.sh:
# where a window shows once its ancestors and the screen clip it, the
# vertical scroll bar beside it, a real drag of that bar's thumb, and the
# colours and text rows of a region of the screen.

# Window ids may be given in decimal or hexadecimal.

# window_table: one line per window, from one "xwininfo -root -tree":
# "ID PARENT WIDTH HEIGHT X Y ABS_X ABS_Y<tab>NAME" (X Y relative to the
# parent's inside, ABS at the outer corner), and the root as "root" of
# parent 0.
window_table() {
    xwininfo -root -tree -stats | awk '
        /^ *Width:/ && !w { w = $NF }
        /^ *Height:/ && !h { h = $NF; print "root", 0, w, h, 0, 0, 0, 0 "\t" }
        /^ *0x[0-9a-f]+ / {
            match($0, /^ */)
            depth = (RLENGTH - 5) / 3 + 1
            id = $1
            parent[depth] = id
            split($(NF - 1), g, /[x+]/)
            split($NF, a, /\+/)
            name = ""
            if ($0 !~ /\(has no name\)/) {
                name = $0
                sub(/^[^"]*"/, "", name)
                sub(/": \(.*$/, "", name)
            }
            print id, (depth > 1 ? parent[depth - 1] : "root"), g[1], g[2], g[3], g[4], a[2], a[3] "\t" name
        }'
}

# view_in_table TABLE ID: "ABS_X ABS_Y WIDTH HEIGHT LEFT TOP RIGHT BOTTOM",
# the window's outer corner and inside size, then the part of the screen
# that all its ancestors leave to it (each ancestor's inside: its child's
# absolute place less its place in the ancestor).
view_in_table() {
    printf '%s\n' "$1" | awk -v want="$(printf '0x%x' "$2")" '
        { parent[$1] = $2; w[$1] = $3; h[$1] = $4; rx[$1] = $5; ry[$1] = $6; ax[$1] = $7; ay[$1] = $8 }
        END {
            if (!(want in w) || want == "root")
                exit 1
            l = -1e9; t = -1e9; r = 1e9; b = 1e9
            for (c = want; parent[c] != 0; c = p) {
                p = parent[c]
                ix = ax[c] - rx[c]; iy = ay[c] - ry[c]
                if (ix > l) l = ix
                if (iy > t) t = iy
                if (ix + w[p] < r) r = ix + w[p]
                if (iy + h[p] < b) b = iy + h[p]
            }
            print ax[want], ay[want], w[want], h[want], l, t, r, b
        }'
}

# viewable_border ID: the window's border width when it is viewable.
viewable_border() {
    xwininfo -id "$1" | awk '/Map State: IsViewable/ { v = 1 } /Border width:/ { b = $NF } END { if (v) print b }'
}

# rect_in_view TABLE ID: "LEFT TOP RIGHT BOTTOM VIEW_LEFT VIEW_TOP VIEW_RIGHT
# VIEW_BOTTOM" when the window is viewable and wholly, border included,
# inside what its ancestors show; nothing and false otherwise.
rect_in_view() {
    sv_border=$(viewable_border "$2")
    [ -n "$sv_border" ] || return 1
    set -- $(view_in_table "$1" "$2")
    [ $# -eq 8 ] || return 1
    sv_right=$(($1 + $3 + 2 * sv_border))
    sv_bottom=$(($2 + $4 + 2 * sv_border))
    [ "$1" -ge "$5" ] && [ "$2" -ge "$6" ] && [ "$sv_right" -le "$7" ] && [ "$sv_bottom" -le "$8" ] || return 1
    echo "$1 $2 $sv_right $sv_bottom $5 $6 $7 $8"
}

# ids_named TABLE NAME: the windows of that name.
ids_named() {
    printf '%s\n' "$1" | awk -v name="$2" 'substr($0, index($0, "\t") + 1) == name { print $1 }'
}

# named_in_view NAME: the first window named NAME that shows whole.
named_in_view() {
    sv_table=$(window_table)
    for sv_id in $(ids_named "$sv_table" "$1"); do
        if rect_in_view "$sv_table" "$sv_id" > /dev/null; then
            echo "$sv_id"
            return 0
        fi
    done
    return 1
}

shows_named() {
    named_in_view "$1" > /dev/null
}

# click_in_view NAME: a real click 5 pixels into the window of that name
# that shows whole.
click_in_view() {
    sv_id=$(named_in_view "$1") || fail "no \"$1\" in view to click: $(where "$1")"
    xdotool mousemove --window "$sv_id" 5 5 click 1
}

# where NAME: the windows named NAME with their place and what their
# ancestors show, for messages.
where() {
    sv_table=$(window_table)
    for sv_id in $(ids_named "$sv_table" "$1"); do
        set -- $(view_in_table "$sv_table" "$sv_id")
        printf '%s %s at %s,%s size %sx%s, view %s,%s to %s,%s; ' "$sv_id" "$(map_state_of "$sv_id")" "$@"
    done
    echo
}

# placement NAME: "ID LEFT TOP RIGHT BOTTOM VIEW..." (the border included,
# then what its ancestors show) of each viewable window of that name.
placement() {
    sv_table=$(window_table)
    for sv_id in $(ids_named "$sv_table" "$1"); do
        sv_border=$(viewable_border "$sv_id")
        [ -n "$sv_border" ] || continue
        set -- $(view_in_table "$sv_table" "$sv_id")
        echo "$sv_id $1 $2 $(($1 + $3 + 2 * sv_border)) $(($2 + $4 + 2 * sv_border)) $5 $6 $7 $8"
    done
}

# settled COMMAND...: true once the command printed the same text that is
# not empty three times in a row (kept in SETTLED); wait_settled empties
# SETTLED and waits for it.
settled() {
    sv_now=$("$@") || sv_now=
    if [ -n "$sv_now" ] && [ "$sv_now" = "$SETTLED" ]; then
        SETTLED_RUNS=$((SETTLED_RUNS + 1))
    else
        SETTLED=$sv_now
        SETTLED_RUNS=0
    fi
    [ "$SETTLED_RUNS" -ge 2 ]
}
wait_settled() {
    SETTLED=
    SETTLED_RUNS=0
    wait_for settled "$@"
}

# bar_beside ID: the viewable vertical scroll bar (a narrow window taller
# than wide with three sub-windows: two arrows and the thumb) nearest to
# the window among its ancestors' other children.
bar_beside() {
    sv_table=$(window_table)
    for sv_bar in $(printf '%s\n' "$sv_table" | awk -v want="$(printf '0x%x' "$1")" '
        { parent[$1] = $2; w[$1] = $3; h[$1] = $4; order[NR] = $1; kids[$2]++ }
        END {
            for (c = want; parent[c] != 0; c = parent[c])
                for (i = 1; i <= NR; i++) {
                    b = order[i]
                    if (parent[b] == parent[c] && b != c && kids[b] == 3 && h[b] > w[b] && w[b] <= 40)
                        print b
                }
        }'); do
        if [ "$(map_state_of "$sv_bar")" = IsViewable ]; then
            echo "$sv_bar"
            return 0
        fi
    done
    return 1
}

# thumb_of BAR: "ID ABS_X ABS_Y WIDTH HEIGHT AT_END" of the bar's thumb,
# the sub-window between the arrows; AT_END is 1 when it touches the far
# arrow.
thumb_of() {
    xwininfo -children -id "$1" | awk '
        /^ *0x[0-9a-f]+ / {
            split($(NF - 1), g, /[x+]/)
            split($NF, a, /\+/)
            n++; id[n] = $1; w[n] = g[1]; h[n] = g[2]; y[n] = g[4]; ax[n] = a[2]; ay[n] = a[3]
        }
        END {
            if (n != 3)
                exit 1
            far = 1; near = 1
            for (i = 2; i <= 3; i++) {
                if (y[i] > y[far]) far = i
                if (y[i] < y[near]) near = i
            }
            t = 6 - far - near
            print id[t], ax[t], ay[t], w[t], h[t], (y[t] + h[t] >= y[far] - 1 ? 1 : 0)
        }'
}

thumb_at_end() {
    [ "$(thumb_of "$1" | awk '{ print $6 }')" = 1 ]
}

# drag_thumb_to_end BAR: presses the first button on the thumb, moves the
# pointer below the bar and releases it once the thumb reached the end.
drag_thumb_to_end() {
    set -- "$1" $(thumb_of "$1")
    [ $# -eq 7 ] || fail "no thumb in the scroll bar $1"
    sv_x=$(($3 + $5 / 2))
    sv_bar_bottom=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ { y = $NF } /Height:/ { h = $NF } END { print y + h }')
    xdotool mousemove "$sv_x" $(($4 + $6 / 2)) mousedown 1
    xdotool mousemove "$sv_x" $((sv_bar_bottom + 40))
    wait_for thumb_at_end "$1" || { xdotool mouseup 1; fail "the thumb of $1 did not follow the pointer to the end: $(thumb_of "$1")"; }
    xdotool mouseup 1
}

# screen_pixels X Y WIDTH HEIGHT: "X Y #HEX" for each pixel of that
# part of the screen, X and Y from its corner.
screen_pixels() {
    import -window root -crop "$3x$4+$1+$2" txt:- 2>/dev/null |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*\(#[0-9A-Fa-f]\{6,\}\).*/\1 \2 \3/p'
}

# colours_in X Y WIDTH HEIGHT: how many colours that part of the screen has.
colours_in() {
    screen_pixels "$@" | awk '{ print $3 }' | sort -u | wc -l
}

# lowest_text_row X Y WIDTH HEIGHT: the lowest row (from Y) holding a
# pixel not in the part's most common colour; false when there is none.
lowest_text_row() {
    screen_pixels "$@" | awk '
        { colour[NR] = $3; row[NR] = $2; count[$3]++ }
        END {
            for (c in count)
                if (count[c] > most) { most = count[c]; bg = c }
            low = -1
            for (i = 1; i <= NR; i++)
                if (colour[i] != bg && row[i] > low) low = row[i]
            if (low < 0)
                exit 1
            print low
        }'
}

# text_row_or_none X Y WIDTH HEIGHT: the lowest text row, or "none".
text_row_or_none() {
    lowest_text_row "$@" || echo none
}
