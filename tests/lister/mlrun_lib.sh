# Shared part of the mlrun golden-file tests, sourced by mlrun_*_test.sh.
# Set ML_UPDATE_GOLDENS=1 to write the goldens instead of comparing.
set -u
tool="$TORVIK_BUILD_DIR/tests/mlrun"
messages="$TORVIK_SOURCE_DIR/sample/msg/pardex_ms"
fixtures="$TORVIK_SOURCE_DIR/tests/fixtures/lister"
dir=$(mktemp -d /tmp/mlrun_XXXXXX) || exit 1
trap 'rm -rf "$dir"' EXIT
TZ=UTC
export TZ
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run NAME STATUS ARGS...: mlrun with the output in $dir/NAME.out and the
# reports, with the fixture and temporary paths masked, in $dir/NAME.err.
run() {
    name=$1
    want=$2
    shift 2
    "$tool" -o "$dir/$name.out" "$@" 2>"$dir/$name.raw"
    got=$?
    [ "$got" -eq "$want" ] || fail "$name: status $got, wanted $want"
    sed -e "s#$fixtures/#FIXTURES/#g" -e "s#$dir/#TMP/#g" "$dir/$name.raw" >"$dir/$name.err"
}

# Replaces the date and time of page headers by DATE and TIME.
mask_clock() {
    sed -e 's#[0-9][0-9]/[0-9][0-9]/[0-9][0-9]#DATE#' \
        -e 's#[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\( *Page\)#TIME\1#' "$dir/$1.out" >"$dir/$1.masked"
    mv "$dir/$1.masked" "$dir/$1.out"
}

# golden NAME: NAME.out and NAME.err against ml_NAME.out and ml_NAME.err.
golden() {
    for kind in out err; do
        want="$fixtures/ml_$1.$kind"
        if [ -n "${ML_UPDATE_GOLDENS:-}" ]; then
            cp "$dir/$1.$kind" "$want"
        elif ! cmp -s "$want" "$dir/$1.$kind"; then
            fail "$1.$kind differs from ml_$1.$kind"
            diff "$want" "$dir/$1.$kind" | head -20 >&2
        fi
    done
}

finish() {
    [ "$failures" -eq 0 ] || exit 1
    exit 0
}
