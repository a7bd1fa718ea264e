#!/bin/sh
# One of the soaks that soak_test.sh runs together.
# pardex under a private Xvfb with real clicks: the parts-file editor
# opened from the main window and closed by its Exit many times leaves as
# many X windows as before and no more memory.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/soak_lib.sh"

start_pardex -V "$WORK/table_vs"
soak "editor" "click= Parts File Editor " "shown=  Add  " "click= Exit " "hidden=  Add  "
stop_pardex
echo "the editor soak passed"
