#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: Change on a
# parts file without key fields closes it with "NOENTRYFOUND", and a
# search key longer than 255 characters is refused, never shortened (the
# shortened key would match another record, and Delete would remove it);
# Add of a record whose key would pass 255 characters is refused with a
# message that names the key fields.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

settext DELETESUCCESS "DELETESUCCESS"
settext NOENTRYFOUND "NOENTRYFOUND NOENTRYFOUND NOENTRYFOUND"
# Told apart by their heights: KEYEXISTS has four lines, KEYTOOLONG one
# and the names of the two key fields.
retext KEYEXISTS 4
retext KEYTOOLONG 1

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
search_form "  Delete  " b c
expect_status 13
{ printf '%s\n' "$long_header"; printf '%s\n\n\n' "$long"; } | expect_file "$run/long_pf"
cp "$run/long_pf" "$WORK/before"
search_form "  Delete  " "$long" bbbbbbbbbb
expect_status 38
expect_file "$run/long_pf" < "$WORK/before"

# ---- Add of a record whose key would pass 255 characters ----
echo "checking: Add of a record with a key of 256 characters"
# below_long CAPTION TEXT: a long text typed quickly under the caption.
below_long() {
    wait_for is_visible "$1" || fail "no caption \"$1\""
    set -- $(abs_of "$(visible_named "$1")") "$2"
    click_at $(($1 + 20)) $(($2 + $4 + lh / 4 + 10))
    xdotool key ctrl+c
    xdotool type --delay 2 "$5"
    xdotool key Return
    settle
}
one_caption=$(rx "One (max. length 250) ")
two_caption=$(rx "Two (max. length 250) ")
click_named "  Add  "
below_long "$one_caption" "$long"
record_ok
key_exists=$(question_height)
answer No
below_long "$two_caption" bbbbbb
record_ok
[ "$(question_height)" -eq $((key_exists - lh)) ] || fail "a key too long is not told with KEYTOOLONG and the key fields"
shoot "$(main_window)" record_key_too_long
answer Yes
wait_for is_hidden "$one_caption" || fail "Yes left the record form open"
expect_file "$run/long_pf" < "$WORK/before"
stop_pardex

echo "all refusals of keys passed"
