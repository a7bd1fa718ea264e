#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: Change on a
# parts file without key fields closes it with "NOENTRYFOUND", and a
# search key longer than 255 characters is refused, never shortened (the
# shortened key would match another record, and Delete would remove it).
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

settext DELETESUCCESS "DELETESUCCESS"
settext NOENTRYFOUND "NOENTRYFOUND NOENTRYFOUND NOENTRYFOUND"

# ---- Change on a file without key fields ----
echo "checking: Change on a file without key fields"
printf '1\n0 0 0 0 0\nOnly\n8\n\n\nx\n\n' > "$run/nokey_pf"
open_editor
choose_parts_file "$run/nokey_pf"
click_named "  Change  "
expect_status 38
is_hidden "OKAY" || fail "a search form without key fields"
# The file was closed: the next operation starts.
click_named "  Add  "
wait_for is_visible "$(rx "Only (max. length 8) ")" || fail "Add did not start after Change"
record_ok
wait_for is_hidden "$(rx "Only (max. length 8) ")" || fail "the record form stayed open"

# ---- A key too long is refused, never shortened ----
echo "checking: A key longer than 255 characters"
long=$(printf '%0250d' 0 | tr 0 a)
long_header='2
1 2 0 0 0
One
250
a..z
Two
250
a..z
'
{ printf '%s\n' "$long_header"; printf '%s\n\n\n' "$long"; printf 'b\nc\n\n'; } > "$run/long_pf"
choose_parts_file "$run/long_pf"
click_named "  Delete  "
form_box
form_type 0 b
form_type 1 c
form_okay
expect_status 13
{ printf '%s\n' "$long_header"; printf '%s\n\n\n' "$long"; } | expect_file "$run/long_pf"
cp "$run/long_pf" "$WORK/before"
click_named "  Delete  "
form_box
form_type 0 "$long"
form_type 1 bbbbbbbbbb
form_okay
expect_status 38
expect_file "$run/long_pf" < "$WORK/before"
stop_pardex

echo "all refusals of keys passed"
