#!/bin/sh
# The scene program's menus under a window manager (tests/wm/wm_lib.sh's
# settings, the first argument): an exec entry, a switch entry, a submenu's
# entry and an entry of another title, each chosen with a click, the bar's
# callback getting the action with every pull-down closed; a press on the
# root while a pull-down is open only closes it.
set -u
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
setting=${1:?window manager setting}
shots="$TORVIK_BUILD_DIR/tests/wm/scene_menus/$setting"
rm -rf "$shots"
mkdir -p "$shots"

start_xvfb
start_wm "$setting"
start_scene menus

# choose SAID TITLE [OPENER SUBMENU] ENTRY: a click on the title, on the
# opener of a submenu when given, then on the entry; the callback says
# "menu SAID": the action, every level closed and a switch's mark.
choose() {
    said=$1 title=$2
    shift 2
    click "$title"
    expect_mapped "pulldown-$title"
    if [ $# -eq 3 ]; then
        click "$1"
        expect_mapped "$2"
        shift 2
    fi
    import -window root -crop 400x240+0+0 "$shots/${said%% *}.png" 2>/dev/null
    click "$1"
    expect_line "menu $said"
    expect_unmapped "pulldown-$title"
}
choose "open-action closed" File Open
choose "wrap-action closed mark 1" File Wrap
choose "deep-action closed" File More submenu-More Deep
choose "undo-action closed" Edit Undo
choose "wrap-action closed mark 0" File Wrap

# A press on the root, beside the program: the pull-down closes and no
# entry is chosen.
click Edit
expect_mapped pulldown-Edit
set -- $(screen_geometry_of "$(window_of main)")
xdotool mousemove $(($1 + $3 + 10)) $(($2 + $4 + 10)) click 1
expect_unmapped pulldown-Edit
[ "$(grep -c '^menu ' "$WORK/scene.out")" -eq 5 ] || fail "the press beside the program chose an entry: $(grep '^menu ' "$WORK/scene.out")"
echo "ok"
