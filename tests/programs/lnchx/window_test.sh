#!/bin/sh
# lnchx under a private Xvfb with real clicks: the start-up failures that
# need a display, the page of buttons and its gaps, commands through the
# shell and through the command file, the root put into commands, the
# presses made while a command runs, the error box, the submenu switch,
# and the statuses of QUIT, the quit entry and the reread entry.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/lnchx/lnchx_lib.sh"

# A root with a blank and an apostrophe: commands get it quoted.
lnchx_setup "$WORK/my app's root"
mkdir -p "$WORK/run"
log="$root/tmp/lnchx.log"

# The command file's fixed name is a planted link: it must stay untouched.
echo "keep me" > "$WORK/target"
ln -s "$WORK/target" "$WORK/run/cmd"

cat > "$root/msg/lnch_ms" <<EOF
system_shell^D^#!/bin/sh
system_xterminal^D^sh
system_exec_file^D^$WORK/run/cmd
errmsg_22^D^Exit status %s, 100% sure
help1^D^Help text
EOF
cat > "$root/menus/main_cnx" <<'EOF'
Main^D^Touch marker
<execute>
touch <TORVIK-ROOT>/marker

Main^D^Exit three
<execute>
exit 3

Main^D^
<null>
Main^D^Two lines
<execute>
cat "$0" > "$(dirname "$0")/seen"
stat -c %a "$0" > "$(dirname "$0")/mode"

Main^D^Tools
<menu>
Tools
Main^D^Reread
<reread>
Main^D^Leave
<quit>
Main^D^Slow
<execute>
touch <TORVIK-ROOT>/slow_started; until [ -e <TORVIK-ROOT>/slow_go ]; do sleep 0.05; done; echo run >> <TORVIK-ROOT>/slow_runs

EOF
cat > "$root/menus/tools_cnx" <<'EOF'
Tools^D^Back
<menu>
Main
EOF
# The sample's menu after these entries, with a docview that leaves a mark.
cp "$TORVIK_SOURCE_DIR/sample/menus/main_cnx" "$root/menus/sample_cnx"
printf '#!/bin/sh\ntouch "$(dirname "$0")/../docview_ran"\n' > "$root/bin/docview"
chmod +x "$root/bin/docview"

# touched_by_probe: a click on "Touch marker" has run its command (the
# clicks made before lnchx reads its input again are dropped).
touched_by_probe() {
    xdotool mousemove --window "$(visible_named "Touch marker")" 5 5 click 1
    test -f "$root/marker"
}

# shows_label NAME: the button of that name shows more than one colour
# inside its bevel: it has been drawn.
shows_label() {
    id=$(visible_named "$1")
    set -- $(geometry_of "$id")
    [ "$(import -window "$id" -crop "$(($3 - 16))x$(($4 - 16))+8+8" -format %k info:- 2>/dev/null)" -ge 2 ]
}

log_has() {
    grep -qF "$1" "$log"
}

# start_sized GEOMETRY EXPECTED: lnchx with "-G GEOMETRY"; its main window
# must lie at EXPECTED ("x y width height").
start_sized() {
    start_lnchx -G "$1"
    lnchx_shown "Leave"
    [ "$(geometry_of "$main")" = "$2" ] || fail "-G $1 gave $(geometry_of "$main")"
}

# box_from ENTRY LOGGED SHOT: the entry shows the error box and logs LOGGED;
# the box is kept as SHOT.png, then OK closes it.
box_from() {
    click_named "$1"
    wait_for is_visible "ABORT" || fail "no error box for $1"
    shoot "$(main_window)" "$3"
    log_has "$2" || fail "not in the log: $2: $(cat "$log")"
    click_named "OK"
    wait_for is_hidden ABORT || fail "OK left the box for $1 shown"
}

start_xvfb

# A missing message file: its message, status 1.
start_lnchx -M "$WORK/no_such_ms"
finish_lnchx 1
grep -qxF "Unable to load message file: $WORK/no_such_ms" "$WORK/lnchx.out" || fail "no message-file message"
log_has "Couldn't access message file $WORK/no_such_ms" || fail "error 2 not in the log"

# A missing search table: error 8 in the log, status 1.
start_lnchx -V "$WORK/no_such_vs"
finish_lnchx 1
log_has "lnchx error 8: Couldn't open directory search table $WORK/no_such_vs" || fail "error 8 not in the log"

# No menu defined: a message on standard output and in the log, status 1.
mkdir -p "$WORK/empty"
printf '%s/empty/\n' "$WORK" > "$WORK/empty_vs"
start_lnchx -V "$WORK/empty_vs"
finish_lnchx 1
grep -q "^No menu defined" "$WORK/lnchx.out" || fail "no message without menus: $(cat "$WORK/lnchx.out")"
log_has "No menu defined" || fail "no-menu message not in the log"

# The page of buttons, found by the title and the buttons' names.
start_lnchx
lnchx_shown "Touch marker"
shoot "$main" main_menu
set -- $(geometry_of "$(visible_named "Touch marker")")
x1=$1 y1=$2 h1=$4
set -- $(geometry_of "$(visible_named "Exit three")")
x2=$1 y2=$2 h2=$4
set -- $(geometry_of "$(visible_named "Two lines")")
x3=$1 y3=$2
[ "$x1" = 35 ] && [ "$x2" = 35 ] && [ "$x3" = 35 ] || fail "buttons not at x 35: $x1 $x2 $x3"
[ "$y1" = 15 ] || fail "first button at y $y1"
[ "$y2" -eq $((y1 + h1 + 5)) ] || fail "second button at $y2, first at $y1 + $h1"
[ "$y3" -eq $((y2 + h2 + 20)) ] || fail "button after the spacer at $y3, previous at $y2 + $h2"

# A one-line command through the shell, the root put in unquoted; the
# sample's Help Browser, the root put in within double quotes.
click_named "Touch marker"
wait_for test -f "$root/marker" || fail "marker not touched"
click_named "Help Browser"
wait_for test -f "$root/docview_ran" || fail "the sample's Help Browser did not start below $root"

# While a command runs, a click and a Return on its button are dropped;
# the window, unmapped and mapped meanwhile, is repainted afterwards.
click_named "Slow"
wait_for test -f "$root/slow_started" || fail "the slow command did not start"
xdotool mousemove --window "$(visible_named "Slow")" 5 5 click 1 key Return
xdotool windowunmap --sync "$main" windowmap --sync "$main"
touch "$root/slow_go"
rm "$root/marker"
wait_for touched_by_probe || fail "no click taken after the slow command"
[ "$(wc -l < "$root/slow_runs")" -eq 1 ] || fail "presses made while a command ran were run: $(cat "$root/slow_runs")"
wait_for shows_label "Exit three" || fail "the window not repainted after the slow command"
shoot "$main" after_slow_command

# Two lines through the command file: the shell line, an empty line, the
# lines; mode 0500 while it runs; gone afterwards; the link untouched.
click_named "Two lines"
wait_for test -s "$WORK/run/mode" || fail "command file did not run"
printf '#!/bin/sh \n\ncat "$0" > "$(dirname "$0")/seen"\nstat -c %%a "$0" > "$(dirname "$0")/mode"\n' > "$WORK/expected"
cmp -s "$WORK/run/seen" "$WORK/expected" || { fail "command file text"; diff "$WORK/expected" "$WORK/run/seen"; }
[ "$(cat "$WORK/run/mode")" = 500 ] || fail "command file mode $(cat "$WORK/run/mode")"
[ "$(ls "$WORK/run" | tr '\n' ' ')" = "cmd mode seen " ] || fail "left in the run directory: $(ls "$WORK/run")"
[ "$(cat "$WORK/target")" = "keep me" ] || fail "planted link followed"

# The submenu switches the page and back.
click_named "Tools"
wait_for is_visible "Back" || fail "Tools page not shown"
is_visible "Touch marker" && fail "main page still shown on the Tools page"
shoot "$main" tools_menu
click_named "Back"
wait_for is_visible "Touch marker" || fail "main page not shown again"
is_visible "Back" && fail "Tools page still shown"

# Exit 3: the error box with the override, its "%" kept; counted. The
# quit entry after a counted error ends with 2.
box_from "Exit three" "lnchx error 22: Exit status 3, 100% sure" error_box
click_named "Leave"
finish_lnchx 2

# Without "help1" HELP shows the built-in text, which is not counted; the
# reread entry shows error 21, not counted either: the quit entry then ends
# with 0.
grep -v '^help1' "$root/msg/lnch_ms" > "$WORK/lnch_ms" && cp "$WORK/lnch_ms" "$root/msg/lnch_ms"
start_sized 800,700,20,30 "20 30 800 700"
click_named " HELP "
wait_for is_visible "OK" || fail "no help box"
shoot "$(main_window)" help_box
click_named "OK"
wait_for is_hidden "OK" || fail "OK left the help box shown"
box_from "Reread" "lnchx error 21: Reconfigure is not implemented!" reread_box
click_named "Leave"
finish_lnchx 0

# QUIT ends with 0 whatever the error count.
start_sized 300,200,0,0 "1 1 500 400"
box_from "Exit three" "lnchx error 22:" quit_after_error
click_named " QUIT "
finish_lnchx 0

# So does ABORT in the error box.
start_lnchx
click_named "Exit three"
click_named "ABORT"
finish_lnchx 0
echo "ok"
