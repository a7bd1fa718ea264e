# Shared by lnchx's X tests, sourced after XVFB_SCREEN is set where a test
# wants another screen: the X test helpers and lnchx_setup. Sourced, not run.
: "${LNCHX:?path of the lnchx program}"
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/program_windows_lib.sh"

# lnchx_setup ROOT: screenshots into $shots and an application root at ROOT
# (then $root) with lnchx as bin/lnchx, the folders msg, system, menus and
# tmp, and a search table of the folder menus. The test writes the message
# file and the menu files.
lnchx_setup() {
    shots="$TORVIK_BUILD_DIR/tests/programs/lnchx"
    mkdir -p "$shots"
    root=$1
    mkdir -p "$root/bin" "$root/msg" "$root/system" "$root/menus" "$root/tmp"
    cp "$LNCHX" "$root/bin/lnchx" && printf '<TORVIK-ROOT>/menus/\n' > "$root/system/lnch_vs" ||
        fail "cannot make the application root"
}
