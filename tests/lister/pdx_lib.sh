# Shared part of the pdxtool shell tests, sourced by pdx_*_test.sh: the
# tool, the store's test message file, a temporary directory $dir removed
# at exit, and fail.
set -u
tool="$TORVIK_BUILD_DIR/tests/pdxtool"
messages="$TORVIK_SOURCE_DIR/tests/fixtures/lister/pdx_kelvo_ms"
dir=$(mktemp -d /tmp/pdx_test_XXXXXX) || exit 1
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
