#!/bin/sh
# Start-up of pardex: options list, option errors, root, log file.
set -u
: "${PARDEX:?path of the pardex program}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/app"
mkdir -p "$root/bin" "$root/tmp" "$work/elsewhere"
cp "$PARDEX" "$root/bin/pardex"

cat > "$work/usage" <<'USAGE'
PROGRAM : pardex
REVISION: L.02.13
DATE    : 31.01.1998

Options:
   -h                         print this options list
   -R     <root path name>    application root directory
   -V     <search-path file>  directory search table
   -OM    <matlist-output>    material lister output file name
   -OP    <pdpfe-output>      parts file editor output file name
   -l,-E  <log-file>          log file name
   -fn,-F <font-name>         font like 8x13bold
   -ebs                       emulate backing store
   -ms,-M <message-file>      message file name

The options after the comma are obsolete and not recommended.
USAGE

# run EXPECTED_STATUS ARGS...: runs pardex from $work/elsewhere, output in $work/out
run() {
    expected=$1; shift
    (cd "$work/elsewhere" && "$@") > "$work/out" 2>&1
    status=$?
    [ "$status" -eq "$expected" ] || fail "$* gave status $status, expected $expected"
}

# -h: exactly the header and options list, status 1, no log file made.
run 1 "$root/bin/pardex" -h
cmp -s "$work/out" "$work/usage" || { fail "-h output differs"; diff "$work/usage" "$work/out"; }
[ ! -e "$root/tmp/pardex.log" ] || fail "-h created a log file"

# -h with valid options still ends with status 1.
run 1 "$root/bin/pardex" -ms x -h
cmp -s "$work/out" "$work/usage" || fail "-h with options: output differs"

# Unknown option: its message comes before the header.
run 1 "$root/bin/pardex" -x -h
{ printf 'Unknown option -x\n'; cat "$work/usage"; } > "$work/expected"
cmp -s "$work/out" "$work/expected" || { fail "unknown option output"; diff "$work/expected" "$work/out"; }

# Option without its value.
run 1 "$root/bin/pardex" -R
[ "$(head -n 1 "$work/out")" = "Incorrect option use -R" ] || fail "-R without value: $(head -n 1 "$work/out")"
run 1 "$root/bin/pardex" -R -h
[ "$(head -n 1 "$work/out")" = "Incorrect option use -R" ] || fail "-R -h: $(head -n 1 "$work/out")"

# Normal start empties the log below the root, found from the program's path.
echo "old text" > "$root/tmp/pardex.log"
run 0 "$root/bin/pardex"
[ -f "$root/tmp/pardex.log" ] && [ ! -s "$root/tmp/pardex.log" ] || fail "log not emptied (absolute path)"

echo "old text" > "$root/tmp/pardex.log"
(cd "$root" && bin/pardex) > "$work/out" 2>&1 || fail "relative start failed"
[ ! -s "$root/tmp/pardex.log" ] || fail "log not emptied (relative path)"

echo "old text" > "$root/tmp/pardex.log"
(cd "$root/bin" && ./pardex) > "$work/out" 2>&1 || fail "./pardex start failed"
[ ! -s "$root/tmp/pardex.log" ] || fail "log not emptied (./pardex)"

# The same root when started through PATH.
echo "old text" > "$root/tmp/pardex.log"
(cd "$work/elsewhere" && PATH="$root/bin:$PATH" pardex) > "$work/out" 2>&1 || fail "start through PATH failed"
[ ! -s "$root/tmp/pardex.log" ] || fail "log not emptied (PATH)"

# -R names the root.
mkdir -p "$work/other/tmp"
echo "old text" > "$work/other/tmp/pardex.log"
run 0 "$root/bin/pardex" -R "$work/other"
[ ! -s "$work/other/tmp/pardex.log" ] || fail "-R root log not emptied"

# -l wins over -E.
run 0 "$root/bin/pardex" -E "$work/a.log" -l "$work/b.log"
[ -f "$work/b.log" ] || fail "-l log not created"
[ ! -e "$work/a.log" ] || fail "-E log created although -l was given"
run 0 "$root/bin/pardex" -E"$work/c.log"
[ -f "$work/c.log" ] || fail "joined -E value not used"

# A log that cannot be created: the program goes on without one.
run 0 "$root/bin/pardex" -l "$work/missing/dir/x.log"
[ ! -s "$work/out" ] || fail "unwritable log printed: $(cat "$work/out")"

# An over-long value is reported with the caller's file; the default stays.
long=$(printf '%0200d' 0)
echo "old text" > "$root/tmp/pardex.log"
run 0 "$root/bin/pardex" -l "$work/$long"
grep -q "^source file programs/pardex/xmenu_start.cpp line [0-9]*:$" "$work/out" || { fail "overflow report"; cat "$work/out"; }
grep -q "^Function strcpy: source string with length [0-9]* $" "$work/out" || fail "overflow inner text"
[ ! -s "$root/tmp/pardex.log" ] || fail "default log not used after over-long -l"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all start-up checks passed"
