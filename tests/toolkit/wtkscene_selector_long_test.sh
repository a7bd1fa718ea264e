# A file selector in the font 12x24 on a directory of 2,500 files, a list
# far taller than an X window can be: the thumb of the list's scroll bar
# dragged to the bottom with real input shows the end of the list, which
# is the line that tells how many names beyond the bound of 2,000 (with
# "." and "..") were left out; found by its pixels, a click on it chooses
# nothing, and the last file above it is clicked, shown on the selection
# line and chosen with a second click.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/scroll_view_lib.sh"

# The scene's report holds all names on one line: a failure shows its
# lines cut short.
fail() {
    echo "FAIL: $*" >&2
    cut -c 1-160 "$WORK/scene.out" 2> /dev/null | sed 's/^/  scene: /' >&2
    exit 1
}

D="$WORK/files"
mkdir -p "$D" "$WORK/other" || fail "no fixture"
awk -v dir="$D" 'BEGIN { for (i = 1; i <= 2500; i++) printf "%s/file%04d_pf\n", dir, i }' | xargs touch ||
    fail "no fixture files"
shots="$TORVIK_BUILD_DIR/screenshots"
mkdir -p "$shots" || fail "no screenshots directory"

start_xvfb
start_scene --font 12x24 selectors "$D" "$WORK/other"

report() {
    n=$(count_of "tree ")
    xdotool mousemove --window "$(window_of "$1")" 5 5 click 1
    wait_for more_than "tree " "$n" || fail "no report after $1"
}

report OpenFiles
[ "$(last opened)" = 0 ] || fail "open gave $(last opened)"
last files | tr ';' '\n' | sed '/^$/d' > "$WORK/lines"
note=$(tail -n 1 "$WORK/lines")
sed '$d' "$WORK/lines" > "$WORK/names"
listed=$(wc -l < "$WORK/names")
[ "$note" = "... $((2500 - listed)) more" ] || fail "the list of $listed names ends in \"$note\""
[ "$listed" -eq 1998 ] || fail "$listed names listed, not the bound of 1,998 besides . and .."
# In 24-pixel lines the list is taller than 32,767 pixels.
[ $((listed * 24)) -gt 32767 ] || fail "only $listed files listed"
LC_ALL=C sort -c "$WORK/names" || fail "the list is not in name order"
final=$(tail -n 1 "$WORK/names")

# Where the file list shows on the screen: its canvas clipped by its
# ancestors, at the start. The text starts 10 pixels in, so a strip of 60
# pixels holds the names' first characters.
set -- $(view_in_table "$(window_table)" "$(window_of files_files)")
[ $# -eq 8 ] || fail "no file list"
left=$(($1 > $5 ? $1 : $5))
top=$(($2 > $6 ? $2 : $6))
right=$(($1 + $3 < $7 ? $1 + $3 : $7))
bottom=$(($2 + $4 < $8 ? $2 + $4 : $8))
strip=$((right - left < 60 ? right - left : 60))
[ "$strip" -gt 0 ] && [ "$bottom" -gt "$top" ] || fail "the file list shows nothing: $*"
wait_settled text_row_or_none "$left" "$top" "$strip" $((bottom - top)) || fail "the file list never settled"
[ "$SETTLED" != none ] || fail "no names at the start of the list"
import -window "$(window_of files)" "$shots/selector-long-start.png" || fail "no screenshot"

bar=$(bar_beside "$(window_of files_files)") || fail "no vertical scroll bar beside the file list"
drag_thumb_to_end "$bar"
wait_settled text_row_or_none "$left" "$top" "$strip" $((bottom - top)) || fail "the file list never settled"
[ "$SETTLED" != none ] || fail "the end of the list shows no names ($left,$top to $right,$bottom)"
import -window "$(window_of files)" "$shots/selector-long-end.png" || fail "no screenshot"

# The lowest text row is the foot of the note's glyphs (12x24: 22 above
# the baseline); 10 pixels up is the middle of its line, 24 more the
# middle of the last name's.
x=$((left + 30))
y=$((top + SETTLED - 10))
xdotool mousemove "$x" "$y" click 1
report Report
[ "$(last selection)" = "$D/" ] || fail "a click on the note chose $(last selection)"
y=$((y - 24))
xdotool mousemove "$x" "$y" click 1
report Report
[ "$(last selection)" = "$D/$final" ] || fail "a click on the lowest name chose $(last selection), not $D/$final"
xdotool mousemove "$x" "$y" click 1
expect_line "chosen $D/$final"
echo "ok"
