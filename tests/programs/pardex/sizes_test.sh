#!/bin/sh
# pardex's boxes, forms and selectors with the main window at its declared
# smallest size, its default size and two larger ones (one reached while a
# selector is shown): every button is found by its name and a click at its
# centre reaches it, the editor's number-of-fields and key-fields captions
# lie apart, and the editor's caption under the search form is painted
# again when the form closes. A screenshot of the screen is kept for each.
#
#   sizes_test.sh CASE: CASE is a size WIDTHxHEIGHT (820x550, 1000x700 or
#   1280x1005) or "grown" (a selector shown while the window grows).
set -u
case=${1:?usage: sizes_test.sh WIDTHxHEIGHT or grown}
XVFB_SCREEN=1280x1024x24
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

# expect_buttons SHOT NAME...: each named button shows and takes a click
# at its centre; the screen is kept as SHOT.
expect_buttons() {
    shot=$1
    shift
    for name in "$@"; do
        wait_for is_visible "$name" || fail "$size: no button \"$name\" ($shot)"
        wait_for reaches "$name" || fail "$size: a click on \"$name\" ($shot) reaches another window"
    done
    shoot root "sizes_${size}_$shot"
}
# expect_halves: the file selector's tree, by its caption, starts in the
# middle of the selector.
expect_halves() {
    box=$(parent_of "$(visible_named Apply)")
    set -- $(xwininfo -id "$box" | awk '/Absolute upper-left X:/ { x = $NF } /Width:/ { w = $NF }
        /Border width:/ { b = $NF } END { print x + b, w }') $(abs_of "$(visible_named "Directories:")")
    [ $(($3 - $1)) -eq $(($2 / 2)) ] || fail "$size: the tree starts at $(($3 - $1)) in a selector $2 wide"
}
# expect_captions_apart: the captions "Number of fields" and "Field numbers
# for key" lie on one row without overlapping, each as wide as its text
# and inside the main window; the screen is kept.
expect_captions_apart() {
    # A caption is one character wider than its text.
    cw=$(($(abs_of "$(visible_named "Part File Selection:")" | cut -d' ' -f3) / 21))
    set -- $(abs_of "$(visible_named "Number of fields")") $(abs_of "$(visible_named "Field numbers for key")") \
        $(screen_geometry_of "$main")
    [ "$2" -eq "$6" ] || fail "$size: the captions lie at y $2 and $6"
    [ $(($1 + $3)) -le "$5" ] || fail "$size: \"Number of fields\" ends at $(($1 + $3)), the key caption starts at $5"
    [ "$3" -ge $((16 * cw)) ] || fail "$size: \"Number of fields\" is $3 wide"
    [ "$7" -ge $((21 * cw)) ] || fail "$size: \"Field numbers for key\" is $7 wide"
    [ $(($5 + $7)) -le $(($9 + ${11})) ] || fail "$size: the key caption ends at $(($5 + $7)), past the window"
    shoot root "sizes_${size}_editor_captions"
}
# caption_image FILE: the screen's pixels of the caption under the search
# form.
caption_image() {
    set -- "$1" $(abs_of "$(visible_named "Field numbers for key")")
    crop "$2" "$3" "$4" "$5" "$1"
}

# A parts file keyed by all three fields: its search form is tall enough
# to cover the editor's key-fields caption.
keyed="$run/keyed_pf"
printf '%s\n' "$header" | sed '2s/.*/1 2 3 0 0/' > "$keyed"
record A100 resistor 12 >> "$keyed"

# check_size: every box, form and selector at the main window's $size.
check_size() {
    echo "checking: boxes at $size"
    resize_main $(echo "$size" | tr x ' ')

    click_named " Help "
    expect_buttons help_topics Apply Exit
    click_named "Apply"
    expect_buttons help_box " OK "
    close_help_box
    click_named "Exit"
    wait_for is_hidden "Select help item" || fail "$size: the topic box stayed"

    show_lister
    click_named " Select from Search Table "
    expect_buttons lister_table Apply All Clear Exit
    click_named "Exit"
    wait_for is_hidden "Found Parts Files" || fail "$size: the lister's box stayed"
    click_named " Select individual "
    expect_buttons lister_selector Apply Exit
    expect_halves
    click_named "Exit"
    wait_for is_hidden "Matching files:" || fail "$size: the lister's selector stayed"
    click_named " Exit "
    wait_for is_hidden "Matlist Output" || fail "$size: the lister stayed"

    show_editor
    expect_captions_apart
    click_named " Select from Search Table "
    expect_buttons editor_table Apply Exit
    click_named "Exit"
    click_named " Select individual "
    expect_buttons editor_selector Apply Exit
    click_named "Exit"
    wait_for is_hidden "Matching files:" || fail "$size: the editor's selector stayed"
    choose_parts_file "$keyed"
    caption_image "$WORK/caption_before.rgb"
    click_named "  Change  "
    expect_buttons change_form OKAY
    form_okay
    settle
    caption_image "$WORK/caption_after.rgb"
    cmp -s "$WORK/caption_before.rgb" "$WORK/caption_after.rgb" ||
        fail "$size: the caption \"Field numbers for key\" is not painted again after the search form"
    choose_parts_file "$stock"
    click_named "  Add  "
    wait_for record_form_shown || fail "$size: no record form"
    expect_buttons record_form "  OK  "
    record_ok
    expect_form_closed
    click_named " Exit "

    click_named " Quit "
    expect_buttons quit_question Yes No
    click_named "No"
    wait_for is_hidden "No" || fail "$size: No left the question shown"
}

# check_grown: a size reached while a selector is shown.
check_grown() {
    echo "checking: a selector shown while the main window grows"
    resize_main 820 550
    click_named " Material Lister "
    click_named " Select individual "
    size=grown_while_shown
    resize_main 1100 800
    expect_buttons lister_selector Apply Exit
    click_named "Exit"
}

start_pardex -V "$WORK/table_vs"
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
smallest=$(echo "$hints" | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p')
[ "$smallest" = "820x550" ] || fail "declared smallest size \"$smallest\": $hints"
case $case in
820x550 | 1000x700 | 1280x1005)
    size=$case
    check_size
    ;;
grown) check_grown ;;
*) fail "no case \"$case\"" ;;
esac
stop_pardex
echo "size checks passed: $case"
