# Faults of a run through mlrun: a faulty format writes nothing and opens
# no parts file; a missing keyword reports "M0300" and the run goes on; an
# unreadable input file reports "M1730" and writes nothing; a write error
# reports "M1740"; a parts file with a bad header reports "M0120"; a 21st
# parts file reports "M0050". With -r the output is replaced only by a
# complete list: a faulty format leaves the old file.
. "$TORVIK_SOURCE_DIR/tests/lister/mlrun_lib.sh"
board="$fixtures/ml_board_m"
parts="$fixtures/ml_parts_pf"

faulty="$dir/faulty_ms"
cp "$messages" "$faulty"
printf 'FORMATBAD^D^L0\nL1(\047Part\047,20\nP2\n' >>"$faulty"
run badformat 1 -m "$faulty" -f FORMATBAD -p "$parts" "$board"
[ ! -s "$dir/badformat.out" ] || fail "a faulty format wrote output"
golden badformat

nokey="$dir/nokey_ms"
grep -v '^REF^D^' "$messages" >"$nokey"
run nokeyword 0 -m "$nokey" -p "$parts" "$board"
grep -q "^A message key is missing in the message file TMP/nokey_ms$" "$dir/nokeyword.err" ||
    fail "no M0300 with the message file"
golden nokeyword

run noinput 2 -m "$messages" -p "$parts" "$board" "$dir/missing_m" "$fixtures/ml_power_m"
[ ! -s "$dir/noinput.out" ] || fail "an unreadable input file still gave output"
golden noinput

if [ -w /dev/full ]; then
    "$tool" -m "$messages" -o /dev/full "$board" 2>"$dir/full.err"
    got=$?
    [ "$got" -eq 3 ] || fail "write error: status $got, wanted 3"
    grep -q "^The material list could not be written to /dev/full$" "$dir/full.err" || fail "no M1740"
fi

# A 21st parts file is reported with the message file's text.
set --
i=0
while [ $i -lt 21 ]; do
    cp "$parts" "$dir/p${i}_pf"
    set -- "$@" -p "$dir/p${i}_pf"
    i=$((i + 1))
done
"$tool" -m "$messages" -o "$dir/full_table.out" "$@" "$board" 2>"$dir/full_table.err" ||
    fail "run with 21 parts files failed"
grep -q -x "The table of parts files is full (20 files); further parts files are not added" "$dir/full_table.err" ||
    fail "no M0050 text for the 21st parts file: $(head -3 "$dir/full_table.err")"

"$tool" -m "$messages" -o "$dir/plain.out" -p "$parts" "$board" 2>/dev/null || fail "plain run failed"
echo "old list" >"$dir/replaced.out"
"$tool" -m "$faulty" -f FORMATBAD -o "$dir/replaced.out" -r -p "$parts" "$board" 2>/dev/null
[ $? -eq 1 ] || fail "-r with a faulty format: wrong status"
[ "$(cat "$dir/replaced.out")" = "old list" ] || fail "-r with a faulty format changed the old file"
"$tool" -m "$messages" -o "$dir/replaced.out" -r -p "$parts" "$board" 2>/dev/null || fail "-r run failed"
cmp -s "$dir/plain.out" "$dir/replaced.out" || fail "-r wrote another list than -o"
[ -z "$(find "$dir" -name '.replaced.out.*')" ] || fail "-r left a temporary file"

printf '2\nnot a key line\n' >"$dir/bad_pf"
run badparts 0 -m "$messages" -p "$dir/bad_pf" -p "$parts" "$board"
golden badparts
finish
