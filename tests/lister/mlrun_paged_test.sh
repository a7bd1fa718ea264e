# Paged text output through mlrun: title block, drawing-id lines, the extra
# header line and page numbers (TZ fixed, date and time masked), and the
# "/dev/tty" rule of 21 lines written to a file.
. "$TORVIK_SOURCE_DIR/tests/lister/mlrun_lib.sh"
run paged 0 -m "$messages" -l 20 -H "Extra header line" -p "$fixtures/ml_parts_pf" -p "$fixtures/ml_stock_pf" \
    "$fixtures/ml_board_m" "$fixtures/ml_power_m"
mask_clock paged
golden paged
run paged_backward 0 -m "$messages" -b -l 20 -p "$fixtures/ml_parts_pf" "$fixtures/ml_board_m"
mask_clock paged_backward
golden paged_backward

many="$dir/many_m"
i=10
while [ "$i" -lt 40 ]; do
    echo "P$i;1;;remark $i" >>"$many"
    i=$((i + 1))
done
run tty 0 -m "$messages" -f FORMATLINES -n /dev/tty "$many"
golden tty
finish
