# Graphic output through mlrun, byte for byte: one ADD line per list line
# with the quote that the line does not hold, y going down by the pitch,
# the closing WRAP line; paged, with form feeds and the title block.
. "$TORVIK_SOURCE_DIR/tests/lister/mlrun_lib.sh"
run graphic 0 -m "$messages" -f FORMATGRAPHIC -p "$fixtures/ml_parts_pf" "$fixtures/ml_graphic_m"
golden graphic
run graphic_paged 0 -m "$messages" -f FORMATGRAPHIC -l 20 -H "Graphic 'list'" -p "$fixtures/ml_parts_pf" \
    "$fixtures/ml_graphic_m" "$fixtures/ml_board_m"
mask_clock graphic_paged
golden graphic_paged
finish
