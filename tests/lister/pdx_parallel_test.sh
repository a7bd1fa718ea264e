# Parallel writers through pdxtool: 40 adds at once, and 20 adds beside 20
# deletes. Every operation that exits 0 has taken effect, none that failed
# has, and the file reads back whole.
. "$TORVIK_SOURCE_DIR/tests/lister/pdx_lib.sh"

# Starts "pdxtool ARGS" in the background; its status goes to $dir/NAME.status.
start() {
    name=$1
    shift
    ("$tool" "$@" >/dev/null 2>"$dir/$name.err"; echo $? >"$dir/$name.status") &
}

# The status of a finished operation.
status_of() {
    cat "$dir/$1.status"
}

pf="$dir/parts_pf"
"$tool" create "$pf" "1 0 0 0 0" Part 10 "" Text 40 "" || fail "create"
i=0
while [ $i -lt 40 ]; do
    start "add$i" add "$pf" "p$i" "added by writer $i"
    i=$((i + 1))
done
wait
"$tool" list "$pf" >"$dir/list" || fail "list after the adds"
i=0
while [ $i -lt 40 ]; do
    if [ "$(status_of "add$i")" -eq 0 ]; then
        grep -q -x "p$i	added by writer $i" "$dir/list" || fail "add p$i exited 0 but its record is missing"
    else
        ! grep -q "^p$i	" "$dir/list" || fail "add p$i failed but its record is there"
    fi
    i=$((i + 1))
done
[ "$(wc -l <"$dir/list")" -eq 40 ] || fail "$(wc -l <"$dir/list") records after 40 adds: $(cat "$dir"/add*.err)"

# 20 adds beside 20 deletes of other records.
# The file is written at once: one add at a time would cost a sync each.
mixed="$dir/mixed_pf"
awk 'BEGIN {
    printf "2\n1 0 0 0 0\nPart\n10\n\nText\n40\n\n\n"
    for (i = 0; i < 20; i++) printf "old%d\nto be deleted\n\n", i
}' >"$mixed" || fail "cannot write $mixed"
i=0
while [ $i -lt 20 ]; do
    start "new$i" add "$mixed" "new$i" "added"
    start "del$i" delete "$mixed" "old$i"
    i=$((i + 1))
done
wait
"$tool" list "$mixed" >"$dir/mixed" || fail "list after adds and deletes"
i=0
while [ $i -lt 20 ]; do
    [ "$(status_of "new$i")" -eq 0 ] || fail "add new$i: status $(status_of "new$i"): $(cat "$dir/new$i.err")"
    [ "$(status_of "del$i")" -eq 0 ] || fail "delete old$i: status $(status_of "del$i"): $(cat "$dir/del$i.err")"
    grep -q -x "new$i	added" "$dir/mixed" || fail "added record new$i is missing"
    ! grep -q "^old$i	" "$dir/mixed" || fail "deleted record old$i is still there"
    i=$((i + 1))
done
[ "$(wc -l <"$dir/mixed")" -eq 20 ] || fail "$(wc -l <"$dir/mixed") records, wanted 20"
left=$(ls -A "$dir" | grep '^\.') && fail "temporary files left: $left"
exit 0
