# Material lists in plain mode through mlrun: merging, lookup in two parts
# files, NFM entries, backward order, parts-file headers, sums, wrapped
# cells, the stock filter, and runs without parts files.
. "$TORVIK_SOURCE_DIR/tests/lister/mlrun_lib.sh"
parts="$fixtures/ml_parts_pf"
stock="$fixtures/ml_stock_pf"
board="$fixtures/ml_board_m"
power="$fixtures/ml_power_m"

run plain 0 -m "$messages" -p "$parts" -p "$stock" "$board" "$power"
golden plain
run backward 0 -m "$messages" -b -p "$parts" -p "$stock" "$board" "$power"
golden backward
run parts 0 -m "$messages" -f FORMATPARTS -p "$parts" -p "$stock" "$board" "$power"
golden parts
run sum 0 -m "$messages" -f FORMATSUM -p "$parts" -p "$stock" "$board" "$power"
golden sum
run stock 0 -m "$messages" -f FORMATSTOCK -p "$parts" -p "$stock" "$board" "$power"
golden stock
run lines 0 -m "$messages" -f FORMATLINES "$board" "$power"
golden lines
# A known parts file that is not selected: no lookup, no "M0060".
run unselected 0 -m "$messages" -k "$parts" "$board"
golden unselected
# No parts file at all: "M0060", every entry not found.
run noparts 0 -m "$messages" -f FORMATPARTS "$board"
golden noparts
finish
