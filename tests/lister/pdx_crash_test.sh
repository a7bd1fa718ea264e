# A parts file survives an add and a delete that cannot write: with the file
# size limit set low (and SIGXFSZ ignored) both fail, the file stays
# byte-identical and no temporary file is left.
. "$TORVIK_SOURCE_DIR/tests/lister/pdx_lib.sh"

awk 'BEGIN {
    print "4"; print "1 0 0 0 0"
    for (i = 1; i <= 4; i++) { print "Field " i; print "40"; print "" }
    print ""
    for (r = 0; r < 50000; r++)
        printf "%08d\nsecond value %d\nthird value\nfourth value\n\n", r, r
}' >"$dir/big_pf" || fail "cannot make the parts file"
cp "$dir/big_pf" "$dir/original" || fail "cannot copy"
size=$(wc -c <"$dir/big_pf")
[ "$size" -gt 2000000 ] || fail "parts file too small: $size"
# A quarter of the file, in 512- or 1024-byte blocks alike.
blocks=$((size / 4096))

(trap '' XFSZ; ulimit -f "$blocks" && exec "$tool" add "$dir/big_pf" 99999999 a b c)
[ $? -ne 0 ] || fail "add under the size limit succeeded"
cmp "$dir/big_pf" "$dir/original" || fail "add changed the file"

(trap '' XFSZ; ulimit -f "$blocks" && exec "$tool" delete "$dir/big_pf" 00000010)
[ $? -ne 0 ] || fail "delete under the size limit succeeded"
cmp "$dir/big_pf" "$dir/original" || fail "delete changed the file"

left=$(ls -A "$dir" | grep -v -x -e big_pf -e original)
[ -z "$left" ] || fail "left behind: $left"

# Without the limit both work.
"$tool" delete "$dir/big_pf" 00000010 || fail "delete failed"
"$tool" find "$dir/big_pf" 00000010 >/dev/null
[ $? -eq 101 ] || fail "deleted record still found"
"$tool" add "$dir/big_pf" 99999999 a b c || fail "add failed"
"$tool" find "$dir/big_pf" 99999999 >/dev/null || fail "added record not found"
exit 0
