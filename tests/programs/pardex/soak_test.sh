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

jobs=""
for part in records create lister editor selector; do
    sh "$here/soak_$part.sh" > "$logs/$part.log" 2>&1 &
    jobs="$jobs $!:$part"
done
failed=""
for job in $jobs; do
    part=${job#*:}
    if wait "${job%%:*}"; then
        cat "$logs/$part.log"
    else
        echo "FAIL: the soak of the $part:"
        sed 's/^/  /' "$logs/$part.log"
        failed="$failed $part"
    fi
done
[ -z "$failed" ] || exit 1
echo "all soak tests passed"
