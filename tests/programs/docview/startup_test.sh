#!/bin/sh
# docview's start-up as a process: "-h" and faulty options, the log below
# the program's own root, the message and help files with their fallbacks
# in the working directory, "-R" without a final slash, and (under a
# private Xvfb) a missing "-H" book and a tree without any book.
set -u
: "${DOCVIEW:?path of the docview program}"
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"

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

start_xvfb

# A "-H" book that cannot be loaded: the book-error text, and the start
# goes on (it is stopped once its window is up).
"$root/bin/docview" -R "$other" -H1 "$WORK/no_such_he" > "$WORK/out" 2>&1 &
SCENE_PID=$!
has_main_window() {
    xdotool search --name "^TORVIK - Help Browser - L.01.07" > /dev/null 2>&1
}
book_error_said() {
    grep -qxF "Unable to load help book !!!" "$WORK/out"
}
wait_for has_main_window || fail "no main window with a missing -H book: $(cat "$WORK/out")"
wait_for book_error_said || fail "no book error for a missing -H book: $(cat "$WORK/out")"
sleep 0.5
kill -0 "$SCENE_PID" 2>/dev/null || fail "docview ended after a missing -H book: $(cat "$WORK/out")"
kill "$SCENE_PID"
wait "$SCENE_PID" 2>/dev/null
SCENE_PID=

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
