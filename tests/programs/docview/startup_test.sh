#!/bin/sh
# docview's start-up as a process: "-h" and faulty options, the log below
# the program's own root, the message and help files with their fallbacks
# in the working directory, "-R" without a final slash, and (under a
# private Xvfb) a missing "-H" book and a tree without any book.
set -u
: "${DOCVIEW:?path of the docview program}"
. "$TORVIK_SOURCE_DIR/tests/programs/docview/docview_lib.sh"

sample="$TORVIK_SOURCE_DIR/sample/msg"
root="$WORK/app"
other="$WORK/other"
mkdir -p "$root/bin" "$root/tmp" "$other/msg" "$other/tmp" "$WORK/cwd"
cp "$DOCVIEW" "$root/bin/docview"
cp "$sample/docview_ms" "$sample/docview_he" "$other/msg/"

# run EXPECTED ARGS...: docview in the empty working directory; its output
# in $WORK/out; it must end with status EXPECTED.
run() {
    expected=$1
    shift
    status=0
    (cd "$WORK/cwd" && "$root/bin/docview" "$@") > "$WORK/out" 2>&1 || status=$?
    [ "$status" -eq "$expected" ] || fail "docview $* ended with $status, expected $expected: $(cat "$WORK/out")"
}
said() {
    grep -qxF -- "$1" "$WORK/out" || fail "docview did not say \"$1\": $(cat "$WORK/out")"
}
logged() {
    grep -qxF -- "$1" "$root/tmp/docview.log" || fail "not in the log: \"$1\": $(cat "$root/tmp/docview.log")"
}

# "-h": the header, the about line and the options list; status 1; the log
# below the program's own root although "-R" names another one.
run 1 -h -R "$other"
said "PROGRAM  : DocViewer"
said "REVISION : L.01.07"
said "DATE     : 30.01.1998"
grep -q "^ABOUT    : .*TORVIK" "$WORK/out" || fail "no about line: $(cat "$WORK/out")"
cat > "$WORK/options" <<'LIST'
 -h                         print this options list
 -ebs                       emulate backing store
 -R   <root path name>      application root directory
 -H1  <1. help data file>   data file name in message file format
 -H2  <2. help data file>   data file name in message file format
 -H3  <3. help data file>   data file name in message file format
 -H4  <4. help data file>   data file name in message file format
 -H5  <5. help data file>   data file name in message file format
 -M   <message-file>        message file name
 -F   <font-name>           font name like 8x13bold
LIST
grep '^ -' "$WORK/out" | cmp -s - "$WORK/options" ||
    fail "the options list differs: $(grep '^ -' "$WORK/out" | diff "$WORK/options" -)"
logged " -M   <message-file>        message file name"
[ ! -s "$other/tmp/docview.log" ] || fail "log written below the -R root"

# A faulty option: status 1 with the options list.
run 1 -Q
said "Unknown option -Q"
said " -ebs                       emulate backing store"

# A missing message file (none in the working directory either).
run 1 -M "$WORK/no_such_ms"
said "Unable to load message file !!!"
logged "Unable to load message file !!!"

# With docview_ms in the working directory the start goes on: the help
# file is missing below the program's own root and in the directory.
cp "$sample/docview_ms" "$WORK/cwd/"
run 1 -M "$WORK/no_such_ms"
said "Unable to load help file !!!"
grep -q "message file" "$WORK/out" && fail "message file refused although in the working directory"
rm "$WORK/cwd/docview_ms"

# "-R" without a final slash: both files load from below it, so the start
# gets as far as the display, which is not set.
run 255 -R "$other"
said "Can't open Display: set DISPLAY variable!"

# The root is absolute, as the system resolves it: the log's name holds
# no "bin/..".
mv "$root/tmp" "$root/tmp.away"
run 1 -h
said "Could not open log file $(cd "$root" && pwd -P)/tmp/docview.log"
mv "$root/tmp.away" "$root/tmp"

# Roots and values that do not fit end the start with a message and status
# 1 before a file of that root is read. The help file's name (root +
# "msg/docview_he", 14 more) must fit 255 characters, the root too. Table:
# final root length, status, what the message names ("-": the start gets
# as far as the display).
. "$TORVIK_SOURCE_DIR/tests/tools/long_root_lib.sh"
mkdir -p "$WORK/long"
while read -r length expected what; do
    dir=$(long_root "$WORK/long" "$length") || { fail "no directory of length $length"; continue; }
    mkdir -p "$dir/msg"
    cp "$sample/docview_ms" "$sample/docview_he" "$dir/msg/"
    run "$expected" -R "$dir"
    if [ "$what" = "-" ]; then
        said "Can't open Display: set DISPLAY variable!"
    else
        grep -q "^$what is too long (at most 255 characters): " "$WORK/out" ||
            fail "root of $length: no \"$what\" message: $(cat "$WORK/out")"
        grep -q "Unable to load" "$WORK/out" && fail "root of $length: files were looked for: $(cat "$WORK/out")"
    fi
done <<'TABLE'
100 255 -
241 255 -
242 1 The help file name
255 1 The help file name
256 1 The root directory
300 1 The root directory
TABLE

# Option values that do not fit: the message file's path (255), the font
# (79) and a book's name (119).
while read -r option length limit; do
    run 1 "$option" "$(text_of_length "$length")"
    said "The value of option $option is too long (at most $limit characters): $(text_of_length "$length")"
done <<'TABLE'
-M 256 255
-F 80 79
-H1 120 119
-H5 120 119
TABLE

start_xvfb

# A "-H" book that cannot be loaded: the book-error text, and the start
# goes on (it is stopped once its window is up).
"$root/bin/docview" -R "$other" -H1 "$WORK/no_such_he" > "$WORK/out" 2>&1 &
SCENE_PID=$!
has_main_window() {
    [ -n "$(main_window)" ]
}
book_error_said() {
    grep -qxF "Unable to load help book !!!" "$WORK/out"
}
wait_for has_main_window || fail "no main window with a missing -H book: $(cat "$WORK/out")"
wait_for book_error_said || fail "no book error for a missing -H book: $(cat "$WORK/out")"
sleep 0.5
kill -0 "$SCENE_PID" 2>/dev/null || fail "docview ended after a missing -H book: $(cat "$WORK/out")"
stop_scene

# No book anywhere and no default book: the error text and status 1. The
# help file comes from the working directory, so that msg holds no book.
bare="$WORK/bare"
mkdir -p "$bare/msg/C" "$bare/msg/doc"
cp "$sample/docview_ms" "$bare/msg/"
cp "$sample/docview_he" "$WORK/cwd/"
run 1 -R "$bare/"
said "Unable to load help book !!!"
logged "Unable to load help book !!!"
echo "ok"
