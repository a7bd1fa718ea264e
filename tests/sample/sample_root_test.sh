#!/bin/sh
# The sample application root as it is installed: every line of both
# directory search tables names a directory of the installed root, a
# material-list run over the sample boards and parts files finds parts and
# misses exactly the ones meant to be missing, and each program started
# through a symbolic link in another directory, or through PATH, finds the
# root of its real program file and opens its windows there.
set -u
: "${PARDEX:?path of the pardex program}"
: "${DOCVIEW:?path of the docview program}"
: "${LNCHX:?path of the lnchx program}"
. "$TORVIK_SOURCE_DIR/tests/toolkit/wtkscene_lib.sh"
. "$TORVIK_SOURCE_DIR/tests/tools/program_windows_lib.sh"
MLRUN="$TORVIK_BUILD_DIR/tests/mlrun"

root="$WORK/torvik"
cmake --install "$TORVIK_BUILD_DIR" --prefix "$root" > "$WORK/install.out" 2>&1 ||
    fail "install: $(cat "$WORK/install.out")"
for program in pardex docview lnchx; do
    [ -x "$root/bin/$program" ] || fail "no bin/$program installed"
done

# ---- Search tables ----
# Each entry as its program reads it, one per line: pardex expands a
# leading token to its built-in root /usr/torvik and ends every entry in
# "/"; lnchx puts its root (the parent of bin, without the final "/")
# wherever the token stands.
entries() {
    sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^\$\$/d' -e '/^$/d' "$1"
}
echo "checking: the search tables"
entries "$root/system/pardex_vs" | sed -e 's|^<TORVIK-ROOT>|/usr/torvik|' -e 's|[^/]$|&/|' > "$WORK/pardex_dirs"
entries "$root/system/lnch_vs" | sed -e '/^{/d' -e "s|<TORVIK-ROOT>|$root|g" > "$WORK/lnch_dirs"
for table in pardex lnch; do
    [ -s "$WORK/${table}_dirs" ] || fail "${table}_vs names no directory"
    while IFS= read -r dir; do
        [ -d "$dir" ] || fail "${table}_vs names $dir, which is no directory"
        case $(cd "$dir" && pwd -P) in
            "$(cd "$root" && pwd -P)"/*) ;;
            *) fail "${table}_vs names $dir, outside the installed root" ;;
        esac
    done < "$WORK/${table}_dirs"
done
# pardex finds the parts files and the boards through its table.
for name in resistors_pf capacitors_pf ics_pf connectors_pf amplifier_m supply_m; do
    found=
    while IFS= read -r dir; do
        [ -f "$dir$name" ] && found=1
    done < "$WORK/pardex_dirs"
    [ -n "$found" ] || fail "no directory of pardex_vs holds $name"
done

# ---- A material-list run over the sample ----
# parts_options FILE...: the files as selected parts files of mlrun.
parts_options() {
    for file in "$@"; do printf -- '-p\n%s\n' "$file"; done
}
# run_list OUT FILE...: mlrun with the sample message file and the given
# parts files over both boards; the list in OUT, the reports in OUT.err.
run_list() {
    out=$1; shift
    # shellcheck disable=SC2046
    "$MLRUN" -m "$root/msg/pardex_ms" -o "$out" $(parts_options "$@") \
        "$root/boards/amplifier_m" "$root/boards/supply_m" 2> "$out.err" ||
        fail "mlrun ended with $?: $(cat "$out.err")"
    if grep -v -x -e "Opening the selected parts files" -e "Reading the input files" \
        -e "Looking up the entries in the parts files" "$out.err" > "$out.odd"; then
        fail "unexpected reports: $(cat "$out.odd")"
    fi
}
echo "checking: a material list from the sample"
for file in "$root"/parts/*_pf; do
    run_list "$WORK/one" "$file"
    grep -q '^[0-9][0-9]* .*[A-Z]' "$WORK/one" && grep -v 'NOT FOUND' "$WORK/one" | grep -q '^[0-9]' ||
        fail "no part of the boards is found in $file alone"
done
run_list "$WORK/list" "$root"/parts/*_pf
sed -n 's/^[0-9][0-9]* *\([^ ]*\) .*NOT FOUND.*/\1/p' "$WORK/list" > "$WORK/missing"
printf '%s\n' D-1N5819 HS-SK104-50 LED-3MM-GREEN > "$WORK/missing.want"
cmp -s "$WORK/missing.want" "$WORK/missing" || fail "parts not found: $(cat "$WORK/missing")"
# Every other part of the boards is found, one entry each.
cat "$root/boards/amplifier_m" "$root/boards/supply_m" | grep -v '^DRAWING;' | cut -d ';' -f 1 |
    sort -u | grep -v -x -F -f "$WORK/missing.want" > "$WORK/found.want"
sed -n '/NOT FOUND/d; s/^[0-9][0-9]* *\([^ ]*\) .*/\1/p' "$WORK/list" | sort > "$WORK/found"
cmp -s "$WORK/found.want" "$WORK/found" || fail "parts found: $(diff "$WORK/found.want" "$WORK/found")"

# ---- Starts through links ----
# Each program from a directory of links, run elsewhere: pardex named by
# its link's path, docview and lnchx found through PATH, lnchx's link a
# relative one. A wrong root ends pardex and docview before their windows
# (no message file) and leaves lnchx without its menu.
echo "checking: starts through links"
mkdir -p "$WORK/links" "$WORK/elsewhere"
ln -s "$root/bin/pardex" "$WORK/links/pardex"
ln -s "$root/bin/docview" "$WORK/links/docview"
ln -s "../torvik/bin/lnchx" "$WORK/links/lnchx"
start_xvfb
pids=
(cd "$WORK/elsewhere" && exec "$WORK/links/pardex") > "$WORK/pardex.out" 2>&1 &
pids="$pids $!"
(cd "$WORK/elsewhere" && PATH="$WORK/links:$PATH" exec docview) > "$WORK/docview.out" 2>&1 &
pids="$pids $!"
(cd "$WORK/elsewhere" && PATH="$WORK/links:$PATH" exec lnchx) > "$WORK/lnchx.out" 2>&1 &
pids="$pids $!"
stop_programs() {
    for pid in $pids; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    pids=
}
titled() {
    [ -n "$(xdotool search --name "$1" 2>/dev/null | head -n 1)" ]
}
wait_for is_visible " Material Lister " || { stop_programs; fail "pardex through a link: $(cat "$WORK/pardex.out")"; }
wait_for titled "^TORVIK - Help Browser" || { stop_programs; fail "docview through PATH: $(cat "$WORK/docview.out")"; }
wait_for is_visible "Material Lister / Parts File Editor" ||
    { stop_programs; fail "lnchx through PATH shows no sample menu: $(cat "$WORK/lnchx.out")"; }
[ -f "$root/tmp/pardex.log" ] && [ -f "$root/tmp/docview.log" ] && [ -f "$root/tmp/lnchx.log" ] ||
    { stop_programs; fail "the logs are not below the installed root: $(ls "$root/tmp")"; }
stop_programs
echo "PASS"
