#!/bin/sh
# pardex under a private Xvfb with real clicks and typing: what List
# refuses. A start key longer than 255 characters (the check of the list
# file empties no file and leaves none behind), the parts file itself as
# the list (under its own name and another, told with a text of its own),
# a FIFO without a reader and a list in a directory that does not exist,
# with the sample's UNWRITABLE true for it.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"

# The sample's UNWRITABLE shows for lists that cannot be created as well
# as for existing files: it says nothing of a file that exists.
sample_text UNWRITABLE > "$WORK/unwritable.txt"
[ -s "$WORK/unwritable.txt" ] || fail "the sample message file has no UNWRITABLE"
grep -qi 'exist' "$WORK/unwritable.txt" && fail "UNWRITABLE speaks of an existing file: $(cat "$WORK/unwritable.txt")"
# The parts file as the list is writable: its text says what it is and
# nothing of names and rights.
sample_text LIST_IS_PF > "$WORK/list_is_pf.txt"
grep -q 'parts file itself' "$WORK/list_is_pf.txt" && ! grep -qi 'rights' "$WORK/list_is_pf.txt" ||
    fail "the sample's text for the parts file as the list: $(cat "$WORK/list_is_pf.txt")"
retext UNWRITABLE 5
retext LIST_IS_PF 7
settext NOENTRYFOUND "NOENTRYFOUND NOENTRYFOUND NOENTRYFOUND"

open_editor
missing_file_box "  Add  "
choose_parts_file "$run/stock"

# ---- List: the refusals ----
echo "checking: List refusals"
printf 'kept\n' > "$WORK/list.txt"
# A start key too long is refused: the check of the list file empties no
# file and leaves none behind.
cp "$WORK/list.txt" "$WORK/list.before"
for list in "$WORK/list.txt" "$WORK/none.txt"; do
    search_form "  List  " "$list" "$(printf '%0256d' 0)"
    expect_status 38
done
expect_file "$WORK/list.txt" < "$WORK/list.before"
[ ! -e "$WORK/none.txt" ] || fail "the check of the list file left a file"
# The parts file itself as the list, under its own name and through a
# link: refused with LIST_IS_PF (seven lines), the records kept.
cp "$stock" "$WORK/before"
ln -s "$stock" "$WORK/link_pf"
for list in "$stock" "$WORK/link_pf"; do
    search_form "  List  " "$list"
    [ "$(help_box_height)" -eq $((four_lines + 3 * lh)) ] ||
        fail "the list over the parts file ($list): not told with LIST_IS_PF"
    shoot "$(main_window)" list_into_parts_file
    close_help_box
done
expect_file "$stock" < "$WORK/before"
# A list in a directory that does not exist: no file there, UNWRITABLE.
search_form "  List  " "$WORK/nodir/list.txt"
unwritable_box=$(help_box_height)
close_help_box
[ "$unwritable_box" -eq $((four_lines + lh)) ] || fail "a list in a missing directory: a box $unwritable_box high, not UNWRITABLE's"
[ ! -e "$WORK/nodir" ] || fail "a list in a missing directory made it"
# A list file that cannot be opened for writing without waiting (a FIFO
# without a reader) is refused.
mkfifo "$WORK/fifo"
search_form "  List  " "$WORK/fifo"
[ "$(help_box_height)" -eq "$unwritable_box" ] || fail "a FIFO was taken as the list"
close_help_box
stop_pardex

echo "all refusals of List passed"
