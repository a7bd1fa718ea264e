#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: the settings of
# a new parts file. The number of fields and the key fields are written
# back as they are taken.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

# field_crop CAPTION FILE: the text of the field under the caption.
field_crop() {
    set -- $(abs_of "$(visible_named "$1")") "$2"
    crop $(($1 + 5)) $(($2 + $4 + lh / 2 + 4)) 150 $((lh - 2)) "$5"
}

open_editor

# ---- The settings: number of fields and key fields written back ----
echo "checking: Number of fields and key fields"
for typed in 0 21 x ""; do
    below_caption "Number of fields" "$typed"
    field_crop "Number of fields" "$WORK/count_$typed.rgb"
done
below_caption "Number of fields" 1
field_crop "Number of fields" "$WORK/count_one.rgb"
for typed in 0 21 x ""; do
    cmp -s "$WORK/count_$typed.rgb" "$WORK/count_one.rgb" || fail "the count typed as \"$typed\" does not show 1"
done
below_caption "Number of fields" 3
below_caption "Field numbers for key" "3, 1, 7, "
field_crop "Field numbers for key" "$WORK/keys_clean.rgb"
below_caption "Field numbers for key" "1 2"
field_crop "Field numbers for key" "$WORK/keys_other.rgb"
cmp -s "$WORK/keys_clean.rgb" "$WORK/keys_other.rgb" && fail "the key fields field shows nothing readable"
below_caption "Field numbers for key" "3, 1, 3, 25, -2, 7"
field_crop "Field numbers for key" "$WORK/keys_typed.rgb"
cmp -s "$WORK/keys_clean.rgb" "$WORK/keys_typed.rgb" || fail "3, 1, 3, 25, -2, 7 is not written back as 3, 1, 7, "

stop_pardex

echo "all checks of the creation settings passed"
