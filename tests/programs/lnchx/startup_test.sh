#!/bin/sh
# Start-up of lnchx without a display: options list, faulty options, the
# silent end without DISPLAY and the log below the root or "-R".
set -u
: "${LNCHX:?path of the lnchx program}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/app"
mkdir -p "$root/bin" "$root/tmp" "$work/other/tmp" "$work/elsewhere"
cp "$LNCHX" "$root/bin/lnchx"

cat > "$work/usage" <<'USAGE'
PROGRAM : lnchx - TORVIK Application Manager
REVISION: L.02.41
DATE    : 31.01.1998

Usage: lnchx
         -h                             # print this options list
         -G <x-size,y-size,x-pos,y-pos> # size and position of the window
         -R <root path name>	        # application root directory
         -M <message-file>		# message file name
         -V <search-path file>	        # directory search table
         -ebs	                        # emulates backing store
USAGE

# run EXPECTED_STATUS ARGS...: runs lnchx without DISPLAY, output in $work/out
run() {
    expected=$1; shift
    (cd "$work/elsewhere" && env -u DISPLAY "$@") > "$work/out" 2>&1
    status=$?
    [ "$status" -eq "$expected" ] || fail "$* gave status $status, expected $expected"
}

# Without DISPLAY: status 1, nothing printed, the log emptied.
echo "old text" > "$root/tmp/lnchx.log"
run 1 "$root/bin/lnchx"
[ ! -s "$work/out" ] || fail "printed without DISPLAY: $(cat "$work/out")"
[ -f "$root/tmp/lnchx.log" ] && [ ! -s "$root/tmp/lnchx.log" ] || fail "log not emptied"

# The same root through PATH and from a relative path.
echo "old text" > "$root/tmp/lnchx.log"
(cd "$work/elsewhere" && env -u DISPLAY PATH="$root/bin:$PATH" lnchx) > "$work/out" 2>&1
[ $? -eq 1 ] && [ ! -s "$root/tmp/lnchx.log" ] || fail "start through PATH"
echo "old text" > "$root/tmp/lnchx.log"
(cd "$root" && env -u DISPLAY bin/lnchx) > "$work/out" 2>&1
[ ! -s "$root/tmp/lnchx.log" ] || fail "start as bin/lnchx"

# -h: the header lines and usage, to standard output and the log, also
# without DISPLAY.
run 1 "$root/bin/lnchx" -h
cmp -s "$work/out" "$work/usage" || { fail "-h output differs"; diff "$work/usage" "$work/out"; }
cmp -s "$root/tmp/lnchx.log" "$work/usage" || fail "-h not in the log"

# A faulty option: its message, then the usage; status 1.
run 1 "$root/bin/lnchx" -x
{ printf 'Unknown option -x\n'; cat "$work/usage"; } > "$work/expected"
cmp -s "$work/out" "$work/expected" || { fail "unknown option output"; diff "$work/expected" "$work/out"; }
run 1 "$root/bin/lnchx" -M
[ "$(head -n 1 "$work/out")" = "Incorrect option use -M" ] || fail "-M without value: $(head -n 1 "$work/out")"

# -R moves the log; the log below the program's root stays as it was.
echo "old text" > "$root/tmp/lnchx.log"
echo "old text" > "$work/other/tmp/lnchx.log"
run 1 "$root/bin/lnchx" -R "$work/other"
[ ! -s "$work/other/tmp/lnchx.log" ] || fail "-R root log not emptied"
[ "$(cat "$root/tmp/lnchx.log")" = "old text" ] || fail "-R still emptied the program's log"
run 1 "$root/bin/lnchx" -R "$work/other/" -h
cmp -s "$work/other/tmp/lnchx.log" "$work/usage" || fail "-R with -h: usage not in the moved log"

# Roots and values that do not fit end the start with a message and status
# 1 before a file of that root is touched; a start that is let through
# ends silently without DISPLAY. The names below the root (up to
# "system/lnch_vs", 14 more) must fit 255 characters, the root too.
# Table: final root length, what the message names ("-": none).
. "$TORVIK_SOURCE_DIR/tests/tools/long_root_lib.sh"
mkdir -p "$work/long"
while read -r length what; do
    dir=$(long_root "$work/long" "$length") || { fail "no directory of length $length"; continue; }
    mkdir -p "$dir/tmp"
    echo "old text" > "$root/tmp/lnchx.log"
    run 1 "$root/bin/lnchx" -R "$dir"
    if [ "$what" = "-" ]; then
        [ ! -s "$work/out" ] || fail "root of $length: $(cat "$work/out")"
        [ -f "$dir/tmp/lnchx.log" ] || fail "root of $length: no log below it"
    else
        grep -q "^$what is too long (at most 255 characters): " "$work/out" ||
            fail "root of $length: no \"$what\" message: $(cat "$work/out")"
        [ "$what" != "The search table file name" ] || [ -f "$dir/tmp/lnchx.log" ] ||
            fail "root of $length: no log below it"
    fi
    [ "$(cat "$root/tmp/lnchx.log")" = "old text" ] || fail "root of $length: the program's own log was touched"
done <<'TABLE'
100 -
241 -
242 The search table file name
243 The log file name
256 The root directory
300 The root directory
TABLE
[ ! -e "$(long_root "$work/long" 243)/tmp/lnchx.log" ] || fail "a log below a root whose log name does not fit"

# Option values that do not fit: "-G" (511 characters) and the paths.
while read -r option length limit; do
    run 1 "$root/bin/lnchx" "$option" "$(printf '%*s' "$length" '' | tr ' ' 1)"
    grep -q "^The .* is too long (at most $limit characters): 1*$" "$work/out" ||
        fail "$option of $length characters: $(cat "$work/out")"
done <<'TABLE'
-G 512 511
-M 256 255
-V 256 255
TABLE
run 1 "$root/bin/lnchx" -G "$(printf '%*s' 511 '' | tr ' ' 1)"
[ ! -s "$work/out" ] || fail "-G of 511 characters refused: $(cat "$work/out")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all start-up checks passed"
