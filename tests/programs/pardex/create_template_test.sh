#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: creating parts
# files from a template: the header bytes copied, the question before an
# existing file is replaced, and the refusals of the template named as
# the new file and of a template that does not exist.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

retext CREATESUCCESS 3
retext NOTEMPLATE 5
retext SAMETEMPLATE 7

open_editor
# A parts file that does not exist: Add shows "NOPFFOUND" (four lines),
# one more than "CREATESUCCESS".
missing_file_box "  Add  "
created=$((four_lines - lh))

# ---- From a template ----
echo "checking: A parts file from a template"
beside_caption "Template File:" "$run/stock"
beside_caption "New File Name:" "$run/copy_pf"
create_new_file
[ "$(help_box_height)" -eq "$created" ] || fail "no CREATESUCCESS for the copy"
close_help_box
is_hidden "$(row_name 1)" || fail "a template opened the creation window"
printf '%s\n' "$header" | expect_file "$run/copy_pf"

# An existing new file is asked about: No keeps its records, Yes replaces it.
record X1 ab 1 >> "$run/copy_pf"
cp "$run/copy_pf" "$WORK/before"
create_new_file
answer "No"
expect_file "$run/copy_pf" < "$WORK/before"
create_new_file
answer "Yes"
[ "$(help_box_height)" -eq "$created" ] || fail "no CREATESUCCESS after Yes"
close_help_box
printf '%s\n' "$header" | expect_file "$run/copy_pf"

# The template itself as the new file, and a template that does not exist.
cp "$stock" "$WORK/before"
beside_caption "New File Name:" "$stock"
create_new_file
[ "$(help_box_height)" -eq $((created + 4 * lh)) ] || fail "the template as the new file is not refused"
close_help_box
expect_file "$stock" < "$WORK/before"
beside_caption "New File Name:" "$run/other_pf"
beside_caption "Template File:" "$run/missing"
create_new_file
[ "$(help_box_height)" -eq $((created + 2 * lh)) ] || fail "a missing template is not refused"
close_help_box
[ ! -e "$run/other_pf" ] || fail "a missing template made a file"
stop_pardex

echo "all checks of the creation from a template passed"
