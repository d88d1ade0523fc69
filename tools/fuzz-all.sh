#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang's libFuzzer with ASan and UBSan)
# into build-fuzz/ and runs every one of them for SECONDS, several at once
# (at most JOBS, by default the number of cores), each on a copy of its seed
# corpus in a folder of its own. Prints per target the inputs run, the
# coverage reached and what it found; exits 1 when any target found a
# crash, a timeout, a leak or an allocation past the limit, and keeps that
# target's folder with the input for the report.
#
#   tools/fuzz-all.sh SECONDS
#   JOBS=4 tools/fuzz-all.sh 600
#
# An input taking more than 10 s is a timeout; one allocation of more than
# 8 MB is a fault too, since no reader here needs that much for inputs of
# the fuzzer's few kilobytes (a record that announces more than it holds).
set -uo pipefail
seconds=${1:?usage: tools/fuzz-all.sh SECONDS}
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "$0: needs clang++ (Debian's clang package)" >&2; exit 2; }
top=$(pwd)
jobs=${JOBS:-$(nproc)}

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
cmake --build build-fuzz -j"$jobs" >/dev/null || { cmake --build build-fuzz -j1 2>&1 | tail -30; exit 2; }

work=$(mktemp -d /tmp/dovrel-fuzz-XXXXXX)
targets=()
for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done

run_one() {
    local name=$1 dir=$work/$1
    mkdir -p "$dir/corpus"
    cp -r "$top/fuzz/corpus/$name/." "$dir/corpus/"
    (cd "$dir" && TMPDIR=$dir "$top/build-fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=8 \
        -print_final_stats=1 -artifact_prefix="$dir/" corpus >"$dir/log" 2>&1)
    echo $? >"$dir/status"
}
export -f run_one
export top work seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

failed=0
printf '%-14s %12s %8s  %s\n' target runs coverage found
for name in "${targets[@]}"; do
    dir=$work/$name
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
    coverage=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2)
    found=$(cd "$dir" && ls -1 crash-* timeout-* leak-* oom-* malloc-limit-* 2>/dev/null | tr '\n' ' ')
    status=$(cat "$dir/status")
    if [ -n "$found" ] || [ "$status" != 0 ]; then
        failed=1
        [ -n "$found" ] || found="exit status $status"
        found="$found(in $dir)"
    else
        found=none
    fi
    printf '%-14s %12s %8s  %s\n' "$name" "${runs:-?}" "${coverage:-?}" "$found"
done
if [ "$failed" = 0 ]; then rm -rf "$work"; else echo "logs and inputs kept in $work"; fi
exit $failed
