# The parts-file store through pdxtool: create, add with its refusals, find,
# read, list in key order, delete, copy, export and the search-table scan.
. "$TORVIK_SOURCE_DIR/tests/lister/pdx_lib.sh"

# Runs the tool and checks its exit status.
expect() {
    want=$1
    shift
    "$tool" "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    [ "$got" -eq "$want" ] || fail "pdxtool $*: status $got, wanted $want"
}

pf="$dir/parts_pf"
expect 0 create "$pf" "2 0 0 0 0" Part 10 "0..9" Text 40 ""
printf '2\n2 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n' | cmp - "$pf" || fail "header bytes"

expect 0 add "$pf" 100 beta
expect 0 add "$pf" 200 alpha
expect 10 add "$pf" 300 alpha
expect 11 add "$pf" 300
expect 12 add "$pf" 3x0 gamma
expect 12 add "$pf" 300 '$$gamma'
expect 0 add "$pf" 300 gamma

expect 0 list "$pf"
printf '200\talpha\n100\tbeta\n300\tgamma\n' | cmp - "$dir/out" || fail "list order"
expect 0 list "$pf" b
printf '100\tbeta\n300\tgamma\n' | cmp - "$dir/out" || fail "list from a start key"
expect 0 read "$pf" gamma
printf '300\ngamma\n' | cmp - "$dir/out" || fail "read"
expect 0 find "$pf" beta
expect 101 find "$pf" delta
expect 10 read "$pf" delta

# Several keys, and keys from standard input, answered from one open.
expect 101 find "$pf" alpha delta gamma
[ "$(sed -n 2p "$dir/out")" = -1 ] || fail "find of a missing key among others"
[ "$(wc -l <"$dir/out")" -eq 3 ] || fail "find gave $(wc -l <"$dir/out") lines for three keys"
expect 10 read "$pf" gamma delta alpha
printf '300\ngamma\n\n\n200\nalpha\n\n' | cmp - "$dir/out" || fail "read of several keys"
awk 'BEGIN { for (i = 0; i < 1000; i++) print (i % 2 ? "alpha" : "beta") }' >"$dir/keys"
"$tool" find "$pf" - <"$dir/keys" >"$dir/out" || fail "find of keys from standard input"
[ "$(sort -u "$dir/out" | wc -l)" -eq 2 ] && [ "$(wc -l <"$dir/out")" -eq 1000 ] || fail "1000 finds from standard input"
printf 'beta\r\n' | "$tool" read "$pf" - >/dev/null
[ $? -eq 10 ] || fail "a key is the whole line, CR included"

expect 0 delete "$pf" beta
expect 101 find "$pf" beta
expect 10 delete "$pf" beta
expect 0 find "$pf" alpha

expect 0 copy "$pf" "$dir/copy_pf"
printf '2\n2 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n' | cmp - "$dir/copy_pf" || fail "copied header"
expect 2 copy "$pf" "$pf"
expect 1 copy "$dir/missing_pf" "$dir/other_pf"
[ ! -e "$dir/other_pf" ] || fail "copy from a missing template wrote a file"

expect 0 -m "$messages" export "$pf" "$dir/list"
printf '200\nalpha\n*****\n300\ngamma\n*****\n' | cmp - "$dir/list" || fail "export"
expect 101 export "$pf" "$pf"

expect 1 add "$dir/missing_pf" 1 a

# A writer killed within its append left two of a record's five values:
# the next add moves them aside and is stored, and so is every later one.
stock="$dir/s_pf"
cp "$TORVIK_SOURCE_DIR/tests/fixtures/lister/ml_stock_pf" "$stock" || fail "no stock fixture"
printf 'W7N772\nstress\n' >>"$stock"
expect 0 -m "$messages" add "$stock" K1 t v 1 YES
grep -q -x "$stock ended unfinished, moved to $stock.unfinished" "$dir/err" || fail "no M0129 report: $(cat "$dir/err")"
printf 'W7N772\nstress\n' | cmp - "$stock.unfinished" || fail "the unfinished record was not kept"
expect 0 add "$stock" K2 t v 1 YES
expect 0 find "$stock" K1 K2

# Another program holds the lock for longer than the wait: refused, told.
(exec 9<"$pf" && flock -x 9 && exec sleep 600) >/dev/null 2>&1 &
holder=$!
trap 'kill "$holder" 2>/dev/null; rm -rf "$dir"' EXIT
tries=0
while flock -n "$pf" true; do
    tries=$((tries + 1))
    [ $tries -lt 300 ] || fail "the lock was not taken"
    sleep 0.1
done
cp "$pf" "$dir/before"
expect 14 -m "$messages" add "$pf" 400 delta
kill "$holder"
wait "$holder" 2>/dev/null
grep -q -x "$pf is in use" "$dir/err" || fail "no M0131 report: $(cat "$dir/err")"
cmp -s "$pf" "$dir/before" || fail "an add under a held lock changed the file"
expect 0 add "$pf" 400 delta

# Discovery: "*_pf" names only, through root lines, comments and a CR LF line.
mkdir -p "$dir/root/one" "$dir/root/two" "$dir/many"
for name in a_pf b_pf notes x.pf .c_pf _pf; do : >"$dir/root/one/$name"; done
: >"$dir/root/two/z_pf"
printf '$$ search table\n<TORVIK-ROOT>/one\n\n<TORVIK-ROOT>/two\r\n$$ <TORVIK-ROOT>/many\n' >"$dir/table_vs"
expect 0 scan "$dir/table_vs" "$dir/root"
printf '%s\n' "$dir/root/one/a_pf" "$dir/root/one/b_pf" "$dir/root/two/z_pf" | cmp - "$dir/out" || fail "scan"

i=0
while [ $i -lt 21 ]; do
    : >"$dir/many/p$((100 + i))_pf"
    i=$((i + 1))
done
printf '%s\n' "$dir/many" >"$dir/many_vs"
expect 0 -m "$messages" scan "$dir/many_vs"
[ "$(wc -l <"$dir/out")" -eq 20 ] || fail "scan kept more than 20 files"
grep -q -x "Too many parts files" "$dir/err" || fail "no M0050 report"
exit 0
