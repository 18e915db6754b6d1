#!/usr/bin/env bash
# The soak: the sample played by three wayfarer processes on 127.0.0.1 (a
# host and two players who join), each playing by itself at random through
# its screens (--soak-play), with datagrams lost and delayed on the way in
# (--net-faults). Now and then one of the players is stopped (in turn
# asked to end, or killed) and started again, and joins the running game
# again. At quiet points the play stops until every peer's shared state has
# settled, and the peers' reports must agree. At the end it prints each
# process's tick and frame times, its memory over time and what the network
# carried, and fails on a crash, a sanitizer's report, a disagreement or
# memory that keeps growing.
#
#   tools/soak.sh [BUILD_DIR]     (make soak runs it on build/default)
#
# Settings (environment):
#   SOAK_MINUTES=10        how long the play runs (SOAK_SECONDS, when set, instead)
#   SOAK_FAULTS=drop=5,delay=40,jitter=10   the faults of --net-faults (each process
#                          gets its own seed); "none" for none
#   SOAK_SEED              the seed of the run (default: from the clock; printed)
#   SOAK_REJOIN_SECONDS=120  how often a player is stopped and started again (0: never)
#   SOAK_QUIET_SECONDS=75  how often the peers are compared at a quiet point
#   SOAK_SETTLE_SECONDS=60 how long a quiet point waits for the peers to agree
#   SOAK_GROWTH_PERCENT=10, SOAK_GROWTH_MIB=8  memory: a process fails when the mean
#                          resident size of the last third of its samples (after the
#                          first minute) passes that of the first third by both, and
#                          that of the middle samples by half of both
#   SOAK_OUT               the folder of the run's files (default BUILD_DIR/soak)
#   SOAK_DATA              the data folder (default BUILD_DIR/sample-data)
#   SOAK_EXPECT="buys sells container_puts container_takes area_changes"
#                          the errands that must have happened (any of errands buys
#                          sells container_puts container_takes area_changes; on any peer,
#                          summed over every run of every process) in a run of at
#                          least SOAK_EXPECT_AFTER_SECONDS=300; "" for none
set -u

BUILD=${1:-build/default}
PROGRAM="$BUILD/app/wayfarer"
DATA=${SOAK_DATA:-$BUILD/sample-data}
OUT=${SOAK_OUT:-$BUILD/soak}
if [[ -n "${SOAK_SECONDS:-}" ]]; then
    DURATION=$SOAK_SECONDS
else
    DURATION=$(( ${SOAK_MINUTES:-10} * 60 ))
fi
FAULTS=${SOAK_FAULTS:-drop=5,delay=40,jitter=10}
SEED=${SOAK_SEED:-$(( $(date +%s) % 100000 ))}
REJOIN_SECONDS=${SOAK_REJOIN_SECONDS:-120}
QUIET_SECONDS=${SOAK_QUIET_SECONDS:-75}
SETTLE_SECONDS=${SOAK_SETTLE_SECONDS:-60}
GROWTH_PERCENT=${SOAK_GROWTH_PERCENT:-10}
GROWTH_MIB=${SOAK_GROWTH_MIB:-8}
SAMPLE_SECONDS=10
WARMUP_SECONDS=60
EXPECT=${SOAK_EXPECT-buys sells container_puts container_takes area_changes}
EXPECT_AFTER_SECONDS=${SOAK_EXPECT_AFTER_SECONDS:-300}
ERRAND_KINDS=(errands buys sells container_puts container_takes area_changes)
for key in $EXPECT; do
    [[ " ${ERRAND_KINDS[*]} " == *" $key "* ]] || {
        echo "soak: SOAK_EXPECT names '$key', which is none of: ${ERRAND_KINDS[*]}" >&2
        exit 2
    }
done
NAMES=(host alda brom)
PLAYERS=${#NAMES[@]}

die() { echo "soak: $*" >&2; exit 2; }
[[ -x "$PROGRAM" ]] || die "no program at $PROGRAM (build it first)"
[[ -d "$DATA" ]] || die "no data folder at $DATA (cmake --build --preset default --target sample_data)"
[[ "$DURATION" =~ ^[0-9]+$ && "$DURATION" -gt 0 ]] || die "the duration must be a number of seconds above 0"

rm -rf "$OUT"
mkdir -p "$OUT" || die "cannot make $OUT"
OUT=$(cd "$OUT" && pwd)

# A port on 127.0.0.1 that nothing listens on.
PORT=0
for _ in $(seq 1 50); do
    candidate=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
    if ! ss -Hlun "sport = :$candidate" 2>/dev/null | grep -q .; then
        PORT=$candidate
        break
    fi
done
[[ $PORT -ne 0 ]] || die "no free port found"

declare -A PID RUN STARTED
FAILURES=()
fail() { FAILURES+=("$*"); echo "soak: FAILURE: $*" >&2; }
now() { date +%s; }
BEGIN=$(now)
elapsed() { echo $(( $(now) - BEGIN )); }

start() {
    local name=$1 index=$2
    local role=join
    [[ $index -eq 0 ]] && role=host
    RUN[$name]=$(( ${RUN[$name]:-0} + 1 ))
    local run=${RUN[$name]}
    local home="$OUT/$name"
    mkdir -p "$home/config" "$home/user" "$home/state" "$home/runtime"
    chmod 700 "$home/runtime"
    # The debug log (in $home/state) tells what a peer did when a run fails.
    [[ -f "$home/config/wayfarer.ini" ]] || printf '[Diagnostics]\ndebugLog=1\n' >"$home/config/wayfarer.ini"
    local faults=()
    if [[ "$FAULTS" != none ]]; then
        faults=(--net-faults "$FAULTS,seed=$(( SEED * 10 + index + run * 100 ))")
    fi
    XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" SDL_AUDIODRIVER=dummy \
        "$PROGRAM" --headless --data "$DATA" --config-dir "$home/config" --user-dir "$home/user" \
        "${faults[@]}" --soak-play "$role" --soak-name "$name" --soak-port "$PORT" \
        --soak-folder "$OUT" --soak-seed $(( SEED + index * 7919 + run * 104729 )) \
        --soak-players "$PLAYERS" >"$OUT/$name.run$run.out" 2>"$OUT/$name.run$run.err" &
    PID[$name]=$!
    STARTED[$name]=$(now)
    echo "soak: $(elapsed)s: started $name (run $run, $role, pid ${PID[$name]})"
}

# The exit of a process that was asked to end (or killed, "killed"): its
# status is checked and its figures kept under its run's name.
reap() {
    local name=$1 how=$2
    local pid=${PID[$name]} status
    wait "$pid" 2>/dev/null
    status=$?
    local run=${RUN[$name]}
    if [[ "$how" == killed ]]; then
        [[ $status -eq 137 ]] || fail "$name (run $run) ended with status $status before it was killed"
    elif [[ $status -ne 0 ]]; then
        if [[ $status -gt 128 ]]; then
            fail "$name (run $run) ended by signal $(( status - 128 ))"
        else
            fail "$name (run $run) ended with status $status"
        fi
    fi
    [[ -f "$OUT/$name.figures" ]] && mv "$OUT/$name.figures" "$OUT/$name.run$run.figures"
    unset "PID[$name]"
}

stop() {
    local name=$1 signal=$2
    local pid=${PID[$name]}
    kill "-$signal" "$pid" 2>/dev/null
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [[ $waited -lt 30 ]]; do
        sleep 1
        waited=$(( waited + 1 ))
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$name did not end within 30 s of SIG$signal"
        kill -KILL "$pid" 2>/dev/null
        reap "$name" killed
        return
    fi
    reap "$name" "$([[ $signal == KILL ]] && echo killed || echo asked)"
}

sample_memory() {
    local name pid rss
    for name in "${NAMES[@]}"; do
        pid=${PID[$name]:-}
        [[ -n "$pid" ]] || continue
        rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
        [[ -n "$rss" ]] && echo "$(( $(now) - STARTED[$name] )) $rss" >>"$OUT/$name.run${RUN[$name]}.rss"
    done
}

# A process that ended by itself is a failure.
check_alive() {
    local name pid
    for name in "${NAMES[@]}"; do
        pid=${PID[$name]:-}
        [[ -n "$pid" ]] || continue
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "soak: $(elapsed)s: $name ended by itself" >&2
            reap "$name" asked
            [[ ${#FAILURES[@]} -gt 0 ]] || fail "$name ended by itself with status 0"
        fi
    done
}

figure() { awk -v key="$2" '$1 == key {print $2}' "$1" 2>/dev/null; }

all_in_game() {
    local name
    for name in "${NAMES[@]}"; do
        [[ -n "${PID[$name]:-}" ]] || return 1
        [[ "$(figure "$OUT/$name.figures" play.in_game)" == 1 ]] || return 1
    done
    return 0
}

QUIET_POINTS=0
QUIET_AGREED=0
# The peers' reports (not the kept quiet-N ones).
remove_reports() {
    local name
    for name in "${NAMES[@]}"; do
        rm -f "$OUT/$name.report"
    done
}
# Asks every peer to keep quiet and waits until their reports agree.
quiet_point() {
    local why=$1
    QUIET_POINTS=$(( QUIET_POINTS + 1 ))
    remove_reports
    touch "$OUT/quiet"
    local start=$(now) agreed=0 name difference=""
    while [[ $(( $(now) - start )) -lt $SETTLE_SECONDS ]]; do
        sleep 1
        check_alive
        local have=1
        for name in "${NAMES[@]}"; do
            [[ -f "$OUT/$name.report" ]] || have=0
        done
        [[ $have -eq 1 ]] || continue
        difference=""
        for name in "${NAMES[@]:1}"; do
            if ! cmp -s "$OUT/host.report" "$OUT/$name.report"; then
                difference=$(diff "$OUT/host.report" "$OUT/$name.report" | head -20)
                difference="host and $name differ:"$'\n'"$difference"
                break
            fi
        done
        if [[ -z "$difference" ]]; then
            agreed=1
            break
        fi
    done
    local lines
    lines=$(wc -l <"$OUT/host.report" 2>/dev/null || echo 0)
    if [[ $agreed -eq 1 ]]; then
        QUIET_AGREED=$(( QUIET_AGREED + 1 ))
        echo "soak: $(elapsed)s: quiet point $QUIET_POINTS ($why): the peers agree ($lines lines, $(( $(now) - start )) s to settle)"
        cp "$OUT/host.report" "$OUT/quiet-$QUIET_POINTS.report"
    else
        local saved="$OUT/quiet-$QUIET_POINTS"
        mkdir -p "$saved"
        for name in "${NAMES[@]}"; do
            cp "$OUT/$name.report" "$saved/" 2>/dev/null
        done
        if [[ -n "$difference" ]]; then
            fail "quiet point $QUIET_POINTS ($why): the peers disagree after $SETTLE_SECONDS s (reports in $saved)"$'\n'"$difference"
        else
            fail "quiet point $QUIET_POINTS ($why): not every peer settled within $SETTLE_SECONDS s (reports in $saved)"
        fi
    fi
    rm -f "$OUT/quiet"
    remove_reports
}

on_interrupt() {
    local name
    for name in "${NAMES[@]}"; do
        [[ -n "${PID[$name]:-}" ]] && kill -KILL "${PID[$name]}" 2>/dev/null
    done
    exit 130
}
trap on_interrupt INT TERM

echo "soak: ${DURATION}s of play on 127.0.0.1:$PORT, seed $SEED, faults: $FAULTS; files in $OUT"
for index in "${!NAMES[@]}"; do
    start "${NAMES[$index]}" "$index"
    sleep 1
done

next_sample=$(now)
next_rejoin=$(( $(now) + REJOIN_SECONDS ))
next_quiet=$(( $(now) + QUIET_SECONDS ))
rejoiner=1
rejoins=0
end=$(( BEGIN + DURATION ))
while [[ $(now) -lt $end ]]; do
    sleep 1
    check_alive
    if [[ $(now) -ge $next_sample ]]; then
        sample_memory
        # After a long quiet point the next sample is a period away, not
        # caught up second by second (a burst of samples would weigh the
        # last third).
        next_sample=$(( $(now) + SAMPLE_SECONDS ))
    fi
    if [[ $REJOIN_SECONDS -gt 0 && $(now) -ge $next_rejoin && $(( end - $(now) )) -gt 60 ]]; then
        name=${NAMES[$rejoiner]}
        if [[ -n "${PID[$name]:-}" ]]; then
            signal=TERM
            [[ $(( rejoins % 2 )) -eq 1 ]] && signal=KILL
            echo "soak: $(elapsed)s: $name leaves (SIG$signal) and joins again"
            stop "$name" "$signal"
            start "$name" "$rejoiner"
            rejoins=$(( rejoins + 1 ))
        fi
        rejoiner=$(( rejoiner % (PLAYERS - 1) + 1 ))
        next_rejoin=$(( $(now) + REJOIN_SECONDS ))
        # The peers settle after a join before they are compared.
        next_quiet=$(( $(now) + QUIET_SECONDS / 2 ))
    fi
    if [[ $(now) -ge $next_quiet ]]; then
        if all_in_game; then
            quiet_point "after $(elapsed) s"
            next_quiet=$(( $(now) + QUIET_SECONDS ))
        else
            next_quiet=$(( $(now) + 5 ))
        fi
    fi
done

# The end: one more comparison, then every process is asked to end.
waited=0
while ! all_in_game && [[ $waited -lt 60 ]]; do
    sleep 1
    check_alive
    waited=$(( waited + 1 ))
done
if all_in_game; then
    quiet_point "at the end"
else
    fail "not every peer is in the game at the end"
fi
sample_memory
for name in "${NAMES[@]}"; do
    [[ -n "${PID[$name]:-}" ]] && stop "$name" TERM
done

# ---- Sanitizer reports -----------------------------------------------------
for err in "$OUT"/*.err; do
    if grep -qE "ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer|runtime error:" "$err"; then
        fail "a sanitizer's report in $err:"$'\n'"$(grep -m3 -E "ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer|runtime error:" "$err")"
    fi
done

# ---- Figures ---------------------------------------------------------------
echo
echo "soak: figures ($(elapsed) s, $rejoins rejoins, $QUIET_AGREED of $QUIET_POINTS quiet points agreed)"
printf '%-10s %6s | %-32s | %-32s | %-14s\n' "process" "secs" "tick ms: median p90 p99 max" \
    "frame ms: median p90 p99 max" "frame gap p99"
for figures in "$OUT"/*.run*.figures; do
    [[ -f "$figures" ]] || continue
    run=$(basename "$figures" .figures)
    printf '%-10s %6s | %7s %7s %7s %8s | %7s %7s %7s %8s | %14s\n' "$run" "$(figure "$figures" seconds)" \
        "$(figure "$figures" tick.median_ms)" "$(figure "$figures" tick.p90_ms)" "$(figure "$figures" tick.p99_ms)" \
        "$(figure "$figures" tick.max_ms)" "$(figure "$figures" frame.median_ms)" "$(figure "$figures" frame.p90_ms)" \
        "$(figure "$figures" frame.p99_ms)" "$(figure "$figures" frame.max_ms)" "$(figure "$figures" frame_interval.p99_ms)"
done
echo
printf '%-10s | %-48s | %s\n' "process" "network: datagrams / bytes sent, received" "faults: lost, delayed"
for figures in "$OUT"/*.run*.figures; do
    [[ -f "$figures" ]] || continue
    run=$(basename "$figures" .figures)
    printf '%-10s | %9s %12s %9s %12s | %8s %8s\n' "$run" "$(figure "$figures" net.datagrams_sent)" \
        "$(figure "$figures" net.bytes_sent)" "$(figure "$figures" net.datagrams_received)" \
        "$(figure "$figures" net.bytes_received)" "$(figure "$figures" net.datagrams_lost_by_faults)" \
        "$(figure "$figures" net.datagrams_delayed_by_faults)"
done
echo
printf '%-10s | %s\n' "process" "play: walks selections orders cancels chats scrolls travels replies escapes joins; last screen"
for figures in "$OUT"/*.run*.figures; do
    [[ -f "$figures" ]] || continue
    run=$(basename "$figures" .figures)
    printf '%-10s |' "$run"
    for key in walks selections orders cancels chats scrolls travels replies escapes joins screen; do
        printf ' %s' "$(figure "$figures" play.$key)"
    done
    printf '\n'
done
echo
printf '%-10s | %s\n' "process" "errands: started, buys sells (store), puts takes (ground row), area changes"
declare -A KIND_TOTAL
for figures in "$OUT"/*.run*.figures; do
    [[ -f "$figures" ]] || continue
    run=$(basename "$figures" .figures)
    printf '%-10s |' "$run"
    for key in "${ERRAND_KINDS[@]}"; do
        value=$(figure "$figures" play.$key)
        printf ' %s' "${value:--}"
        KIND_TOTAL[$key]=$(( ${KIND_TOTAL[$key]:-0} + ${value:-0} ))
    done
    printf '\n'
done
printf '%-10s |' "all"
for key in "${ERRAND_KINDS[@]}"; do
    printf ' %s' "${KIND_TOTAL[$key]:-0}"
done
printf '\n'
# A run long enough to reach every kind of play fails on one never seen.
if [[ $DURATION -ge $EXPECT_AFTER_SECONDS ]]; then
    for key in $EXPECT; do
        [[ ${KIND_TOTAL[$key]:-0} -gt 0 ]] || fail "no peer's play reached $key in ${DURATION} s"
    done
fi

# ---- Memory ----------------------------------------------------------------
echo
echo "memory (resident KiB, sampled every ${SAMPLE_SECONDS}s; trend: mean of the last third of the samples"
echo "after the first ${WARMUP_SECONDS}s against the first third)"
printf '%-10s %7s %9s %9s %9s %9s  %s\n' "process" "samples" "first" "last" "max" "trend" "verdict"
for rss in "$OUT"/*.run*.rss; do
    [[ -f "$rss" ]] || continue
    run=$(basename "$rss" .rss)
    verdict=$(awk -v warm="$WARMUP_SECONDS" -v percent="$GROWTH_PERCENT" -v mib="$GROWTH_MIB" '
        { t[NR] = $1; v[NR] = $2; if (NR == 1) first = $2; last = $2; if ($2 > max) max = $2 }
        END {
            n = 0
            for (i = 1; i <= NR; ++i) if (t[i] >= warm) { n++; w[n] = v[i] }
            trend = "-"; verdict = "too short to judge"
            if (n >= 6) {
                third = int(n / 3); a = 0; m = 0; b = 0
                for (i = 1; i <= third; ++i) a += w[i]
                for (i = third + 1; i <= n - third; ++i) m += w[i]
                for (i = n - third + 1; i <= n; ++i) b += w[i]
                a /= third; m /= n - 2 * third; b /= third
                trend = sprintf("%+.0f", b - a)
                # Growing still at the end: a step (an area loaded and kept
                # as the party goes in) that then stays flat is no leak.
                grows = (b - a > a * percent / 100) && (b - a > mib * 1024) && \
                        (b - m > m * percent / 200) && (b - m > mib * 512)
                verdict = grows ? "GROWS" : "flat"
            }
            printf "%7d %9d %9d %9d %9s  %s\n", NR, first, last, max, trend, verdict
        }' "$rss")
    printf '%-10s %s\n' "$run" "$verdict"
    [[ "$verdict" == *GROWS* ]] && fail "the memory of $run keeps growing (see $rss)"
done

echo
if [[ ${#FAILURES[@]} -gt 0 ]]; then
    echo "soak: FAILED (${#FAILURES[@]}):"
    printf '  %s\n' "${FAILURES[@]}"
    exit 1
fi
echo "soak: passed"
exit 0
