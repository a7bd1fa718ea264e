# Shared by the tests of the parts-file editor's dialogues, sourced after
# pardex_lib.sh: a parts file of three records, messages whose line counts
# tell them apart in the HELP-BOX, and helpers that type into the editor's
# fields and forms and read its status line. Sourced, not run.

# drop_key KEY: the key and all lines of its text out of the message file.
drop_key() {
    awk -v key="$1^D^" '
        index($0, key) == 1 { skip = 1; next }
        skip && (index($0, "^D^") > 0 || substr($0, 1, 2) == "$$") { skip = 0 }
        !skip' "$root/msg/pardex_ms" > "$WORK/ms.tmp" || fail "no message file"
    mv "$WORK/ms.tmp" "$root/msg/pardex_ms"
}
# retext KEY N: the key's text replaced by N lines.
retext() {
    drop_key "$1"
    lines "$1" "$2" >> "$root/msg/pardex_ms"
}
# settext KEY TEXT: a one-line text for the key.
settext() {
    drop_key "$1"
    printf '%s^D^%s\n' "$1" "$2" >> "$root/msg/pardex_ms"
}

# sample_text KEY: the key's text in the sample message file, its first
# line without the key; empty when it has none.
sample_text() {
    awk -v key="$1^D^" 'index($0, key) == 1 { on = 1; print substr($0, length(key) + 1); next }
        on && (index($0, "^D^") > 0 || substr($0, 1, 2) == "$$") { exit }
        on' "$TORVIK_SOURCE_DIR/sample/msg/pardex_ms"
}

stars=$(grep -a '^STARS^D^' "$root/msg/pardex_ms" | sed 's/^STARS^D^//')
[ -n "$stars" ] || fail "the sample message file has no STARS"

header='3
1 0 0 0 0
Part
8
0..9A..Z
Description
20
a..z
Stock
4
0..9
'
record() {
    printf '%s\n%s\n%s\n\n' "$1" "$2" "$3"
}
stock="$run/stock_pf"
{ printf '%s\n' "$header"; record A100 resistor 12; record B200 capacitor 5; } > "$stock"

# expect_file FILE: FILE holds exactly what standard input gives.
expect_file() {
    cat > "$WORK/expected"
    cmp -s "$WORK/expected" "$1" || fail "$1 differs: $(diff "$WORK/expected" "$1" | head -20)"
}

# open_editor: pardex with the editor shown (show_editor).
open_editor() {
    start_pardex -V "$WORK/table_vs"
    show_editor
}
# rx TEXT: the text as a pattern of xdotool's window names.
rx() {
    printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g'
}
# below_caption NAME TEXT: types TEXT into the field under the caption.
below_caption() {
    wait_for is_visible "$1" || fail "no caption \"$1\""
    text=$2
    set -- $(abs_of "$(visible_named "$1")")
    type_into $(($1 + 20)) $(($2 + $4 + lh / 4 + 10)) "$text"
}
# beside_caption NAME TEXT: the field on the caption's row, right of it.
beside_caption() {
    wait_for is_visible "$1" || fail "no caption \"$1\""
    text=$2
    set -- $(abs_of "$(visible_named "$1")")
    type_into $(($1 + $3 + 40)) $(($2 + 8)) "$text"
}
choose_parts_file() {
    type_into $((file_x + 40)) $((file_y + 8)) "$1"
}
# missing_file_box BUTTON: BUTTON on a parts file that does not exist
# shows NOPFFOUND (four lines): the HELP-BOX's height into four_lines, then
# the box closed.
missing_file_box() {
    choose_parts_file "$run/missing"
    click_named "$1"
    four_lines=$(help_box_height)
    close_help_box
}

# The record form of the stock file.
part_caption=$(rx "Part (max. length 8) ")
description_caption=$(rx "Description (max. length 20) ")
stock_caption=$(rx "Stock (max. length 4) ")

# question_box: the question box's window, when it is shown.
question_box() {
    wait_for is_visible "Yes" || fail "no question"
    parent_of "$(visible_named "Yes")"
}
# question_height: the height of the question box, when it is shown.
question_height() {
    set -- $(geometry_of "$(question_box)")
    echo "$4"
}
record_form_shown() {
    is_visible "$part_caption"
}
# fill_record PART DESCRIPTION STOCK
fill_record() {
    wait_for record_form_shown || fail "no record form"
    below_caption "$part_caption" "$1"
    below_caption "$description_caption" "$2"
    below_caption "$stock_caption" "$3"
}
record_ok() {
    click_named "  OK  "
}
expect_form_closed() {
    wait_for is_hidden "$part_caption" || fail "the record form stayed open"
}

# The creation window and its question.
# row N: the creation row's captions.
row_name() { rx "Name for field  $1:"; }
row_length() { rx "Length for field  $1:"; }
row_legal() { rx "Legal characters for field  $1:"; }
# fill_row N NAME LENGTH LEGAL
fill_row() {
    below_caption "$(row_name "$1")" "$2"
    below_caption "$(row_length "$1")" "$3"
    below_caption "$(row_legal "$1")" "$4"
}
create_shown() {
    is_visible "$(row_name 1)"
}
create_new_file() {
    click_named " Create New File "
}
answer() {
    wait_for is_visible "Yes" || fail "no question"
    click_named "$1"
    wait_for is_hidden "Yes" || fail "$1 left the question shown"
}

# The search form: its box from OKAY; form_type N TEXT types into its
# N-th field (from 0).
form_box() {
    wait_for is_visible "OKAY" || fail "no search form"
    set -- $(abs_of "$(parent_of "$(visible_named "OKAY")")")
    box_x=$1 box_y=$2
}
form_type() {
    x=$((box_x + 60)) y=$((box_y + 2 * lh + $1 * (lh * 7 / 2) + 10))
    if [ ${#2} -gt 40 ]; then
        # A long key typed quickly: the field takes the keys as they come.
        click_at "$x" "$y"
        xdotool key ctrl+c
        xdotool type --delay 2 "$2"
        xdotool key Return
        settle
    else
        type_into "$x" "$y" "$2"
    fi
}
form_okay() {
    click_named "OKAY"
    wait_for is_hidden "OKAY" || fail "OKAY left the search form shown"
}
# search_form BUTTON TEXT...: BUTTON's search form, the texts typed into
# its fields in order, then OKAY.
search_form() {
    click_named "$1"
    shift
    form_box
    form_field=0
    for form_text in "$@"; do
        form_type "$form_field" "$form_text"
        form_field=$((form_field + 1))
    done
    form_okay
}

# status_chars: the characters the editor's status line shows, from the
# extent of its text in a fixed-width font. The line starts at the
# key-fields field, or 20 pixels right of Create New File when that button
# reaches further, and ends 20 pixels inside the body.
status_chars() {
    set -- $(abs_of "$(visible_named "Field numbers for key")")
    left=$1
    set -- $(abs_of "$(visible_named " Create New File ")")
    [ $(($1 + $3 + 10)) -le "$left" ] || left=$(($1 + $3 + 20))
    sx=$((left + 3)) sy=$(($2 + 6)) sw=$((790 - left)) sh=$(($4 - 8))
    crop "$sx" "$sy" "$sw" "$sh" "$WORK/status.rgb"
    # A caption is one character wider than its text.
    cw=$(($(abs_of "$(visible_named "Part File Selection:")" | cut -d' ' -f3) / 21))
    # The screen's pixels come with 16 bits per channel.
    od -An -v -tu1 -w$((sw * 6)) "$WORK/status.rgb" | awk -v cw="$cw" '
        NR == 1 { bg = $1 " " $3 " " $5; left = NF }
        {
            for (i = 1; i + 5 <= NF; i += 6) {
                if ($i " " $(i + 2) " " $(i + 4) == bg)
                    continue
                if (i > right) right = i
                if (i < left) left = i
            }
        }
        END { if (right == 0) print 0; else print int(((right - left) / 6 + 1) / cw + 0.5) }'
}
# expect_status N: the status line shows a text of N characters.
expect_status() {
    settle
    got=$(status_chars)
    [ "$got" -ge $(($1 - 1)) ] && [ "$got" -le $(($1 + 1)) ] ||
        fail "the status line shows $got characters, not $1"
}
