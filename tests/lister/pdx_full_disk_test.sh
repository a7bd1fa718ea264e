# A parts file on a full file system: add, delete and a new header are
# refused with the report of a full device and status 17, the file stays
# byte-identical, and each works once there is room again. The file system
# is a small tmpfs mounted in a user and mount namespace of the test's own.
if [ "${1:-}" != inside ]; then
    unshare -rm true 2>/dev/null || { echo "no user namespaces here: skipped"; exit 77; }
    exec unshare -rm sh "$TORVIK_SOURCE_DIR/tests/lister/pdx_full_disk_test.sh" inside
fi
. "$TORVIK_SOURCE_DIR/tests/lister/pdx_lib.sh"

full="$dir/full"
mkdir "$full" && mount -t tmpfs -o size=64k none "$full" || fail "no tmpfs"
trap 'umount "$full"; rm -rf "$dir"' EXIT
pf="$full/f_pf"
# 4096 bytes, so that an append needs a page of its own.
body='2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n10\nten\n\n'
pad=$((4096 - $(printf "$body" | wc -c) - 3))
{ printf '$$'; head -c "$pad" /dev/zero | tr '\0' x; printf '\n'; printf "$body"; } >"$pf"
[ "$(wc -c <"$pf")" -eq 4096 ] || fail "the parts file is not 4096 bytes"
cp "$pf" "$dir/before"
dd if=/dev/zero of="$full/filler" bs=4096 2>/dev/null
[ -s "$full/filler" ] || fail "the file system was not filled"

# expect_full STATUS FILE ARGS: pdxtool ARGS ends with STATUS and reports
# that FILE has no room.
expect_full() {
    want=$1 file=$2
    shift 2
    "$tool" -m "$messages" "$@" >/dev/null 2>"$dir/err"
    got=$?
    [ "$got" -eq "$want" ] || fail "pdxtool $*: status $got, wanted $want: $(cat "$dir/err")"
    grep -q -x "$file has no room" "$dir/err" || fail "pdxtool $*: no M0132 report: $(cat "$dir/err")"
    cmp -s "$pf" "$dir/before" || fail "pdxtool $* changed the file"
}
expect_full 17 "$pf" add "$pf" 20 twenty
expect_full 17 "$pf" delete "$pf" 10
expect_full 102 "$pf"2 copy "$pf" "$pf"2
left=$(ls -A "$full" | grep -v -x -e f_pf -e filler) && fail "left behind: $left"

rm "$full/filler"
"$tool" add "$pf" 20 twenty || fail "add with room"
"$tool" delete "$pf" 10 || fail "delete with room"
"$tool" find "$pf" 20 >/dev/null || fail "the added record is not found"
exit 0
