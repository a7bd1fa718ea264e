#!/bin/sh
# lnchx under a private Xvfb with a root that holds blanks, double quotes
# and "$(...)": every kind of entry, pressed with real clicks, and each
# command sees exactly the root, nothing of the root's text runs. An lnchx
# ended during a multi-line command leaves its command file to the next
# start, which removes it; a running lnchx's file is kept.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/lnchx/lnchx_lib.sh"

lnchx_setup "$WORK/my \"app\" \$(touch INJ) root"
mkdir -p "$WORK/run" "$WORK/cwd"
# lnchx runs from a working directory of its own.
cd "$WORK/cwd" || fail "no working directory"
log="$root/tmp/lnchx.log"
printf '%s' "$root" > "$WORK/expected"

cat > "$root/msg/lnch_ms" <<EOF
system_shell^D^#!/bin/sh
system_xterminal^D^sh
system_exec_file^D^$WORK/run/cmd
help1^D^Help text
EOF
cat > "$root/menus/main_cnx" <<'EOF'
Main^D^One line
<execute>
printf %s <TORVIK-ROOT> > <TORVIK-ROOT>/seen_one

Main^D^Two lines
<execute>
printf %s "<TORVIK-ROOT>" > "$(dirname "<TORVIK-ROOT>/x")/seen_two"
true

Main^D^Backquoted
<execute>
printf %s "`printf %s '<TORVIK-ROOT>'`" > "$TORVIK_APP_ROOT/seen_three"

Main^D^Slow
<execute>
touch "<TORVIK-ROOT>/slow_started"
until [ -e "$TORVIK_APP_ROOT/slow_go" ] || [ ! -d "$TORVIK_APP_ROOT" ]; do sleep 0.05; done

Main^D^Tools
<menu>
Tools
Main^D^Reread
<reread>
Main^D^Leave
<quit>
EOF
cat > "$root/menus/tools_cnx" <<'EOF'
Tools^D^Back
<menu>
Main
EOF

# start_page NAME: start_lnchx, its id also in the variable NAME; waits
# until NAME's page is shown (one more "Slow" button on the screen than
# before).
start_page() {
    before=$(slow_buttons)
    start_lnchx
    eval "$1=\$SCENE_PID"
    wait_for more_slow_buttons_than "$before" || fail "$1 showed no page: $(cat "$WORK/lnchx.out")"
}
slow_buttons() {
    xdotool search --onlyvisible --name "^Slow\$" 2>/dev/null | wc -l
}
more_slow_buttons_than() {
    [ "$(slow_buttons)" -gt "$1" ]
}

command_files() {
    ls "$WORK/run" | grep '^cmd\.' || true
}
no_command_files() {
    [ -z "$(command_files)" ]
}

# sees_root FILE: the command wrote exactly the root into FILE below it.
sees_root() {
    wait_for test -f "$root/$1" || fail "no $1: $(cat "$log")"
    cmp -s "$root/$1" "$WORK/expected" || fail "$1 holds $(cat "$root/$1"), not the root"
}

# Whatever lnchx still runs when the test ends goes, before the shared
# clean-up; the slow command ends with its root.
stop_all() {
    for id in ${first:-} ${second:-} ${third:-}; do
        kill "$id" 2>/dev/null
    done
    cleanup
}
trap stop_all EXIT

start_xvfb

# The first lnchx is ended while its multi-line command runs.
start_page first
click_named "Slow"
wait_for test -f "$root/slow_started" || fail "the slow command did not start: $(cat "$log")"
file=$(command_files)
[ -n "$file" ] || fail "no command file while the command runs"

# A second lnchx starting meanwhile keeps the running one's file.
start_page second
[ "$(command_files)" = "$file" ] || fail "the file of a running lnchx was removed: $(command_files)"
kill "$second"
finish_lnchx 143
SCENE_PID=$first
kill -TERM "$first"
finish_lnchx 143
[ "$(command_files)" = "$file" ] || fail "an ended lnchx removed its file after all"
touch "$root/slow_go"

# The next start removes it.
start_page third
[ -z "$(command_files)" ] || fail "left after the next start: $(command_files)"
main=$(main_window)
shoot "$main" root_in_commands_page

# A one-line command, a multi-line one through the command file and a
# backquoted one: each sees the root.
click_named "One line"
sees_root seen_one
click_named "Two lines"
sees_root seen_two
wait_for no_command_files || fail "command file left after its run: $(command_files)"
click_named "Backquoted"
sees_root seen_three
shoot "$main" root_in_commands_after_runs

# A submenu entry and back, a reread entry, then the quit entry.
click_named "Tools"
wait_for is_visible "Back" || fail "Tools page not shown"
shoot "$main" root_in_commands_tools
click_named "Back"
wait_for is_visible "One line" || fail "main page not shown again"
click_named "Reread"
wait_for is_visible "ABORT" || fail "no error box for the reread entry"
shoot "$main" root_in_commands_reread
grep -qF "lnchx error 21: Reconfigure is not implemented!" "$log" || fail "error 21 not in the log"
click_named "OK"
wait_for is_hidden "ABORT" || fail "OK left the box shown"
click_named "Leave"
finish_lnchx 0

[ -z "$(find "$WORK" -name INJ)" ] || fail "text of the root ran: $(find "$WORK" -name INJ)"
echo "ok"
