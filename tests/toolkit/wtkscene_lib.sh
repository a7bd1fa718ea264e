# Shared by the toolkit's shell tests: a private Xvfb and the scene program.
# Sourced, not run; every function fails loudly.

WTKSCENE="$TORVIK_BUILD_DIR/tests/wtkscene"
WORK=$(mktemp -d /tmp/wtkscene-test-XXXXXX) || exit 1
XVFB_PID=
SCENE_PID=
WM_PID=

fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/scene.out" ] && sed 's/^/  scene: /' "$WORK/scene.out" >&2
    exit 1
}

cleanup() {
    [ -n "$SCENE_PID" ] && kill "$SCENE_PID" 2>/dev/null && wait "$SCENE_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Runs a command until it succeeds, for at most about 30 seconds (a slow
# sanitizer build on two cores may need more than 10).
wait_for() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -gt 300 ] && return 1
        sleep 0.1
    done
}

has_display_number() {
    grep -q '^[0-9][0-9]*$' "$WORK/displayfd"
}

# start_xvfb [Xvfb arguments]: a server of our own, its screen
# $XVFB_SCREEN (default 1024x768x24); exports DISPLAY.
start_xvfb() {
    : > "$WORK/displayfd"
    Xvfb -displayfd 3 -nolisten tcp -noreset -dumbSched -screen 0 "${XVFB_SCREEN:-1024x768x24}" "$@" 3> "$WORK/displayfd" \
        2> "$WORK/xvfb.log" &
    XVFB_PID=$!
    wait_for has_display_number || fail "Xvfb named no display: $(cat "$WORK/xvfb.log")"
    DISPLAY=":$(head -n 1 "$WORK/displayfd")"
    export DISPLAY
}

scene_ready() {
    grep -q '^ready$' "$WORK/scene.out"
}

# start_scene NAME: runs the scene in the background until it is ready.
# The output of an earlier scene goes first, so that its "ready" is not
# taken for this one's.
start_scene() {
    : > "$WORK/scene.out"
    "$WTKSCENE" "$@" > "$WORK/scene.out" 2>&1 &
    SCENE_PID=$!
    wait_for scene_ready || fail "scene $* did not get ready"
}

# stop_scene: ends the scene or program under test and waits for it.
stop_scene() {
    kill "$SCENE_PID" 2>/dev/null
    wait "$SCENE_PID" 2>/dev/null
    SCENE_PID=
}

# The id of a window the scene printed.
window_of() {
    id=$(sed -n "s/^window $1 //p" "$WORK/scene.out" | head -n 1)
    [ -n "$id" ] || fail "no window $1"
    echo "$id"
}

# count_of PREFIX: the scene's lines so far that start with PREFIX;
# more_than PREFIX N: more than N of them; last PREFIX: the text of the
# last line starting with "PREFIX ".
count_of() {
    grep -c "^$1" "$WORK/scene.out"
}
more_than() {
    [ "$(count_of "$1")" -gt "$2" ]
}
last() {
    sed -n "s/^$1 //p" "$WORK/scene.out" | tail -n 1
}

scene_said() {
    grep -qx "$1" "$WORK/scene.out"
}

# expect_line LINE: waits until the scene printed exactly this line.
expect_line() {
    wait_for scene_said "$1" || fail "scene never said: $1"
}

# geometry_of ID [Absolute]: "x y width height" relative to the parent,
# or with Absolute on the screen; screen_geometry_of ID: the latter.
geometry_of() {
    xwininfo -id "$1" | awk -v corner="${2:-Relative} upper-left" '
        index($0, corner " X:") { x = $NF }
        index($0, corner " Y:") { y = $NF }
        /Width:/ { w = $NF }
        /Height:/ { h = $NF }
        END { print x, y, w, h }'
}
screen_geometry_of() {
    geometry_of "$1" Absolute
}

# named_rects PATTERN: "NAME X Y WIDTH HEIGHT" on the screen of every
# window whose whole name matches the extended regular expression, from
# one look at the window tree.
named_rects() {
    xwininfo -root -tree | awk -v pattern="^\"($1)\":\$" '
        /^ *0x[0-9a-f]+ "/ && match($2, pattern) {
            g = $(NF - 1) " " $NF
            gsub(/[x+]/, " ", g)
            gsub(/-/, " -", g)
            split(g, a, " ")
            name = $2
            gsub(/[":]/, "", name)
            print name, a[5], a[6], a[1], a[2]
        }'
}

map_state_of() {
    xwininfo -id "$1" | sed -n 's/^ *Map State: //p'
}

# click NAME: a real click 5 pixels into a window the scene printed.
click() {
    xdotool mousemove --window "$(window_of "$1")" 5 5 click 1
}
# is_state NAME STATE; expect_mapped NAME; expect_unmapped NAME.
is_state() {
    [ "$(map_state_of "$(window_of "$1")")" = "$2" ]
}
expect_mapped() {
    wait_for is_state "$1" IsViewable || fail "$1 not mapped"
}
expect_unmapped() {
    wait_for is_state "$1" IsUnMapped || fail "$1 still mapped"
}

# start_wm SETTING: a window manager on the server of start_xvfb, started
# with its own home and waited for until it manages windows. SETTING is
# none, openbox-click (openbox's own configuration: the focus moves with a
# click), openbox-follow (the focus follows the pointer) or twm (its
# default: the focus follows the pointer). A manager that is not installed
# fails the test.
start_wm() {
    case $1 in
    none) return 0 ;;
    openbox-click) set -- openbox --config-file "$TORVIK_SOURCE_DIR/tests/fixtures/wm/openbox_click.xml" ;;
    openbox-follow) set -- openbox --config-file "$TORVIK_SOURCE_DIR/tests/fixtures/wm/openbox_follow.xml" ;;
    twm) set -- twm ;;
    *) fail "no window manager setting $1" ;;
    esac
    command -v "$1" >/dev/null || fail "window manager $1 not installed (scripts/setup installs it)"
    mkdir -p "$WORK/wm-home"
    HOME="$WORK/wm-home" XDG_CONFIG_HOME="$WORK/wm-home" "$@" > "$WORK/wm.log" 2>&1 &
    WM_PID=$!
    "$TORVIK_BUILD_DIR/tests/wmready" 30 || fail "$1 did not start: $(cat "$WORK/wm.log")"
    # openbox holds the root's redirection before it has set itself up and
    # drops the windows mapped meanwhile: its client list, set once it is
    # ready, is waited for too.
    case $1 in
    openbox) wait_for has_client_list || fail "openbox never listed its clients: $(cat "$WORK/wm.log")" ;;
    esac
}
has_client_list() {
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '^_NET_CLIENT_LIST(WINDOW)'
}
