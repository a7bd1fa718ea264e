# Shared by docview's X tests, sourced after XVFB_SCREEN is set where a test
# wants another screen: the X test helpers, and docview_setup. Sourced, not
# run.
: "${DOCVIEWDRV:?path of the docview test driver}"
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/program_windows_lib.sh"

# docview_setup [FOLDER]: screenshots into $shots (tests/programs/docview of
# the build, or its FOLDER) and an application root at $root with the test
# driver as bin/docview and the sample message and help files.
docview_setup() {
    shots="$TORVIK_BUILD_DIR/tests/programs/docview${1:+/$1}"
    mkdir -p "$shots"
    root="$WORK/app"
    mkdir -p "$root/bin" "$root/msg" "$root/tmp"
    cp "$DOCVIEWDRV" "$root/bin/docview" &&
        cp "$TORVIK_SOURCE_DIR/sample/msg/docview_ms" "$TORVIK_SOURCE_DIR/sample/msg/docview_he" "$root/msg/" ||
        fail "cannot make the application root"
}
