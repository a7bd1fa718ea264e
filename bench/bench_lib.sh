# Shell helpers of the comparison scripts (bench/*_vs_*.sh), sourced by them.

now_ns() { date +%s%N; }

# ns as seconds with three decimals.
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }

# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The fastest of $repeat runs of "$@", in ns.
fastest() {
    best=""
    n=0
    while [ "$n" -lt "$repeat" ]; do
        start=$(now_ns)
        "$@"
        took=$(($(now_ns) - start))
        if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
        n=$((n + 1))
    done
    echo "$best"
}
