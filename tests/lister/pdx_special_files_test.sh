# Files a parts-file writer may not replace, and special files, through
# pdxtool and mlrun: as an unprivileged user a mode-444 parts file is
# refused by every writing command and stays as it was; a FIFO as parts file
# is "cannot be opened" at once, is left out of discovery and does not keep
# a material-list run waiting (which reports it), nor does a FIFO or a
# device as search table; an input
# file that is no regular file stops the run before any list is written;
# a write failure names the file.
. "$TORVIK_SOURCE_DIR/tests/lister/pdx_lib.sh"
mlrun="$TORVIK_BUILD_DIR/tests/mlrun"
unprivileged="$TORVIK_BUILD_DIR/tests/unprivileged"

# expect STATUS [unprivileged] ARGS...: pdxtool ARGS (at most 10 seconds)
# must end with STATUS.
expect() {
    want=$1
    shift
    runner=""
    if [ "$1" = unprivileged ]; then
        runner=$unprivileged
        shift
    fi
    timeout 10 $runner "$tool" -m "$messages" "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    [ "$got" -ne 77 ] || fail "cannot run as an unprivileged user"
    [ "$got" -eq "$want" ] || fail "pdxtool $*: status $got, wanted $want ($(cat "$dir/err"))"
}

# Read-only files in a directory everyone may write: only the file's own
# permission keeps a writer out.
chmod 777 "$dir"
ro="$dir/ro_pf"
"$tool" create "$ro" "1 0 0 0 0" Part 10 "" Text 40 "" || fail "create"
"$tool" add "$ro" 1 one || fail "add"
chmod 444 "$ro"
cp "$ro" "$dir/original"
cp "$ro" "$dir/list"
chmod 444 "$dir/list"
cannot="$ro could not be written"
expect 13 unprivileged add "$ro" 2 two
grep -q -x "$cannot" "$dir/err" || fail "add: no report naming the file"
expect 13 unprivileged delete "$ro" 1
grep -q -x "$cannot" "$dir/err" || fail "delete: no report naming the file"
expect 101 unprivileged create "$ro" "1 0 0 0 0" Part 10 ""
grep -q -x "$cannot" "$dir/err" || fail "create: no report naming the file"
expect 102 unprivileged copy "$dir/original" "$ro"
grep -q -x "$cannot" "$dir/err" || fail "copy: no report naming the file"
expect 101 unprivileged export "$dir/original" "$dir/list"
grep -q -x "$dir/list could not be written" "$dir/err" || fail "export: no report naming the file"
cmp -s "$ro" "$dir/original" || fail "the read-only parts file was changed"
cmp -s "$dir/list" "$dir/original" || fail "the read-only list was changed"
left=$(ls -A "$dir" | grep '^\.') && fail "temporary files left: $left"

# A directory that may not be written: the failure is named, not silent.
mkdir "$dir/closed"
"$tool" create "$dir/closed/c_pf" "1 0 0 0 0" Part 10 "" && "$tool" add "$dir/closed/c_pf" 1 || fail "create in closed"
chmod 555 "$dir/closed"
expect 13 unprivileged delete "$dir/closed/c_pf" 1
expect 101 unprivileged export "$dir/original" "$dir/closed/list"
grep -q -x "$dir/closed/list could not be written" "$dir/err" || fail "export into a closed directory: no report"

# A FIFO is no parts file: nothing waits for a writer or reader.
mkdir "$dir/fifos"
fifo="$dir/fifos/pipe_pf"
mkfifo "$fifo" || fail "mkfifo"
cp "$dir/original" "$dir/fifos/real_pf"
expect 1 find "$fifo" 1
expect 1 read "$fifo" 1
expect 1 add "$fifo" 2 two
expect 1 copy "$fifo" "$dir/copy_pf"
printf '%s\n' "$dir/fifos" >"$dir/table_vs"
expect 0 scan "$dir/table_vs"
printf '%s\n' "$dir/fifos/real_pf" | cmp -s - "$dir/out" || fail "scan listed: $(cat "$dir/out")"
printf 'R1 1\n' >"$dir/board_m"
timeout 10 "$mlrun" -m "$TORVIK_SOURCE_DIR/sample/msg/pardex_ms" -p "$fifo" -o "$dir/ml.out" "$dir/board_m" \
    2>"$dir/ml.err"
got=$?
[ "$got" -ne 124 ] || fail "mlrun waited on a FIFO parts file"
grep -q -x "Parts file $fifo cannot be opened or read and is not used" "$dir/ml.err" ||
    fail "the FIFO parts file left the run without a report ($(cat "$dir/ml.err"))"
mkfifo "$dir/input_m" "$dir/fifo_vs" || fail "mkfifo"
# An input that is no regular file (a FIFO, a directory, a device that
# never ends) is reported as not opened and no list is written.
mkdir "$dir/dir_m"
ln -s /dev/zero "$dir/zero_m"
for input in input_m dir_m zero_m; do
    rm -f "$dir/ml.out"
    timeout 10 "$mlrun" -m "$TORVIK_SOURCE_DIR/sample/msg/pardex_ms" -o "$dir/ml.out" "$dir/board_m" \
        "$dir/$input" 2>"$dir/ml.err"
    got=$?
    [ "$got" -ne 124 ] || fail "mlrun waited on the input $input"
    [ "$got" -eq 2 ] || fail "the input $input: status $got, wanted 2"
    grep -q -x "Input file $dir/$input cannot be opened: no list is written" "$dir/ml.err" ||
        fail "the input $input: no report ($(cat "$dir/ml.err"))"
    [ ! -s "$dir/ml.out" ] || fail "the input $input gave a list"
done
# A search table that is no regular file is refused like a missing one,
# never read without end.
for table in "$dir/fifo_vs" /dev/zero; do
    timeout 10 "$tool" scan "$table" >/dev/null 2>&1
    got=$?
    [ "$got" -ne 124 ] || fail "scan waited on the search table $table"
    [ "$got" -eq 1 ] || fail "scan of the search table $table: status $got, wanted 1"
done
exit 0
