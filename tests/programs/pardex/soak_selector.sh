#!/bin/sh
# One of the soaks that soak_test.sh runs together.
# pardex under a private Xvfb with real clicks: the editor's file selector
# opened by "Select individual" and closed by its Exit many times leaves
# as many X windows as before and no more memory.
set -u
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/pardex_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/editor_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/programs/pardex/soak_lib.sh"

open_editor
soak "file selector" "click= Select individual " "shown=Apply" "click=Exit" "hidden=Apply"
stop_pardex
echo "the file selector soak passed"
