# Refdes mode through mlrun: repeated designators, compressed runs of
# sections, natural order, the LCCS skip list, invalid designators with
# "M1720" and placeholders.
. "$TORVIK_SOURCE_DIR/tests/lister/mlrun_lib.sh"
run refdes 0 -m "$messages" -f FORMATREFDES -p "$fixtures/ml_parts_pf" "$fixtures/ml_refdes_m"
golden refdes
run refdes_backward 0 -m "$messages" -f FORMATREFDES -b "$fixtures/ml_refdes_m"
golden refdes_backward
finish
