# Shared by the window-manager tests (tests/wm/*_wm.sh SETTING), sourced
# after a program's own test helpers: the manager of the setting started on
# the test's Xvfb, the cases of a script run one after the other with each
# result said (a failed case does not stop the others), and checks of what
# the screen shows: our top-level windows, whether a box is drawn whole,
# stays above its main window and is withdrawn when closed. Sourced, not
# run.
: "${WMCLOSE:?path of the wmclose tool}"
. "$TORVIK_SOURCE_DIR/tests/tools/wm_close_lib.sh"

# wm_setup PROGRAM SETTING: screenshots into tests/wm/PROGRAM/SETTING of
# the build; $setting the manager's setting.
wm_setup() {
    setting=$2
    case $setting in
    none | openbox-click | openbox-follow | twm) ;;
    *) echo "FAIL: no window manager setting \"$setting\"" >&2; exit 1 ;;
    esac
    wm_program=$1
    shots="$TORVIK_BUILD_DIR/tests/wm/$1/$setting"
    rm -rf "$shots"
    mkdir -p "$shots"
}

# A failure ends the case it happens in (each case runs in a subshell),
# not the script.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_manager: the manager of $setting on the test's server.
start_manager() {
    start_wm "$setting"
}

# settle_all: the program, the X server and the manager are idle, so that
# the screen shows what the input given so far leads to.
settle_all() {
    "$TORVIK_BUILD_DIR/tests/settle" 30 "$SCENE_PID" "$XVFB_PID" ${WM_PID:+"$WM_PID"} && return 0
    kill -0 "$XVFB_PID" 2>/dev/null || fail "the X server ended"
    program_ended || fail "the program, the X server or the manager stayed busy"
}
# press ID: a click into the window, then everything settled.
press() {
    [ -n "$1" ] || fail "no window to click"
    xdotool mousemove --window "$1" 5 5 click 1
    settle_all
}
# running: fails when the program has ended, with its last output.
running() {
    is_running "$SCENE_PID" || fail "$wm_program ended: $(tail -n 5 "$program_output")"
}
# soon COMMAND...: a condition that should hold once everything settled,
# tried for 2 seconds more.
soon() {
    soon_end=$(($(date +%s%N) + 2000000000))
    until "$@"; do
        [ "$(date +%s%N)" -lt "$soon_end" ] || return 1
        sleep 0.1
    done
}

# ---- the cases ----

case_results="$WORK/cases"
: > "$case_results"
# run_case NAME COMMAND [ARG...]: the case in a subshell; its result said
# and kept. After a failure the program's state is put back by
# recover_state (defined by the script) before the next case; once the
# program has ended no case runs. The program's output is in
# $program_output. With WM_CASES set (an extended regular expression) only
# the cases whose names match it run.
run_case() {
    name=$1
    shift
    if [ -n "${WM_CASES:-}" ] && ! echo "$name" | grep -qE "$WM_CASES"; then
        return 0
    elif ! is_running "$SCENE_PID"; then
        echo "NOT RUN $name (the program ended)" >> "$case_results"
        echo "case $name: not run, the program ended"
    elif case_started=$(date +%s%N) && ("$@"); then
        echo "ok $name" >> "$case_results"
        echo "case $name: ok ($(case_ms) ms)"
    else
        echo "FAIL $name" >> "$case_results"
        echo "case $name: FAIL ($(case_ms) ms), the screen in $shots/failed_$name.png"
        import -window root "$shots/failed_$name.png" 2>/dev/null
        is_running "$SCENE_PID" || echo "the program ended: $(tail -n 5 "$program_output")"
        recover_state
    fi
}
case_ms() {
    echo $((($(date +%s%N) - case_started) / 1000000))
}
# finish_cases: the table of results; status 1 when a case failed.
finish_cases() {
    echo "---- $setting ----"
    cat "$case_results"
    ! grep -q -e '^FAIL' -e '^NOT RUN' "$case_results"
}

# ---- windows ----

# xwininfo given an empty id would wait for a window picked with the
# pointer: a window that is not there fails instead.
xwininfo() {
    for arg in "$@"; do
        [ -n "$arg" ] || { echo "xwininfo: no window given" >&2; return 1; }
    done
    command xwininfo "$@"
}
hex() {
    printf '0x%x' "$1"
}
parent_window() {
    xwininfo -children -id "$1" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'
}
root_window() {
    xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p'
}
# top_of ID: the child of the root that holds the window (a manager's
# frame, or the window itself), from the indentation of the tree.
top_of() {
    xwininfo -root -tree | awk -v w="$(hex "$1")" '/^     0x/ { top = $1 } $1 == w { print top; exit }'
}
# same_top ID1 ID2: both windows lie in the same child of the root.
same_top() {
    xwininfo -root -tree | awk -v a="$(hex "$1")" -v b="$(hex "$2")" '
        /^     0x/ { top = $1 } $1 == a { ta = top } $1 == b { tb = top }
        END { exit !(ta != "" && ta == tb) }'
}
# torvik_viewable: the viewable windows whose WM_CLASS class is Torvik.
torvik_viewable() {
    for id in $(xdotool search --onlyvisible --class '^Torvik$' 2>/dev/null); do
        hex "$id"
        echo
    done
}
# expect_only_main WHAT: of our top-level windows only the main window is
# viewable.
expect_only_main() {
    got=$(torvik_viewable | sort -u | tr '\n' ' ')
    [ "$got" = "$(hex "$main") " ] ||
        fail "$1: the viewable windows of class Torvik are ${got:-none}, not only the main window $(hex "$main")"
}

# text_shares IMAGE GEOMETRY...: for each area (WxH+X+Y) of the image the
# share of its pixels that differ from its commonest colour, one a line;
# text_like SHARE: an area with text on a plain ground (a window not drawn
# shows one colour).
text_shares() {
    text_image=$1
    shift
    crops=
    for area in "$@"; do
        crops="$crops ( mpr:image -crop $area +repage )"
    done
    # shellcheck disable=SC2086
    convert "$text_image" -write mpr:image +delete $crops -format '%c\nEND\n' histogram:info:- 2>/dev/null | awk '
        $1 == "END" { if (total > 0) print 1 - most / total; total = most = 0; next }
        NF > 1 { n = $1 + 0; total += n; if (n > most) most = n }'
}
text_like() {
    awk -v share="$1" 'BEGIN { exit !(share > 0.005) }'
}
# middle_text IMAGE: text in the middle 300 x 60 of the image.
middle_text() {
    set -- "$1" $(identify -format '%w %h' "$1" 2>/dev/null)
    [ $# -eq 3 ] || return 1
    share=$(text_shares "$1" "300x60+$(($2 / 2 - 150))+$(($3 / 2 - 30))")
    [ -n "$share" ] && text_like "$share"
}

# startup_images BUTTON: images of the main window, once it is viewable,
# taken while the window named BUTTON, shown after the start-up text, is
# not viewable before and after the image: one of them shows text in the
# middle; that image is kept, else the first. The images are only taken in
# the loop and looked at after it, so that on a loaded machine the loop
# still takes several within the text's 2 seconds.
startup_images() {
    n=0
    taken=0
    until is_visible "$1"; do
        n=$((n + 1))
        [ "$n" -le 300 ] || fail "the program never showed \"$1\""
        id=$(main_window --onlyvisible)
        [ -n "$id" ] && import -window "$id" "$WORK/startup_$((taken + 1)).png" 2>/dev/null || continue
        ! is_visible "$1" || break
        taken=$((taken + 1))
    done
    [ "$taken" -gt 0 ] || fail "the main window was not viewable before \"$1\" showed"
    i=1
    while [ "$i" -le "$taken" ]; do
        if middle_text "$WORK/startup_$i.png"; then
            cp "$WORK/startup_$i.png" "$shots/startup_text.png"
            return 0
        fi
        i=$((i + 1))
    done
    cp "$WORK/startup_1.png" "$shots/startup_text.png"
    fail "no start-up text seen in the $taken images of the main window before \"$1\" showed ($shots/startup_text.png)"
}

# button_in BOX LABEL: the visible button of that name inside the box.
button_in() {
    for id in $(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null); do
        [ "$(parent_window "$id")" = "$(hex "$1")" ] && echo "$id" && return 0
    done
    return 1
}
# labels_drawn BOX LABEL...: in an image of the box, the inside of each
# named button (a child of the box), its frame left out, shows its label
# (text_like).
labels_drawn() {
    drawn_box=$1
    shift
    import -window "$drawn_box" "$WORK/box.png" 2>/dev/null || return 1
    # A child's line of the tree: ID "NAME": ()  WxH+X+Y  +X+Y (on the screen).
    areas=$(xwininfo -tree -id "$drawn_box" 2>/dev/null | awk -v names="$(printf '%s\n' "$@")" '
        BEGIN { n = split(names, name, "\n") }
        { for (i = 1; i <= n; i++) if (!(i in area) && index($0, "\"" name[i] "\":")) {
              g = $(NF - 1); gsub(/[x+]/, " ", g); split(g, v, " ")
              if (v[1] > 8 && v[2] > 8) area[i] = sprintf("%dx%d+%d+%d", v[1] - 8, v[2] - 8, v[3] + 4, v[4] + 4)
          } }
        END { for (i = 1; i <= n; i++) if (!(i in area)) exit 1; for (i = 1; i <= n; i++) print area[i] }') || return 1
    # shellcheck disable=SC2086
    text_shares "$WORK/box.png" $areas | awk -v n=$# '$1 > 0.005 { k++ } END { exit !(k == n && NR == n) }'
}
# expect_box_whole BOX SHOT LABEL...: the box, shown and settled, is
# viewable and every named button of it shows its label; the box is kept
# as SHOT.
expect_box_whole() {
    whole_box=$1 shot=$2
    shift 2
    is_viewable "$whole_box" || fail "$shot: the box $(hex "$whole_box") is not viewable"
    soon labels_drawn "$whole_box" "$@" || {
        cp "$WORK/box.png" "$shots/$shot.png" 2>/dev/null
        fail "$shot: the buttons $* of the box do not all show their labels ($shots/$shot.png)"
    }
    cp "$WORK/box.png" "$shots/$shot.png"
}
is_viewable() {
    case $(xwininfo -id "$1" 2>/dev/null) in
    *"Map State: IsViewable"*) return 0 ;;
    esac
    return 1
}
# expect_box_properties BOX WHAT: a dialog of our class with a name,
# transient for the main window.
expect_box_properties() {
    xprop -id "$1" WM_CLASS WM_NAME WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE > "$WORK/xprop" 2>&1 || fail "no properties of $2"
    grep -q '^WM_CLASS(STRING) = "[^"]*", "Torvik"$' "$WORK/xprop" || fail "$2: WM_CLASS: $(cat "$WORK/xprop")"
    grep -q '^WM_NAME([A-Z_]*) = "..*"$' "$WORK/xprop" || fail "$2 has no WM_NAME: $(grep WM_NAME "$WORK/xprop")"
    grep -qi "^WM_TRANSIENT_FOR(WINDOW): window id # $(hex "$main")\$" "$WORK/xprop" ||
        fail "$2 is not transient for the main window: $(grep WM_TRANSIENT_FOR "$WORK/xprop")"
    grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = .*_NET_WM_WINDOW_TYPE_DIALOG' "$WORK/xprop" ||
        fail "$2 is no dialog: $(grep _NET_WM_WINDOW_TYPE "$WORK/xprop")"
}
# withdrawn BOX: not viewable, WM_STATE absent or Withdrawn, and no frame
# of a manager left on the screen around it.
withdrawn() {
    case $(xwininfo -id "$1" 2>/dev/null) in
    *"Map State: IsUnMapped"*) ;;
    *) return 1 ;;
    esac
    wm_state=$(xprop -id "$1" WM_STATE 2>/dev/null)
    case $wm_state in
    *"window state: Withdrawn"* | *"WM_STATE:  not found."*) ;;
    *"window state: "*) return 1 ;;
    esac
    top=$(top_of "$1")
    [ -n "$top" ] && ! is_viewable "$top"
}
expect_withdrawn() {
    settle_all
    soon withdrawn "$1" || fail "$2: the box $(hex "$1") is left $(map_state_of "$1"), WM_STATE \
\"$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p')\", in the top window \
$(top_of "$1"), $(map_state_of "$(top_of "$1")")"
}

# at_own_centre BOX: the window at the box's centre is the box's or one
# inside it.
at_own_centre() {
    at=$("$TORVIK_BUILD_DIR/tests/windowat" $(centre_of "$1")) && same_top "$at" "$1"
}
at_centre() {
    "$TORVIK_BUILD_DIR/tests/windowat" $(centre_of "$1")
}
# shown_on_top BOX WHAT: the box just shown, settled, lies on top at its
# centre.
shown_on_top() {
    soon at_own_centre "$1" || fail "$2 shows under another window (at its centre lies $(at_centre "$1"))"
}
# expect_above BOX WHAT: the main window raised (the X request on its
# top window, the manager's frame): the box stays above it.
expect_above() {
    xdotool windowraise "$(top_of "$main")"
    settle_all
    soon at_own_centre "$1" || fail "$2: raising the main window hid the box (at its centre lies $(at_centre "$1"))"
}

# viewable_tops: the root's viewable children.
viewable_tops() {
    root=$(root_window)
    for id in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null); do
        [ "$(hex "$id")" = "$root" ] || hex "$id"
        echo
    done | sed '/^$/d' | sort
}
# stacking: the root's children from top to bottom.
stacking() {
    xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'
}
# above TOP1 TOP2: the root child TOP1 lies above TOP2.
above() {
    [ "$(stacking | grep -n -x -e "$1" -e "$2" | head -n 1 | cut -d: -f2)" = "$1" ]
}

# dismiss BOX BUTTON: a shown box answered by a click on the button, the
# box raised first when the button is not the window at its centre (the box
# under another window, say); else closed by the close request.
dismiss() {
    is_viewable "$1" || return 0
    at=$(centre_of "$2")
    if [ "$("$TORVIK_BUILD_DIR/tests/windowat" $at)" != "$(hex "$2")" ]; then
        xdotool windowraise "$(top_of "$1")"
        settle_all
    fi
    if [ "$("$TORVIK_BUILD_DIR/tests/windowat" $at)" = "$(hex "$2")" ]; then
        xdotool mousemove $at click 1
        settle_all
        is_viewable "$1" || return 0
    fi
    wm_close "$1"
    settle_all
}

# ---- the cases of a box ----
# A script names each kind of box K and defines open_K (shows it unless it
# is shown, the box then in $K_box), whole_K SHOT (expect_box_whole with its
# buttons), answer_K (answers it by a button of its own and checks what
# that did), closed_K (checks that the close request did what it should)
# and optionally before_close_K; and running, which fails once the program
# has ended.

box_of_kind() {
    eval "echo \"\$$1_box\""
}
first_show() {
    open_$1
    whole_$1 "$1_first"
}
properties() {
    open_$1
    expect_box_properties "$(box_of_kind "$1")" "the $1 box"
}
answered() {
    open_$1
    box=$(box_of_kind "$1")
    answer_$1
    expect_withdrawn "$box" "the $1 box after its button"
    running
}
later_show() {
    open_$1
    whole_$1 "$1_later"
}
wm_closed() {
    open_$1
    box=$(box_of_kind "$1")
    [ "$(command -v "before_close_$1")" != "before_close_$1" ] || "before_close_$1"
    wm_close "$box"
    settle_all
    is_running "$SCENE_PID" ||
        fail "the close request on the $1 box ended the program: $(tail -n 5 "$program_output")"
    expect_withdrawn "$box" "the $1 box after the close request"
    closed_$1
    expect_only_main "after the close request on the $1 box"
}
# box_cases KIND: the cases of a box in their order: its first show, its
# properties, its answer, a later show and the close request.
box_cases() {
    run_case "$1_first_show" first_show "$1"
    run_case "$1_properties" properties "$1"
    run_case "$1_answered" answered "$1"
    run_case "$1_later_show" later_show "$1"
    run_case "$1_wm_close" wm_closed "$1"
}
# stays_above KIND: the case of the box above its raised main window.
stays_above() {
    open_$1
    expect_above "$(box_of_kind "$1")" "the $1 box"
    shoot "$(box_of_kind "$1")" "$1_above"
}
