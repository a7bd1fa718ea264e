# Eight writers at a time on one parts file, some of them killed with
# SIGKILL at random moments, and between rounds the end a writer killed
# within its append leaves. Every add and delete that exited 0 has taken
# effect, the file reads back whole, every unfinished record is kept in a
# file beside it, and it still takes a further add.
. "$TORVIK_SOURCE_DIR/tests/lister/pdx_lib.sh"

# A random number from 0 to $1 - 1.
random_below() {
    echo $(($(od -An -N2 -tu2 /dev/urandom) % $1))
}

pf="$dir/k_pf"
printf '3\n1 0 0 0 0\nPart\n10\n\nText\n40\n\nNote\n10\n\n\n' >"$pf" || fail "cannot write $pf"
: >"$dir/present"   # keys whose add exited 0 and that no delete aimed at
: >"$dir/absent"    # keys whose delete exited 0
injected=0
round=0
while [ $round -lt 12 ]; do
    w=0
    while [ $w -lt 8 ]; do
        if [ $w -ge 6 ] && [ $round -gt 0 ]; then
            key="r$((round - 1))w$((w - 6))"
            "$tool" delete "$pf" "$key" >/dev/null 2>&1 &
        else
            key="r${round}w$w"
            "$tool" add "$pf" "$key" "added by writer $w of round $round" note >/dev/null 2>&1 &
        fi
        eval "pid_$w=$! key_$w=$key"
        w=$((w + 1))
    done
    for victim in $(random_below 8) $(random_below 8) $(random_below 8); do
        sleep "0.0$(random_below 4)"
        eval "kill -KILL \$pid_$victim" 2>/dev/null
    done
    w=0
    while [ $w -lt 8 ]; do
        eval "pid=\$pid_$w key=\$key_$w"
        wait "$pid"
        status=$?
        if [ $w -ge 6 ] && [ $round -gt 0 ]; then
            grep -v -x "$key" "$dir/present" >"$dir/kept"
            mv "$dir/kept" "$dir/present"
            [ $status -eq 0 ] && echo "$key" >>"$dir/absent"
        elif [ $w -lt 2 ]; then
            # Aimed at by a delete of the next round.
            :
        elif [ $status -eq 0 ]; then
            echo "$key" >>"$dir/present"
        fi
        case $status in
            0 | 10 | 137) ;;
            *) fail "writer $w of round $round ($key): status $status" ;;
        esac
        w=$((w + 1))
    done
    if [ $((round % 3)) -eq 1 ]; then
        printf 'W7N772\nstress\n' >>"$pf"
        injected=$((injected + 1))
    fi
    round=$((round + 1))
done

"$tool" add "$pf" final "the last add" note || fail "the file takes no further add"
"$tool" list "$pf" | cut -f1 | sort >"$dir/listed" || fail "the file does not read back"
while read -r key; do
    grep -q -x "$key" "$dir/listed" || fail "$key was added (status 0) but is missing"
done <"$dir/present"
while read -r key; do
    grep -q -x "$key" "$dir/listed" && fail "$key was deleted (status 0) but is still there"
done <"$dir/absent"
grep -q -x final "$dir/listed" || fail "the last add is missing"
kept=$(cat "$dir"/k_pf.unfinished* 2>/dev/null | grep -c -x W7N772)
[ "$kept" -ge "$injected" ] || fail "$injected unfinished records, $kept kept beside the file"
grep -q -x W7N772 "$pf" && fail "an unfinished record is still in the file"
left=$(ls -A "$dir" | grep '^\.') && fail "temporary files left: $left"
exit 0
