#!/bin/sh
# pardex's soak tests, the record form, the creation window, the lister,
# the editor and the file selector each opened and closed
# TORVIK_SOAK_CYCLES times (soak_*.sh, each with its own Xvfb and pardex),
# all five at once: most of a cycle is the 0.1 s press of a button, so
# they share the machine well.
set -u
here="$TORVIK_SOURCE_DIR/tests/programs/pardex"
logs=$(mktemp -d /tmp/pardex-soak-XXXXXX) || exit 1
trap 'rm -rf "$logs"' EXIT

# Each soak is traced (sh -x) and ends after 240 s at most, so that one
# that hangs is named with the last commands it ran before the test's own
# time runs out.
jobs=""
for part in records create lister editor selector; do
    timeout -k 5 240 sh -x "$here/soak_$part.sh" > "$logs/$part.log" 2>&1 &
    jobs="$jobs $!:$part"
done
failed=""
for job in $jobs; do
    part=${job#*:}
    status=0
    wait "${job%%:*}" || status=$?
    if [ "$status" -eq 0 ]; then
        grep -v '^+' "$logs/$part.log"
    else
        [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || echo "FAIL: the soak of the $part did not end within 240 s"
        echo "FAIL: the soak of the $part (status $status), its output and its last commands:"
        grep -v '^+' "$logs/$part.log" | sed 's/^/  /'
        grep '^+' "$logs/$part.log" | tail -n 40 | sed 's/^/  /'
        failed="$failed $part"
    fi
done
[ -z "$failed" ] || exit 1
echo "all soak tests passed"
