#!/usr/bin/env bash
# Runs every benchmark program in <bench dir> once, one after another, and
# fails when one exits with an error (a crash among them) or reports a
# benchmark that stopped with an error. [min time] is Google Benchmark's
# minimum time of each benchmark in seconds (a plain number: the installed
# library takes no unit); without it every benchmark runs its full time.
# Each program's output is kept in <bench dir>/<name>.log; a short run
# (with a min time) shows it only for a program that failed.
set -uo pipefail

bench_dir=${1:?bench dir}
min_time=${2:-}

programs=()
for program in "$bench_dir"/wf_bench_*; do
    [ -x "$program" ] && [ -f "$program" ] && programs+=("$program")
done
if [ ${#programs[@]} -eq 0 ]; then
    echo "no benchmark programs in $bench_dir"
    exit 1
fi

arguments=()
[ -n "$min_time" ] && arguments+=("--benchmark_min_time=$min_time")

status=0
for program in "${programs[@]}"; do
    name=$(basename "$program")
    log="$bench_dir/$name.log"
    start=$SECONDS
    echo "== $name"
    if [ -n "$min_time" ]; then
        timeout "${BENCH_TIMEOUT:-600}" "$program" "${arguments[@]}" >"$log" 2>&1
        result=$?
    else
        "$program" 2>&1 | tee "$log"
        result=${PIPESTATUS[0]}
    fi
    failure=
    if [ "$result" != 0 ]; then
        failure="exit $result"
    elif grep -q "ERROR OCCURRED" "$log"; then
        failure="a benchmark stopped with an error"
    fi
    if [ -n "$failure" ]; then
        echo "bench $name FAILED ($failure)"
        [ -n "$min_time" ] && tail -n 40 "$log"
        status=1
    fi
    echo "   $name: $((SECONDS - start))s"
done
exit $status
