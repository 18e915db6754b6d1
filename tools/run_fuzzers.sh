#!/usr/bin/env bash
# Runs every fuzz target in <build dir> for <seconds>, seeded from fuzz/corpus/<target>.
# New inputs go to a scratch corpus under the build folder, never into the repository.
set -uo pipefail

build_dir=${1:?build dir}
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0

for target in "$build_dir"/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    name=${name#fuzz_}
    scratch="$build_dir/corpus-work/$name"
    mkdir -p "$scratch"
    seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
    echo "== fuzz $name (${seconds}s)"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$scratch" "${seeds[@]}" >"$build_dir/$name.log" 2>&1; then
        echo "fuzz $name FAILED; last lines of $build_dir/$name.log:"
        tail -n 40 "$build_dir/$name.log"
        status=1
    else
        grep -E "^stat::number_of_executed_units" "$build_dir/$name.log" || true
    fi
done
exit $status
