# Parallel writers through pdxtool: 40 adds at once, 10 adds of one key,
# and 20 adds beside 20 deletes. Every operation that exits 0 has taken
# effect, none that failed has, and the file reads back whole.
. "$TORVIK_SOURCE_DIR/tests/lister/pdx_lib.sh"
# Forty sanitized writers on a loaded machine may queue for the lock longer
# than the store's usual wait; what is checked here is that they serialize.
PDXTOOL_LOCK_WAIT=120
export PDXTOOL_LOCK_WAIT

# Starts "pdxtool ARGS" in the background; its status goes to $dir/NAME.status.
start() {
    name=$1
    shift
    ("$tool" "$@" >/dev/null 2>"$dir/$name.err"; echo $? >"$dir/$name.status") &
}

# The status of a finished operation, read without starting a process.
status_of() {
    read -r status <"$dir/$1.status"
    echo "$status"
}

# The records of a parts file, one a line, sorted.
records() {
    "$tool" list "$1" >"$dir/listed" || fail "list $1"
    sort "$dir/listed"
}

# The files are written directly and the results checked with few
# processes: every pdxtool run costs a process start (slow under the
# sanitizers) and a sync.
header='2\n1 0 0 0 0\nPart\n10\n\nText\n40\n\n\n'
pf="$dir/parts_pf"
printf '%b' "$header" >"$pf" || fail "cannot write $pf"
i=0
while [ $i -lt 40 ]; do
    start "add$i" add "$pf" "p$i" "added by writer $i"
    i=$((i + 1))
done
wait
: >"$dir/expected"
i=0
while [ $i -lt 40 ]; do
    [ "$(status_of "add$i")" -eq 0 ] && printf 'p%d\tadded by writer %d\n' $i $i >>"$dir/expected"
    i=$((i + 1))
done
sort "$dir/expected" >"$dir/wanted"
records "$pf" >"$dir/got"
cmp -s "$dir/wanted" "$dir/got" || fail "records after 40 adds differ from the adds that exited 0: $(diff "$dir/wanted" "$dir/got" | head -5)"
[ "$(wc -l <"$dir/got")" -eq 40 ] || fail "$(wc -l <"$dir/got") of 40 adds succeeded: $(cat "$dir"/add*.err)"

# 10 adds of one key at once: the key is checked under the lock, so one
# add wins and the others find the key.
i=0
while [ $i -lt 10 ]; do
    start "same$i" add "$pf" same "writer $i"
    i=$((i + 1))
done
wait
won=0
i=0
while [ $i -lt 10 ]; do
    case $(status_of "same$i") in
        0) won=$((won + 1)) ;;
        10) ;;
        *) fail "add of a taken key: status $(status_of "same$i")" ;;
    esac
    i=$((i + 1))
done
[ "$won" -eq 1 ] || fail "$won adds of one key succeeded"
[ "$(records "$pf" | grep -c '^same	')" -eq 1 ] || fail "the key was added more than once"

# 20 adds beside 20 deletes of other records.
mixed="$dir/mixed_pf"
{
    printf '%b' "$header"
    i=0
    while [ $i -lt 20 ]; do
        printf 'old%d\nto be deleted\n\n' $i
        i=$((i + 1))
    done
} >"$mixed" || fail "cannot write $mixed"
i=0
while [ $i -lt 20 ]; do
    start "new$i" add "$mixed" "new$i" "added"
    start "del$i" delete "$mixed" "old$i"
    i=$((i + 1))
done
wait
: >"$dir/expected"
i=0
while [ $i -lt 20 ]; do
    [ "$(status_of "new$i")" -eq 0 ] || fail "add new$i: status $(status_of "new$i"): $(cat "$dir/new$i.err")"
    [ "$(status_of "del$i")" -eq 0 ] || fail "delete old$i: status $(status_of "del$i"): $(cat "$dir/del$i.err")"
    printf 'new%d\tadded\n' $i >>"$dir/expected"
    i=$((i + 1))
done
sort "$dir/expected" >"$dir/wanted"
records "$mixed" >"$dir/got"
cmp -s "$dir/wanted" "$dir/got" || fail "after adds and deletes: $(diff "$dir/wanted" "$dir/got" | head -5)"
left=$(ls -A "$dir" | grep '^\.') && fail "temporary files left: $left"
exit 0
