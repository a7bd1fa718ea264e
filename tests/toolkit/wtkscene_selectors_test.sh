# File and list selectors driven by real clicks: the path line, selection
# line and lists of a fixture directory (a FIFO, a name with a line feed
# and dot-names left out), one click choosing and a second running the
# first button, moves through the tree, a directory that vanished, a long
# path, a second-click action that destroys its own selector, and a list
# selector filled (its items highlighted under the pointer), hidden and
# filled again.
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

D="$WORK/files"
mkdir -p "$D/sub" "$D/.dotdir" "$D/gone" || fail "no fixture"
touch "$D/a_pf" "$D/b_pf" "$D/notes.txt" "$D/.hidden_pf" "$D/sub/c_pf" "$D/bad
name_pf" || fail "no fixture files"
mkfifo "$D/fifo_pf" || fail "no FIFO"
mkdir "$D/dir_pf" || fail "no directory named like a parts file"
# A path far beyond 256 characters.
LONG="$WORK"
while [ ${#LONG} -lt 400 ]; do
    LONG="$LONG/$(printf 'd%.0s' $(seq 60))"
done
mkdir -p "$LONG" && touch "$LONG/deep_pf" || fail "no long path"

start_xvfb
start_scene selectors "$D" "$LONG"

click_on() {
    xdotool mousemove --window "$(window_of "$1")" 5 5 click 1
}
# report: clicks Report and waits for its lines.
report() {
    n=$(count_of "tree ")
    click_on Report
    wait_for more_than "tree " "$n" || fail "no report"
}
# click_line CANVAS LINE: a click on a line (from 0) of a canvas's text,
# its top at 10 + LINE x 13 (8x13bold).
click_line() {
    xdotool mousemove --window "$(window_of "$1")" 30 $((10 + $2 * 13 + 6)) click 1
}
# tree_line NAME: the number of the tree line that ends in |_NAME.
tree_line() {
    last tree | tr ';' '\n' | grep -n "|_$1\$" | head -n 1 | cut -d: -f1 | awk '{ print $1 - 1 }'
}
# The tree of $D: "/", one line per component, the subdirectories below.
tree_of() {
    depth=0
    text="/;"
    for part in $(echo "$1" | tr '/' ' '); do
        text="$text$(printf "%${depth}s" "")|_$part;"
        depth=$((depth + 1))
    done
    shift
    for sub in "$@"; do
        text="$text$(printf "%${depth}s" "")|_$sub;"
    done
    echo "$text"
}

n=$(count_of "tree ")
click_on OpenFiles
wait_for more_than "tree " "$n" || fail "OpenFiles made no report"
[ "$(last opened)" = 0 ] || fail "open gave $(last opened)"
[ "$(last path)" = "$D/*_pf" ] || fail "path line: $(last path)"
[ "$(last selection)" = "$D/" ] || fail "selection line: $(last selection)"
[ "$(last files)" = "a_pf;b_pf;" ] || fail "files: $(last files)"
[ "$(last tree)" = "$(tree_of "$D" dir_pf gone sub)" ] || fail "tree: $(last tree), not $(tree_of "$D" dir_pf gone sub)"
sleep 0.3
mkdir -p "$TORVIK_BUILD_DIR/screenshots" || fail "no screenshots directory"
import -window root -crop 640x480+0+0 "$TORVIK_BUILD_DIR/screenshots/selectors-files.png" || fail "no screenshot"

# One click chooses; the line is drawn reversed (its background in the
# canvas's text colour), the next line is not.
click_line files_files 0
report
[ "$(last selection)" = "$D/a_pf" ] || fail "one click: selection $(last selection)"
pixel() {
    import -window "$(window_of files_files)" -crop "1x1+$1+$2" txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p' | head -n 1
}
marked=$(pixel 150 10)
plain=$(pixel 150 23)
[ -n "$marked" ] && [ "$marked" != "$plain" ] || fail "chosen line not marked: $marked, next line $plain"
# Another name between two clicks on a_pf runs nothing; then a second
# click on the same name runs Choose.
click_line files_files 1
click_line files_files 0
report
[ "$(count_of chosen)" = 0 ] || fail "a click on another name ran the default action"
click_line files_files 0
expect_line "chosen $D/a_pf"
[ "$(map_state_of "$(window_of files)")" = "IsUnMapped" ] || fail "Choose left the selector shown"

# The tree: into sub, and back to the fixture with the same pattern.
n=$(count_of "tree ")
click_on OpenFiles
wait_for more_than "tree " "$n" || fail "OpenFiles again made no report"
click_line files_tree "$(tree_line sub)"
report
[ "$(last path)" = "$D/sub/*_pf" ] || fail "into sub: path $(last path)"
[ "$(last files)" = "c_pf;" ] || fail "into sub: files $(last files)"
click_line files_tree "$(tree_line files)"
report
[ "$(last path)" = "$D/*_pf" ] || fail "back: path $(last path)"
[ "$(last files)" = "a_pf;b_pf;" ] || fail "back: files $(last files)"
# Refused directories, a typed one that does not exist and one that went
# away after the listing, leave the path line, the lists, the selection
# line and the chosen name as they were: a second click on the name
# chosen before still runs Choose.
click_line files_files 0
report
[ "$(last selection)" = "$D/a_pf" ] || fail "before the refusals: selection $(last selection)"
xdotool mousemove --window "$(window_of files_path)" 20 8 click 1
xdotool key ctrl+c
xdotool type --delay 20 "$WORK/nowhere/x*"
xdotool key Return
line=$(tree_line gone)
rmdir "$D/gone" || fail "rmdir"
for refused in typed vanished; do
    [ "$refused" = vanished ] && click_line files_tree "$line"
    report
    [ "$(last path)" = "$D/*_pf" ] || fail "a $refused directory: path $(last path)"
    [ "$(last files)" = "a_pf;b_pf;" ] || fail "a $refused directory: files $(last files)"
    [ "$(last selection)" = "$D/a_pf" ] || fail "a $refused directory: selection $(last selection)"
done
import -window root -crop 640x480+0+0 "$TORVIK_BUILD_DIR/screenshots/selectors-refused.png" || fail "no screenshot"
click_line files_files 0
expect_line "chosen $D/a_pf"

# A long path.
n=$(count_of "tree ")
click_on OpenLong
wait_for more_than "tree " "$n" || fail "OpenLong made no report"
[ "$(last opened)" = 0 ] || fail "long path: open gave $(last opened)"
[ "$(last path)" = "$LONG/*" ] || fail "long path: $(last path)"
[ "$(last files)" = "deep_pf;" ] || fail "long path: files $(last files)"
click_line files_files 0
report
[ "$(last selection)" = "$LONG/deep_pf" ] || fail "long path: selection $(last selection)"
click_on Close

# A second click whose action hides and destroys its own selector.
click_on OpenDoomed
is_viewable() {
    [ "$(map_state_of "$1")" = "IsViewable" ]
}
wait_for is_viewable "$(window_of doomed)" || fail "doomed selector not shown"
click_line doomed_files 0
click_line doomed_files 0
expect_line "destroyed"
click_on OpenDoomed
expect_line "no doomed selector"
n=$(count_of "tree ")
click_on OpenFiles
wait_for more_than "tree " "$n" || fail "the scene died with its doomed selector"
click_on Close

# The list selector: two items for three texts (one null), hidden with
# its items destroyed and the table compacted, filled again.
for round in 1 2; do
    n=$(count_of "window item_gamma")
    click_on FillList
    wait_for more_than "window item_gamma" "$n" || fail "round $round: no items"
    before=$(last objects)
    for item in alpha beta gamma; do
        [ "$(xdotool getwindowname "$(last "window item_$item")")" = "$item" ] || fail "round $round: no $item"
    done
    old_beta=$(last "window item_beta")
    if [ "$round" = 1 ]; then
        # Hovering an item fills it with the text colour; leaving it for
        # the next item draws it plain again and highlights that one.
        alpha=$(last "window item_alpha")
        item_pixel() {
            import -window "$1" -crop 1x1+1+1 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p' | head -n 1
        }
        plain_alpha=$(item_pixel "$alpha")
        xdotool mousemove --window "$alpha" 5 5
        sleep 0.3
        hovered_alpha=$(item_pixel "$alpha")
        [ -n "$hovered_alpha" ] && [ "$hovered_alpha" != "$plain_alpha" ] ||
            fail "hovered item not highlighted: $hovered_alpha, plain $plain_alpha"
        xdotool mousemove --window "$old_beta" 5 5
        sleep 0.3
        [ "$(item_pixel "$alpha")" = "$plain_alpha" ] || fail "item left highlighted: $(item_pixel "$alpha")"
        [ "$(item_pixel "$old_beta")" = "$hovered_alpha" ] || fail "next item not highlighted: $(item_pixel "$old_beta")"
        xdotool mousemove --window "$old_beta" 5 5 click 1
        click_on Take
        expect_line "taken beta"
    else
        xdotool mousemove --window "$(last "window item_gamma")" 5 5 click 1
        sleep 0.2
        xdotool mousemove --window "$(last "window item_gamma")" 5 5 click 1
        expect_line "taken gamma"
    fi
    wait_for more_than objects $((round * 2 - 1)) || fail "round $round: no count after Take"
    [ "$(last objects)" = "$before" ] || fail "round $round: $before objects before, $(last objects) after"
    xwininfo -id "$old_beta" > /dev/null 2>&1 && fail "round $round: item window left behind"
done
echo "ok"
