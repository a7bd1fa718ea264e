#!/bin/sh
# Start-up of pardex without a display: options list, option errors, root,
# log file, message file and the display message.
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

# Past the log file the start needs a message file and a display; the
# tests run without a display, so a start that got that far ends with the
# display message and status 255.
mkdir -p "$root/msg"
printf 'MAIN_MENU^D^main\n' > "$root/msg/pardex_ms"
no_display="Can't open Display: set DISPLAY variable!"

# log_emptied LOG WHAT: the old text is gone and the run's report is there.
log_emptied() {
    ! grep -q "old text" "$1" && grep -qF "$no_display" "$1" || fail "log not emptied ($2): $(cat "$1")"
}

# Normal start empties the log below the root, found from the program's path.
echo "old text" > "$root/tmp/pardex.log"
run 255 "$root/bin/pardex"
log_emptied "$root/tmp/pardex.log" "absolute path"
grep -qxF "$no_display" "$work/out" || fail "no display message: $(cat "$work/out")"

echo "old text" > "$root/tmp/pardex.log"
(cd "$root" && bin/pardex) > "$work/out" 2>&1
log_emptied "$root/tmp/pardex.log" "relative path"

echo "old text" > "$root/tmp/pardex.log"
(cd "$root/bin" && ./pardex) > "$work/out" 2>&1
log_emptied "$root/tmp/pardex.log" "./pardex"

# The same root when started through PATH.
echo "old text" > "$root/tmp/pardex.log"
(cd "$work/elsewhere" && PATH="$root/bin:$PATH" pardex) > "$work/out" 2>&1
log_emptied "$root/tmp/pardex.log" "PATH"

# A display that names no server: the message and 255.
(cd "$work/elsewhere" && DISPLAY=":97531" "$root/bin/pardex") > "$work/out" 2>&1
[ $? -eq 255 ] || fail "display without server: status"
grep -qxF "$no_display" "$work/out" || fail "display without server: $(cat "$work/out")"

# -R names the root; there is no message file there nor in the working
# directory: the termination report, status 255.
mkdir -p "$work/other/tmp"
echo "old text" > "$work/other/tmp/pardex.log"
run 255 "$root/bin/pardex" -R "$work/other"
{
    head -n 4 "$work/usage"
    printf 'Can'"'"'t open message file: "%s/other/msg/pardex_ms" \nProgram termination\n' "$work"
    tail -n +5 "$work/usage"
} > "$work/expected"
cmp -s "$work/out" "$work/expected" || { fail "missing message file output"; diff "$work/expected" "$work/out"; }
! grep -q "old text" "$work/other/tmp/pardex.log" || fail "-R root log not emptied"
grep -q "^Program termination$" "$work/other/tmp/pardex.log" || fail "termination report not in the log"

# The second attempt: "pardex_ms" in the working directory.
printf 'MAIN_MENU^D^main\n' > "$work/elsewhere/pardex_ms"
run 255 "$root/bin/pardex" -R "$work/other"
grep -qxF "$no_display" "$work/out" || fail "pardex_ms of the working directory not loaded: $(cat "$work/out")"
rm "$work/elsewhere/pardex_ms"

# -ms without the suffix loads the file with "_ms" appended.
printf 'MAIN_MENU^D^main\n' > "$work/mine_ms"
run 255 "$root/bin/pardex" -R "$work/other" -ms "$work/mine"
grep -qxF "$no_display" "$work/out" || fail "-ms without suffix: $(cat "$work/out")"

# -l wins over -E.
run 255 "$root/bin/pardex" -E "$work/a.log" -l "$work/b.log"
[ -f "$work/b.log" ] || fail "-l log not created"
[ ! -e "$work/a.log" ] || fail "-E log created although -l was given"
run 255 "$root/bin/pardex" -E"$work/c.log"
[ -f "$work/c.log" ] || fail "joined -E value not used"

# A log that cannot be created: the program goes on without one.
run 255 "$root/bin/pardex" -l "$work/missing/dir/x.log"
grep -qxF "$no_display" "$work/out" || fail "unwritable log: $(cat "$work/out")"
! grep -q "log" "$work/out" || fail "unwritable log printed: $(cat "$work/out")"

# A FIFO named as the log: no reader, so no log, and no wait.
mkfifo "$work/fifo.log"
(cd "$work/elsewhere" && timeout 20 "$root/bin/pardex" -l "$work/fifo.log") > "$work/out" 2>&1
[ $? -ne 124 ] || fail "a FIFO as log file kept pardex waiting"

# Roots and values that do not fit end the start with a message and status
# 1 before any file is touched: the log below the program's own root keeps
# its text. The names below the root (up to "system/pardex_vs", 16 more)
# must fit 119 characters, the root 255. Table: final root length, status, what
# the message names ("" for a start that gets as far as the display).
. "$TORVIK_SOURCE_DIR/tests/tools/long_root_lib.sh"
mkdir -p "$work/long"
while read -r length expected what; do
    dir=$(long_root "$work/long" "$length") || { fail "no directory of length $length"; continue; }
    mkdir -p "$dir/msg"
    printf 'MAIN_MENU^D^main\n' > "$dir/msg/pardex_ms"
    echo "old text" > "$root/tmp/pardex.log"
    run "$expected" "$root/bin/pardex" -R "$dir"
    if [ "$what" = "-" ]; then
        grep -qxF "$no_display" "$work/out" || fail "root of $length: $(cat "$work/out")"
    else
        grep -q "^$what is too long (at most [0-9]* characters): " "$work/out" ||
            fail "root of $length: no \"$what\" message: $(cat "$work/out")"
        [ ! -e "$dir/tmp/pardex.log" ] || fail "root of $length: a log was made below it"
    fi
    grep -qx "old text" "$root/tmp/pardex.log" || fail "root of $length: the program's own log was touched"
done <<'TABLE'
100 255 -
103 255 -
104 1 The search table file name
107 1 The message file name
200 1 The message file name
255 1 The message file name
256 1 The root directory
300 1 The root directory
TABLE

# A long root whose names below it are all given by options starts.
dir=$(long_root "$work/long" 200)
printf 'MAIN_MENU^D^main\n' > "$work/given_ms"
run 255 "$root/bin/pardex" -R "$dir" -ms "$work/given_ms" -V "$work/vs" -l "$work/given.log"
grep -qxF "$no_display" "$work/out" || fail "long root with every name given: $(cat "$work/out")"

# Every option value that does not fit its setting (119 characters, the
# font 79) ends the start; one that just fits is taken.
too_long=$(text_of_length 120)
for option in -ms -M -V -OM -OP -l -E; do
    echo "old text" > "$root/tmp/pardex.log"
    run 1 "$root/bin/pardex" "$option" "$work/$too_long"
    grep -q "^The value of option $option is too long (at most 119 characters): $work/x*$" "$work/out" ||
        fail "$option of 120 characters: $(cat "$work/out")"
    grep -qx "old text" "$root/tmp/pardex.log" || fail "$option of 120 characters: the log was touched"
done
for option in -fn -F; do
    run 1 "$root/bin/pardex" "$option" "$(text_of_length 80)"
    grep -q "^The value of option $option is too long (at most 79 characters): x*$" "$work/out" ||
        fail "$option of 80 characters: $(cat "$work/out")"
done
fits=$(text_of_length $((119 - ${#work} - 1)))
run 255 "$root/bin/pardex" -OM "$work/$fits" -fn "$(text_of_length 79)"
grep -qxF "$no_display" "$work/out" || fail "values that just fit: $(cat "$work/out")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all start-up checks passed"
