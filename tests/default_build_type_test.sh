#!/bin/sh
# A configure that names no build type builds optimised; one that names
# a type keeps it. Only the programs are configured (the default), which
# takes a few seconds.
set -u
WORK=$(mktemp -d /tmp/build-type-test-XXXXXX) || exit 1
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# configure DIR [ARG...]: a fresh configure of the source into DIR.
configure() {
    dir=$1
    shift
    cmake -S "$TORVIK_SOURCE_DIR" -B "$WORK/$dir" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" \
        > "$WORK/$dir.log" 2>&1 || fail "configure $dir: $(tail -n 5 "$WORK/$dir.log")"
}
cached_type() {
    sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$WORK/$1/CMakeCache.txt"
}

configure plain
[ "$(cached_type plain)" = Release ] || fail "no build type named: \"$(cached_type plain)\" in the cache"
grep -q -- '-O[23s]' "$WORK/plain/compile_commands.json" || fail "no optimisation in the compile commands"

configure debug -DCMAKE_BUILD_TYPE=Debug
[ "$(cached_type debug)" = Debug ] || fail "a named Debug became \"$(cached_type debug)\""
if grep -q -- '-O[123s]' "$WORK/debug/compile_commands.json"; then
    fail "a Debug build is optimised"
fi
echo "build types as expected"
