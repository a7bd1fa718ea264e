#!/bin/sh
# docview with content far beyond 32,767 pixels, under a private Xvfb with
# real input: a book of 3,000 topics (as many as a book lists) whose list
# is scrolled to its end by the thumb and by its arrows, a topic of 20,000 lines opened at its
# first line and dragged to its last, both also flicked past either end of
# their bars and let go at once, a line of 100,000 bytes opened at its first column, and the
# search's mark over an occurrence on line 19,000.
# What the text pane shows is read back from its pixels: the cells of a
# short topic's first line teach the font's glyphs, and every text row of
# the viewport is then read cell by cell.
# Each group of checks starts docview anew; a failed group does not stop
# the next one, and the failed groups are named at the end.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

docview_setup large_content
books="$WORK/books"
mkdir -p "$books"
# The main window nearly as large as the screen.
sed -e 's/^XPOSITION^D^.*/XPOSITION^D^0 0/' -e 's/^XSIZE^D^.*/XSIZE^D^1000 740/' \
    "$TORVIK_SOURCE_DIR/sample/msg/docview_ms" > "$root/msg/docview_ms"

# The sizes: topics 0 to last_topic, a long topic of long_lines lines with
# the needle on needle_line, a wide line of wide_cells cells of 10 bytes.
last_topic=2999
long_lines=20000
needle_line=19000
wide_cells=10000
last_name=$(printf 'topic%04d' "$last_topic")

# topic0000 to the last, each with a text of its own.
awk -v last="$last_topic" 'BEGIN {
    for (i = 0; i <= last; i++)
        printf "topic%04d^D^Text of topic %04d.\n", i, i
}' > "$books/topics_he"
# glyphs: the characters the other texts are read by, on one line;
# long: lines "line NNNNN text", one of them with the only needle;
# wide: cells "c" and the cell's column in 8 digits and a blank.
glyph_text="line 0123456789 c"
awk -v glyphs="$glyph_text" -v lines="$long_lines" -v needle="$needle_line" -v cells="$wide_cells" 'BEGIN {
    printf "glyphs^D^%s\n", glyphs
    printf "long^D^"
    for (i = 1; i <= lines; i++)
        printf "line %05d text%s\n", i, i == needle ? " and the needle in it" : ""
    printf "wide^D^"
    for (i = 0; i < cells; i++)
        printf "c%08d ", 10 * i
    printf "\n"
}' > "$books/texts_he"
[ "$(grep -c needle "$books/texts_he")" -eq 1 ] || fail "the needle is not on one line alone"
needle_column=$(awk '/needle/ { print index($0, "needle") - 1 }' "$books/texts_he")

# ---- docview and its reports ----

# start_docview ARGS...: the driver in the background until it is ready;
# its process id in $WORK/docview.pid for the group's end.
start_docview() {
    launch_docview "$@"
    echo "$SCENE_PID" > "$WORK/docview.pid"
    docview_ready
}
stop_docview() {
    [ -f "$WORK/docview.pid" ] || return 0
    pid=$(cat "$WORK/docview.pid")
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -f "$WORK/docview.pid"
}
# press_named NAME: click_reported on the shown button of that name.
press_named() {
    wait_for is_visible "$1" || fail "no visible button \"$1\""
    click_reported "$(visible_named "$1")"
}

# ---- images ----

# capture WINDOW FILE: the window as it shows on the screen, a PPM.
capture() {
    [ -n "$1" ] || fail "no window to take an image of"
    import -window "$1" -depth 8 "ppm:$2" 2>/dev/null || fail "no image of window $1"
}
# steady WINDOW: true when two images in a row are alike, the last one
# in $WORK/steady.ppm; settle WINDOW waits for that.
steady() {
    capture "$1" "$WORK/steady.ppm"
    cmp -s "$WORK/steady.ppm" "$WORK/steady_before.ppm" && return 0
    mv "$WORK/steady.ppm" "$WORK/steady_before.ppm"
    return 1
}
settle() {
    rm -f "$WORK/steady_before.ppm"
    wait_for steady "$1" || fail "window $1 never stood still"
}
# changed WINDOW FILE: true once the window's image differs from FILE.
changed() {
    capture "$1" "$WORK/changed.ppm"
    ! cmp -s "$WORK/changed.ppm" "$2"
}
# ink_map PPM MAP: a line of characters per pixel row, "." for the colour
# of pixel 1,1 (the page's background left of the text), "#" for others.
ink_map() {
    set -- "$1" "$2" $(convert "$1" -format '%w %[hex:p{1,1}]' info:)
    { convert "$1" -fill white -opaque "#$(echo "$4" | cut -c1-6)" -fill black +opaque white -depth 8 gray:- |
        tr '\377\000' '.#' | fold -w "$3"; echo; } > "$2"
}
# green_map PPM MAP: "g" for the marks' green, "." for anything else.
green_map() {
    set -- "$1" "$2" "$(convert "$1" -format '%w' info:)"
    { convert "$1" -fill black -opaque "#00FF00" -fill white +opaque black -depth 8 gray:- |
        tr '\000\377' 'g.' | fold -w "$3"; echo; } > "$2"
}

# learn_glyphs MAP TEXT: the cells of TEXT, drawn as the first text line of
# the map from x 10, into $WORK/glyphs: "top Y" (the first row with ink),
# then a character and its cell's pixels per line. Fails for a cell that
# is not one character's alone.
learn_glyphs() {
    awk -v text="$2" -v cw="$cw" -v lh="$lh" '
        { row[NR - 1] = $0 }
        END {
            n = length(text)
            for (top = 0; top < NR; top++)
                if (index(substr(row[top], 11, n * cw), "#") > 0)
                    break
            if (top + lh > NR) { print "no text in the image"; exit 1 }
            print "top", top
            for (k = 0; k < n; k++) {
                c = substr(text, k + 1, 1)
                cell = ""
                for (r = 0; r < lh; r++)
                    cell = cell substr(row[top + r], 11 + k * cw, cw)
                if ((c in of) && of[c] != cell) { print "two cells for \"" c "\""; exit 1 }
                if ((cell in char) && char[cell] != c) { print "one cell for \"" c "\" and \"" char[cell] "\""; exit 1 }
                of[c] = cell
                char[cell] = c
            }
            for (c in of)
                print (c == " " ? "space" : c), of[c]
        }' "$1" > "$WORK/glyphs.new" || fail "glyphs not learnt: $(cat "$WORK/glyphs.new")"
    mv "$WORK/glyphs.new" "$WORK/glyphs"
    text_top=$(sed -n 's/^top //p' "$WORK/glyphs")
}
# read_rows MAP: "Y TEXT" for every pixel row Y of the map where a text
# row starts, whose first cell at x 10 is a glyph: its cells read as far
# as the map is wide, "?" for a cell that is no glyph.
read_rows() {
    awk -v cw="$cw" -v lh="$lh" '
        FNR == NR {
            if ($1 == "top") next
            char[$2] = $1 == "space" ? " " : $1
            next
        }
        { row[FNR - 1] = $0; width = length($0) }
        END {
            cells = int((width - 10) / cw)
            for (y = 0; y + lh <= FNR; y++) {
                line = ""
                for (k = 0; k < cells; k++) {
                    cell = ""
                    for (r = 0; r < lh; r++)
                        cell = cell substr(row[y + r], 11 + k * cw, cw)
                    c = (cell in char) ? char[cell] : "?"
                    if (k == 0 && (c == "?" || c == " "))
                        break
                    line = line c
                }
                if (line != "")
                    print y, line
            }
        }' "$WORK/glyphs" "$1"
}
# line_rows MAP: "Y N" for the rows that read "line N".
line_rows() {
    read_rows "$1" | awk '$2 == "line" && $3 ~ /^[0-9][0-9][0-9][0-9][0-9]$/ { print $1, $3 + 0 }'
}
# consecutive ROWS: true when the rows are one line height apart with line
# numbers one apart, and there are at least MIN of them.
consecutive() {
    awk -v lh="$lh" -v min="$2" '
        NR == 1 { y0 = $1; n0 = $2 }
        ($1 - y0) != (NR - 1) * lh || ($2 - n0) != NR - 1 { bad = 1 }
        END { exit bad || NR < min }' "$1"
}
# green_in MAP X Y W H: the number of green pixels in the rectangle.
green_in() {
    awk -v x="$2" -v y="$3" -v w="$4" -v h="$5" '
        NR > y && NR <= y + h { s = substr($0, x + 1, w); n += gsub(/g/, "", s) }
        END { print n + 0 }' "$1"
}

# ---- windows of a scroll pane ----

hex() {
    printf '0x%x' "$1"
}
# pane_parts PANE PAGE: the absolute rectangles "NAME X Y W H" of the
# pane's viewport (the pane's child that holds the page), its vertical bar
# with its first arrow, thumb and second arrow (the bar's children from
# top to bottom), and of every button named topicNNNN, into $WORK/parts.
pane_parts() {
    [ -n "$1" ] || fail "no pane window"
    [ -n "$2" ] || fail "no page window"
    xwininfo -tree -id "$1" > "$WORK/tree" || fail "no window tree of pane $1"
    awk -v page="$(hex "$2")" '
        # "WxH+X+Y  +AX+AY" (xwininfo writes "+-5" for -5) as "AX AY W H".
        function rect(   g, n, a) {
            g = $(NF - 1) " " $NF
            gsub(/x/, " ", g)
            gsub(/-/, " -", g)
            gsub(/\+/, " ", g)
            n = split(g, a, " ")
            return a[5] " " a[6] " " a[1] " " a[2]
        }
        /^ *0x[0-9a-f]+ / {
            depth = index($0, "0x")
            if (top == 0) top = depth
            id = $1
            if (depth == top) { child = id; kids[child] = 0; r[child] = rect() }
            if (depth == top + 3) { k = ++kids[child]; part[child, k] = rect() }
            if (id == page) view = child
            if (match($0, /"topic[0-9][0-9][0-9][0-9]"/))
                print "button", substr($0, RSTART + 1, RLENGTH - 2), id, rect()
        }
        END {
            print "viewport", r[view]
            for (c in r) {
                split(r[c], a, " ")
                if (c == view || a[4] <= 2 * a[3] || kids[c] != 3) continue
                print "vbar", r[c]
                for (k = 1; k <= 3; k++) {
                    split(part[c, k], b, " ")
                    ys[k] = b[2]
                }
                for (i = 1; i <= 3; i++) {
                    rank = 1
                    for (j = 1; j <= 3; j++) if (ys[j] < ys[i]) rank++
                    name[rank] = part[c, i]
                }
                print "varrow1", name[1]
                print "vthumb", name[2]
                print "varrow2", name[3]
            }
        }' "$WORK/tree" > "$WORK/parts"
    grep -q '^viewport [-0-9]' "$WORK/parts" || fail "pane $1 has no viewport that holds page $2"
}
part() {
    sed -n "s/^$1 //p" "$WORK/parts" | head -n 1
}
# viewport_window PANE PAGE: the id of the pane's child that holds the page.
viewport_window() {
    awk -v page="$(hex "$2")" '
        /^ *0x[0-9a-f]+ / {
            depth = index($0, "0x")
            if (top == 0) top = depth
            if (depth == top) child = $1
            if ($1 == page) { print child; exit }
        }' "$WORK/tree"
}

# drag_thumb PANE PAGE DY: the thumb of the pane's vertical bar pressed at
# its middle, moved DY pixels and released once the viewport changed; then
# until docview has handled it and the viewport stands still.
drag_thumb() {
    pane_parts "$1" "$2"
    view=$(viewport_window "$1" "$2")
    set -- $(part vthumb) "$3"
    [ $# -eq 5 ] || fail "no thumb on the vertical bar: $(cat "$WORK/parts")"
    x=$(($1 + $3 / 2)) y=$(($2 + $4 / 2))
    capture "$view" "$WORK/before_drag.ppm"
    xdotool mousemove "$x" "$y" mousedown 1
    xdotool mousemove "$x" $((y + $5))
    wait_for changed "$view" "$WORK/before_drag.ppm"
    moved=$?
    xdotool mouseup 1
    [ "$moved" -eq 0 ] || fail "dragging the thumb by $5 did not move the view"
    in_step
    settle "$view"
}
# thumb_to_end PANE PAGE: the thumb dragged onto the middle of the second
# arrow, past the end of its track.
thumb_to_end() {
    pane_parts "$1" "$2"
    end_pane=$1 end_page=$2
    set -- $(part vthumb) $(part varrow2)
    [ $# -eq 8 ] || fail "no thumb or second arrow on the vertical bar: $(cat "$WORK/parts")"
    drag_thumb "$end_pane" "$end_page" $(($6 + $8 / 2 - ($2 + $4 / 2)))
}

# flick_thumb PANE PAGE END: the thumb of the pane's vertical bar pressed
# at its middle, moved in one motion 20 pixels past the bar's END (upper
# or lower) and released at once; then until docview has handled it and
# the viewport stands still.
flick_thumb() {
    pane_parts "$1" "$2"
    view=$(viewport_window "$1" "$2")
    flick_end=$3
    set -- $(part vthumb) $(part vbar)
    [ $# -eq 8 ] || fail "no thumb on the vertical bar: $(cat "$WORK/parts")"
    x=$(($1 + $3 / 2)) y=$(($2 + $4 / 2))
    case $flick_end in
    upper) to=$(($6 - 20)) ;;
    *) to=$(($6 + $8 + 20)) ;;
    esac
    [ "$to" -ge 0 ] || to=0
    xdotool mousemove "$x" "$y" mousedown 1 mousemove "$x" "$to" mouseup 1
    in_step
    settle "$view"
}

# ---- groups of checks ----

failed=
# group NAME: runs the function NAME in a subshell; a failure there is
# listed and the next group goes on.
group() {
    echo "== $1"
    if ( "$1" ); then
        echo "ok: $1"
    else
        failed="$failed $1"
        echo "FAILED: $1" >&2
    fi
    stop_docview
}

# text_view: the text pane's viewport once it stands still: its window
# in $view, its size in $vw and $vh, its image in $WORK/view.ppm and the
# ink map of that in $WORK/view.map.
text_view() {
    pane_parts "$text_pane" "$canvas"
    set -- $(part viewport)
    vw=$3 vh=$4
    view=$(viewport_window "$text_pane" "$canvas")
    settle "$view"
    cp "$WORK/steady.ppm" "$WORK/view.ppm"
    ink_map "$WORK/view.ppm" "$WORK/view.map"
}
# start_texts: docview with the texts book; the glyphs learnt from the
# first line of the topic glyphs.
start_texts() {
    start_docview -H1 "$books/texts_he"
    text_pane=$(window_of text_pane) || exit 1
    canvas=$(window_of canvas) || exit 1
    press_named glyphs
    expect_state "text glyphs"
    text_view
    learn_glyphs "$WORK/view.map" "$glyph_text"
    shoot "$view" glyphs
    [ "$(read_rows "$WORK/view.map" | head -n 1 | sed 's/ *$//')" = "$text_top $glyph_text" ] ||
        fail "the glyphs do not read back: $(read_rows "$WORK/view.map" | head -n 3)"
}

# in_view: the topic buttons that are shown and lie wholly inside the
# topic pane's viewport, from the top, as "Y HEIGHT NAME ID" in
# $WORK/in_view; none fails the test. seen_in_view: the same, false when
# none, for waits while the list moves, when the buttons' places and the
# shown ones are read at two moments.
in_view() {
    seen_in_view || fail "no topic button shown inside the topic pane's viewport $(part viewport)"
}
seen_in_view() {
    pane_parts "$topic_pane" "$topic_page"
    xdotool search --onlyvisible --name '^topic[0-9]{4}$' | awk '{ printf "0x%x\n", $1 }' > "$WORK/shown"
    set -- $(part viewport)
    awk -v vx="$1" -v vy="$2" -v vw="$3" -v vh="$4" '
        FNR == NR { shown[$1] = 1; next }
        $1 == "button" && ($3 in shown) && $4 >= vx && $5 >= vy && $4 + $6 <= vx + vw && $5 + $7 <= vy + vh {
            print $5, $7, $2, $3
        }' "$WORK/shown" "$WORK/parts" | sort -n > "$WORK/in_view"
    [ -s "$WORK/in_view" ]
}
# apart: each button in view below the one before it, without overlap,
# and of the next topic.
apart() {
    awk 'NR > 1 && ($1 < y + h || substr($3, 6) + 0 != n + 1) { print "  " prev " / " $0 }
        { y = $1; h = $2; n = substr($3, 6) + 0; prev = $0 }' "$WORK/in_view" > "$WORK/bad"
    [ ! -s "$WORK/bad" ] ||
        fail "buttons in view overlap or do not follow each other (y height name id): $(head -n 4 "$WORK/bad")"
}
# The topic list: topic0000 first in view at the start, the last topic
# last once the thumb is dragged to the end, the buttons in view apart
# and in order; a click on either shows its text.
topic_list() {
    start_docview -H1 "$books/topics_he"
    topic_pane=$(window_of topic_pane) || exit 1
    topic_page=$(window_of topic_page) || exit 1
    pane_parts "$topic_pane" "$topic_page"
    view=$(viewport_window "$topic_pane" "$topic_page")
    in_step
    settle "$view"
    shoot "$main" topics_start
    shoot "$view" topics_start_view
    in_view
    first=$(head -n 1 "$WORK/in_view" | cut -d' ' -f3)
    [ "$first" = topic0000 ] || fail "the first topic in view at the start is $first, not topic0000"
    apart
    click_reported "$(head -n 1 "$WORK/in_view" | cut -d' ' -f4)"
    expect_state "text topic0000"
    expect_state "title <topics_he> topic0000"
    xdotool search --name "^$last_name\$" > /dev/null ||
        fail "there is no button $last_name: $(grep 'topics' "$WORK/scene.out")"
    thumb_to_end "$topic_pane" "$topic_page"
    shoot "$main" topics_end
    shoot "$view" topics_end_view
    in_view
    last=$(tail -n 1 "$WORK/in_view" | cut -d' ' -f3)
    [ "$last" = "$last_name" ] || fail "the last topic in view after the thumb went to the end is $last, not $last_name"
    apart
    [ "$(wc -l < "$WORK/in_view")" -ge 10 ] || fail "only $(wc -l < "$WORK/in_view") buttons in view at the end"
    click_reported "$(tail -n 1 "$WORK/in_view" | cut -d' ' -f4)"
    expect_state "text $last_name"
    expect_state "title <topics_he> $last_name"
    # Flicked past either end and let go at once: the list shows that end.
    flick_thumb "$topic_pane" "$topic_page" upper
    shoot "$view" topics_flick_start_view
    in_view
    first=$(head -n 1 "$WORK/in_view" | cut -d' ' -f3)
    [ "$first" = topic0000 ] || fail "the thumb flicked past the upper end left $first first in view, not topic0000"
    flick_thumb "$topic_pane" "$topic_page" lower
    shoot "$view" topics_flick_end_view
    in_view
    last=$(tail -n 1 "$WORK/in_view" | cut -d' ' -f3)
    [ "$last" = "$last_name" ] || fail "the thumb flicked past the lower end left $last last in view, not $last_name"
}

# The arrows of the topic list: from the middle, the held down arrow brings
# the last topic into view with the thumb at the end of its track; from
# there, one press of the up arrow moves the list by less than its view,
# so that no topic is passed over, and the held up arrow reaches topic0000.
# last_in_view NAME: the last topic wholly in view is NAME.
last_in_view() {
    seen_in_view && [ "$(tail -n 1 "$WORK/in_view" | cut -d' ' -f3)" = "$1" ]
}
first_in_view() {
    seen_in_view && [ "$(head -n 1 "$WORK/in_view" | cut -d' ' -f3)" = "$1" ]
}
# hold_arrow N NAME WHERE: arrow N held until NAME is the WHERE (first or
# last) topic in view, then released.
hold_arrow() {
    pane_parts "$topic_pane" "$topic_page"
    set -- $(part "varrow$1") "$2" "$3"
    [ $# -eq 6 ] || fail "no arrow on the topic list's bar: $(cat "$WORK/parts")"
    xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) mousedown 1
    wait_for "$6_in_view" "$5"
    reached=$?
    xdotool mouseup 1
    in_step
    [ "$reached" -eq 0 ] || fail "the held arrow stopped with $(head -n 1 "$WORK/in_view" | cut -d' ' -f3) to $(tail -n 1 "$WORK/in_view" | cut -d' ' -f3) in view, before $5"
}
topic_number() {
    echo "$1" | sed 's/^topic0*\([0-9]\)/\1/'
}
topic_arrows() {
    start_docview -H1 "$books/topics_he"
    topic_pane=$(window_of topic_pane) || exit 1
    topic_page=$(window_of topic_page) || exit 1
    pane_parts "$topic_pane" "$topic_page"
    set -- $(part varrow1) $(part varrow2)
    [ $# -eq 8 ] || fail "no arrows on the topic list's bar"
    drag_thumb "$topic_pane" "$topic_page" $((($6 - $2 - $4) / 2))
    hold_arrow 2 "$last_name" last
    view=$(viewport_window "$topic_pane" "$topic_page")
    settle "$view"
    shoot "$main" topics_arrow_end
    pane_parts "$topic_pane" "$topic_page"
    set -- $(part vthumb) $(part varrow2)
    [ $(($2 + $4)) -eq "$6" ] || fail "at the end the thumb ends at y $(($2 + $4)), the second arrow starts at $6"
    in_view
    before_first=$(head -n 1 "$WORK/in_view" | cut -d' ' -f3)
    pane_parts "$topic_pane" "$topic_page"
    set -- $(part varrow1)
    xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
    in_step
    settle "$view"
    in_view
    after_last=$(tail -n 1 "$WORK/in_view" | cut -d' ' -f3)
    after_first=$(head -n 1 "$WORK/in_view" | cut -d' ' -f3)
    [ "$(topic_number "$after_first")" -lt "$(topic_number "$before_first")" ] || fail "one up-arrow press from the end did not move the list ($after_first)"
    [ "$(topic_number "$after_last")" -ge "$(topic_number "$before_first")" ] ||
        fail "one up-arrow press from the end jumped past topics: $before_first was first in view, now $after_last is last"
    hold_arrow 1 topic0000 first
    shoot "$main" topics_arrow_start
}

# The long topic opens with line 1 where a topic's first line is drawn,
# and every row below follows it; with the thumb dragged to the end, the
# rows end with line 20000.
long_text() {
    start_texts
    press_named long
    expect_state "text long"
    text_view
    shoot "$view" long_start
    line_rows "$WORK/view.map" > "$WORK/rows"
    set -- $(head -n 1 "$WORK/rows") - -
    [ "$1 $2" = "$text_top 1" ] ||
        fail "the long topic opens with line $2 at y $1, not line 1 at y $text_top"
    consecutive "$WORK/rows" $((vh / lh - 3)) ||
        fail "the rows below line 1 are not lines 1, 2, 3 ... one line apart: $(tr '\n' ',' < "$WORK/rows")"
    thumb_to_end "$text_pane" "$canvas"
    text_view
    shoot "$view" long_end
    shoot "$main" long_end_main
    line_rows "$WORK/view.map" > "$WORK/rows"
    last=$(tail -n 1 "$WORK/rows" | cut -d' ' -f2)
    [ "$last" = "$long_lines" ] || fail "with the thumb at the end the last line shown is ${last:-none}, not $long_lines"
    consecutive "$WORK/rows" $((vh / lh / 2)) ||
        fail "the rows above line $long_lines do not follow each other: $(tr '\n' ',' < "$WORK/rows")"
    # Flicked past either end and let go at once: the text shows that end.
    flick_thumb "$text_pane" "$canvas" upper
    text_view
    shoot "$view" long_flick_start
    line_rows "$WORK/view.map" > "$WORK/rows"
    set -- $(head -n 1 "$WORK/rows") - -
    [ "$1 $2" = "$text_top 1" ] ||
        fail "the thumb flicked past the upper end shows line $2 at y $1 first, not line 1 at y $text_top"
    flick_thumb "$text_pane" "$canvas" lower
    text_view
    shoot "$view" long_flick_end
    line_rows "$WORK/view.map" > "$WORK/rows"
    last=$(tail -n 1 "$WORK/rows" | cut -d' ' -f2)
    [ "$last" = "$long_lines" ] ||
        fail "the thumb flicked past the lower end shows ${last:-no line} last, not line $long_lines"
}

# The wide line opens at its first column: its cells from x 10 read
# c00000000 c00000010 ... as far as the viewport is wide.
wide_line() {
    start_texts
    press_named wide
    expect_state "text wide"
    text_view
    shoot "$view" wide_start
    shoot "$main" wide_start_main
    cells=$(((vw - 10) / cw))
    expected=$(awk -v n="$cells" 'BEGIN { for (i = 0; length(s) < n; i++) s = s sprintf("c%08d ", 10 * i); print substr(s, 1, n) }')
    shown=$(read_rows "$WORK/view.map" | awk -v y="$text_top" '$1 == y' | cut -d' ' -f2-)
    [ "$shown" = "$expected" ] ||
        fail "the wide line does not open at its first column: its first row reads \"$shown\", not \"$expected\""
}

# The search for "needle" finds the long topic alone; with the thumb moved
# until line 19000 is in view, the mark is green over the six cells of the
# occurrence and not in the cells beside, above or below them.
needle_mark() {
    start_texts
    xdotool mousemove --window "$(window_of search_button)" 5 5 click 1
    wait_for is_visible " OK " || fail "no search box"
    xdotool mousemove --window "$(window_of search_field)" 20 8 click 1
    xdotool type --delay 20 needle
    press_named " OK "
    expect_state "hits 1"
    expect_state "text long"
    expect_state "title <texts_he> long - [needle]"
    text_view
    pane_parts "$text_pane" "$canvas"
    set -- $(part varrow1) $(part varrow2)
    [ $# -eq 8 ] || fail "no arrows on the text pane's vertical bar"
    track=$(($6 - $2 - $4))
    # Lines per pixel of thumb, first as if the track were the whole text,
    # then as measured by each move.
    per_pixel=$(((long_lines + 3) * 1000 / track))
    tries=0
    dy=0
    while :; do
        line_rows "$WORK/view.map" > "$WORK/rows"
        shoot "$view" needle_view
        set -- $(head -n 1 "$WORK/rows" | cut -d' ' -f2) $(tail -n 1 "$WORK/rows" | cut -d' ' -f2)
        [ $# -eq 2 ] ||
            fail "no row of the text pane reads \"line NNNNN\" after the thumb moved $dy pixels towards line $needle_line"
        # Inside the view with a line above and below it.
        [ "$1" -lt "$needle_line" ] && [ "$needle_line" -lt "$2" ] && break
        tries=$((tries + 1))
        [ "$tries" -le 12 ] ||
            fail "the thumb did not bring line $needle_line into view; lines $1 to $2 are shown"
        middle=$((($1 + $2) / 2))
        dy=$(((needle_line - middle) * 1000 / per_pixel))
        [ "$dy" -ne 0 ] || dy=$((needle_line > middle ? 1 : -1))
        drag_thumb "$text_pane" "$canvas" "$dy"
        text_view
        now=$(line_rows "$WORK/view.map" | head -n 1 | cut -d' ' -f2)
        [ -n "$now" ] && [ "$now" -ne "$1" ] && per_pixel=$(((now - $1) * 1000 / dy))
        [ "$per_pixel" -gt 0 ] || per_pixel=$(((long_lines + 3) * 1000 / track))
    done
    shoot "$main" needle_main
    row=$(awk -v n="$needle_line" '$2 == n { print $1 }' "$WORK/rows")
    green_map "$WORK/view.ppm" "$WORK/green.map"
    # The mark fills the cells of the occurrence. Of a cell, the rows from
    # the glyphs' top to the one below the baseline are judged; the first
    # line's baseline is 2 line heights below the page's top.
    baseline=$((row + 2 * lh - text_top))
    h=$((baseline + 2 - row))
    x=$((10 + needle_column * cw))
    for k in 0 1 2 3 4 5; do
        n=$(green_in "$WORK/green.map" $((x + k * cw)) "$row" "$cw" "$h")
        [ "$n" -ge $((cw * h / 2)) ] ||
            fail "the mark does not cover cell $((needle_column + k)) of line $needle_line ($n green pixels at x $((x + k * cw)), y $row)"
    done
    for place in "above $x $((row - lh)) $((6 * cw))" "below $x $((row + lh)) $((6 * cw))" \
        "left $((x - cw)) $row $cw" "right $((x + 6 * cw)) $row $cw"; do
        set -- $place
        n=$(green_in "$WORK/green.map" "$2" "$3" "$4" "$h")
        [ "$n" -eq 0 ] || fail "green $1 the occurrence on line $needle_line: $n pixels at x $2, y $3"
    done
}

start_xvfb
group topic_list
group topic_arrows
group long_text
group wide_line
group needle_mark
if [ -n "$failed" ]; then
    echo "FAIL: the checks of$failed" >&2
    exit 1
fi
echo "ok"
