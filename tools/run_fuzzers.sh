#!/usr/bin/env bash
# Runs every fuzz target in <build dir> for <seconds>, seeded from fuzz/corpus/<target>.
# fuzz/corpus/<target>.options, when present, adds libFuzzer flags for that
# target, one a line ('#' starts a comment), e.g. a larger -max_len for a
# reader whose faults only show in inputs of realistic size.
# Targets run side by side, FUZZ_JOBS at a time (half the cores by default); each
# still gets its full time. New inputs go to a scratch corpus under the build
# folder, never into the repository.
set -uo pipefail

build_dir=${1:?build dir}
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(((cores + 1) / 2))}

# One target: runs it and leaves <name>.status (0 passed) beside its log.
run_one() {
    local target=$1 seconds=$2 root=$3 build_dir=$4
    local name
    name=$(basename "$target")
    name=${name#fuzz_}
    local scratch="$build_dir/corpus-work/$name"
    mkdir -p "$scratch"
    local seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
    local options=() line
    if [ -f "$root/fuzz/corpus/$name.options" ]; then
        while IFS= read -r line || [ -n "$line" ]; do
            line=${line%%#*}
            line=${line//[[:space:]]/}
            [ -n "$line" ] && options+=("$line")
        done <"$root/fuzz/corpus/$name.options"
    fi
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build_dir/$name-" "${options[@]}" "$scratch" "${seeds[@]}" >"$build_dir/$name.log" 2>&1
    echo $? >"$build_dir/$name.status"
}
export -f run_one

targets=()
for target in "$build_dir"/fuzz_*; do
    [ -x "$target" ] && [ -f "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build_dir"
    exit 1
fi

echo "== ${#targets[@]} fuzz targets, ${seconds}s each, $jobs at a time"
rm -f "$build_dir"/*.status
printf '%s\n' "${targets[@]}" |
    xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$root" "$build_dir"

# The passes first and the failures last, so that the end of a long log
# names what failed and shows the input that made it fail.
failed=()
for target in "${targets[@]}"; do
    name=$(basename "$target")
    name=${name#fuzz_}
    result=$(cat "$build_dir/$name.status" 2>/dev/null || echo missing)
    if [ "$result" = 0 ]; then
        runs=$(grep -E "^stat::number_of_executed_units" "$build_dir/$name.log" | awk '{print $2}')
        echo "   $name: ${runs:-?} runs"
    else
        failed+=("$name")
    fi
done
for name in "${failed[@]}"; do
    result=$(cat "$build_dir/$name.status" 2>/dev/null || echo missing)
    echo "fuzz $name FAILED ($result); last lines of $build_dir/$name.log:"
    tail -n 60 "$build_dir/$name.log"
    for artifact in "$build_dir/$name"-crash-* "$build_dir/$name"-leak-* "$build_dir/$name"-timeout-* "$build_dir/$name"-oom-*; do
        [ -f "$artifact" ] || continue
        echo "input $artifact, as base64:"
        head -c 4096 "$artifact" | base64
    done
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: ${#failed[@]} of ${#targets[@]} targets FAILED: ${failed[*]}"
    exit 1
fi
exit 0
