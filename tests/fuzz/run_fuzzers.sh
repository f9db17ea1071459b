#!/bin/sh
# Runs the libFuzzer targets of a fuzzing build (LINO_FUZZ=ON, clang) one after the
# other, two at a time, at the lowest priority, each with its dictionary:
#   tests/fuzz/run_fuzzers.sh BUILD_DIR SECONDS corpus|empty OUT_DIR [TARGET...]
# "corpus" starts from the seeds in the tree, "empty" from nothing. New inputs go to
# OUT_DIR/<target>-<mode>/corpus (the tree's seeds stay as they are), crashes to
# OUT_DIR/<target>-<mode>/, the log beside them. At the end a table: covered edges at
# the start and at the end, runs, and whether anything was found.
set -eu
build=${1:?build folder}
seconds=${2:?seconds per target}
mode=${3:?corpus or empty}
out=${4:?output folder}
shift 4
here=$(cd "$(dirname "$0")" && pwd)
list=$build/fuzzers.txt
[ -f "$list" ] || { echo "no $list: configure with -DLINO_FUZZ=ON" >&2; exit 2; }
mkdir -p "$out"

one() { # name corpus dict
    dir=$out/$1-$mode
    mkdir -p "$dir/corpus"
    seeds=
    [ "$mode" = corpus ] && seeds=$2
    dict=
    [ -n "$3" ] && [ -f "$3" ] && dict=-dict=$3
    # Leaks are reported too, but those of the libraries beneath us listed in lsan.supp
    # (libgsf's is known only by the full stack of each allocation, hence the slower
    # unwinding for the work-file target); a slow input (over 20 s) is a finding.
    env="LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0"
    case $1 in
    fuzz_workfile) env="$env ASAN_OPTIONS=fast_unwind_on_malloc=0" ;;
    esac
    env $env nice -n 19 "$build/bin/$1" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$dir/" $dict "$dir/corpus" $seeds >"$dir/log" 2>&1 || true
}

names=$*
[ -n "$names" ] || names=$(cut -d'|' -f1 "$list")
running=0
for name in $names; do
    line=$(grep "^$name|" "$list") || { echo "unknown target $name" >&2; continue; }
    corpus=$(echo "$line" | cut -d'|' -f2)
    dict=$(echo "$line" | cut -d'|' -f3)
    one "$name" "$corpus" "$dict" &
    running=$((running + 1))
    if [ $running -ge 2 ]; then
        wait
        running=0
    fi
done
wait

printf '%-22s %-6s %9s %9s %10s  %s\n' target start edges@0 edges@end runs found
for name in $names; do
    log=$out/$name-$mode/log
    [ -f "$log" ] || continue
    start=$(grep -m1 -o 'INITED cov: [0-9]*' "$log" | grep -o '[0-9]*$' || echo -)
    end=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo -)
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo -)
    found=$(ls "$out/$name-$mode" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | tr '\n' ' ' || true)
    printf '%-22s %-6s %9s %9s %10s  %s\n' "$name" "$mode" "$start" "$end" "$runs" "${found:-none}"
done
