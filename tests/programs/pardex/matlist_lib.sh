# Shared by the material lister's window tests: pardex_lib.sh's root with
# a search table of one parts file, an input file in the working
# directory, an output and a report file, and helpers that type into the
# lister's fields and read back the texts they show. Sourced, not run.
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"

fixtures="$TORVIK_SOURCE_DIR/tests/fixtures"
# The messages that end a start, made two, three and four lines long so
# that the HELP-BOX's height tells them apart; the end of a run in capitals,
# whose glyphs a field shows whole.
ready="RUN COMPLETE"
grep -a -v -e '^NOMATFILE' -e '^UNWRITABLE_RUN' -e '^NOSUCHFILE' -e '^READYWAIT' "$root/msg/pardex_ms" > "$WORK/ms"
{ lines NOMATFILE 2; lines UNWRITABLE_RUN 3; lines NOSUCHFILE 4; echo "READYWAIT^D^$ready"; } >> "$WORK/ms"
mv "$WORK/ms" "$root/msg/pardex_ms"

ml_dir="$WORK/lister"
mkdir -p "$ml_dir" "$WORK/out"
cp "$fixtures/lister/ml_parts_pf" "$ml_dir/parts_pf"
printf '%s/\n' "$ml_dir" > "$WORK/lister_vs"
cp "$fixtures/lister/ml_board_m" "$run/board_m"
list="$WORK/out/list"
report="$WORK/out/report"

# field_right CAPTION: a point inside the field right of the caption.
field_right() {
    set -- $(abs_of "$(visible_named "$1")")
    echo $(($1 + $3 + 40)) $(($2 + 8))
}
# field_below CAPTION: a point inside the field under the caption.
field_below() {
    set -- $(abs_of "$(visible_named "$1")")
    echo $(($1 + 20)) $(($2 + $4 + 14))
}
# type_field WHERE CAPTION TEXT: the caption's field emptied with
# Control-C, the text (which may begin with "-") and Return.
type_field() {
    where=$1 caption=$2
    set -- $("$where" "$caption") "$3"
    click_at "$1" "$2"
    xdotool key ctrl+c
    xdotool type --delay 20 -- "$3"
    xdotool key Return
    settle
}
start_run() {
    click_named " START "
    settle
}
# run_confirmed: START, and Yes to the question whether to replace the
# list.
run_confirmed() {
    start_run
    click_named "Yes"
    wait_for is_hidden "Yes" || fail "Yes left the question shown"
    settle
}
# select_table_parts_file: the parts file chosen from the search table.
select_table_parts_file() {
    click_named " Select from Search Table "
    wait_for is_visible "$ml_dir/parts_pf" || fail "the box does not list the parts file"
    click_named "$ml_dir/parts_pf"
    click_named "Apply"
    click_named "Exit"
    wait_for is_hidden "Found Parts Files" || fail "Exit left the box shown"
}

# Texts are compared as the inked pixels of their areas, cut to their
# bounding boxes.
# ink NAME X Y W H: that area of the screen, light pixels only, trimmed,
# as NAME.pgm (raw pixels and PGM: other formats cost seconds here).
ink() {
    import -window root -crop "$4x$5+$2+$3" +repage -depth 8 "rgb:$WORK/$1.rgb" 2>/dev/null &&
        convert -size "$4x$5" -depth 8 "rgb:$WORK/$1.rgb" -colorspace gray -threshold 50% -trim +repage \
            "pgm:$WORK/$1.pgm" 2>/dev/null || fail "no crop $1"
}
status_ink() {
    name=$1
    bar=$(parent_of "$(visible_named " START ")")
    line=$(xwininfo -children -id "$bar" | awk '/^ +0x/ && !/" START "/ { print $1; exit }')
    set -- $(abs_of "$line")
    ink "$name" $(($1 + 2)) $(($2 + 2)) $(($3 - 4)) $(($4 - 4))
}
# status_extent: "LEFT RIGHT WIDTH INK CW" of the lister's status line:
# the free pixels left and right of its text inside the frame, the line's
# width, the text's width in pixels and the font's character width.
status_extent() {
    bar=$(parent_of "$(visible_named " START ")")
    line=$(xwininfo -children -id "$bar" | awk '/^ +0x/ && !/" START "/ { print $1; exit }')
    set -- $(abs_of "$line")
    sw=$(($3 - 4)) sh=$(($4 - 4))
    crop $(($1 + 2)) $(($2 + 2)) "$sw" "$sh" "$WORK/status.rgb"
    # A caption is one character wider than its text.
    cw=$(($(abs_of "$(visible_named "Matlist Output")" | cut -d' ' -f3) / 15))
    # The screen's pixels come with 16 bits per channel.
    od -An -v -tu1 -w$((sw * 6)) "$WORK/status.rgb" | awk -v sw="$sw" -v cw="$cw" '
        NR == 1 { bg = $1 " " $3 " " $5; left = sw }
        {
            for (i = 1; i + 5 <= NF; i += 6) {
                if ($i " " $(i + 2) " " $(i + 4) == bg)
                    continue
                x = (i - 1) / 6
                if (x > right) right = x
                if (x < left) left = x
            }
        }
        END { print left, sw - 1 - right, sw + 4, right - left + 1, cw }'
}
# field_ink NAME WHERE CAPTION: the ink of the caption's field.
field_ink() {
    name=$1 where=$2
    set -- $(abs_of "$(visible_named "$3")")
    if [ "$where" = field_right ]; then
        ink "$name" $(($1 + $3 + 12)) $2 300 19
    else
        ink "$name" $(($1 + 2)) $(($2 + $4 + 6)) $(($3 - 4)) 19
    fi
}
# shows WHERE CAPTION TEXT: the caption's field shows the text, as the
# header field shows it typed.
shows() {
    type_field field_right "Output Header Line" "$3"
    field_ink want field_right "Output Header Line"
    field_ink got "$1" "$2"
    cmp -s "$WORK/want.pgm" "$WORK/got.pgm" || fail "the field of $2 does not show \"$3\""
}
open_lister() {
    start_pardex -V "$WORK/lister_vs" -OM "$list" -l "$report"
    show_lister
}
