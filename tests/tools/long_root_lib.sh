# Directories of a chosen name length, for the start-up tests of roots and
# names that do not fit. Sourced, not run.

# long_root BASE LENGTH: makes a directory below BASE whose absolute name
# (symbolic links resolved, as the programs make it) followed by "/" has
# LENGTH characters, and prints that name without the "/".
long_root() {
    long_root_dir=$(cd "$1" && pwd -P) || return 1
    long_root_want=$(($2 - 1))
    while [ "${#long_root_dir}" -lt "$long_root_want" ]; do
        long_root_rest=$((long_root_want - ${#long_root_dir}))
        # A "/" and at least one character each; the last part takes the rest.
        long_root_part=$((long_root_rest > 62 ? 60 : long_root_rest - 1))
        long_root_dir="$long_root_dir/$(printf '%*s' "$long_root_part" '' | tr ' ' d)"
    done
    [ "${#long_root_dir}" -eq "$long_root_want" ] || return 1
    mkdir -p "$long_root_dir" && printf '%s\n' "$long_root_dir"
}

# text_of_length LENGTH: LENGTH letters x.
text_of_length() {
    printf '%*s' "$1" '' | tr ' ' x
}
