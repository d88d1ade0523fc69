#!/usr/bin/env bash
# Runs the whole suite as CI runs it, round after round, on a busy machine:
# a clean build of a second tree goes on beside it the whole time.
#   tools/load-rounds.sh ROUNDS CORES BUILD LOADTREE [LOADJOBS]
# CORES below the machine's count pins everything to the first CORES cores.
# BUILD is a built tree's build folder; LOADTREE a second source tree (its
# load-build folder is made anew for every build). Each round's output goes
# to BUILD/rounds-CORES/N.log; the failed tests are counted at the end.
# Rounds run at once need load trees of their own.
set -u
rounds=$1 cores=$2 build=$(realpath "$3") tree=$(realpath "$4") jobs=${5:-$2}
pin=()
[ "$cores" -lt "$(nproc --all)" ] && pin=(taskset -c "0-$((cores - 1))")
out=$build/rounds-$cores
mkdir -p "$out"

"${pin[@]}" setsid bash -c 'while :; do rm -rf "$1/load-build"
  cmake -S "$1" -B "$1/load-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 2>&1 &&
  cmake --build "$1/load-build" -j"$2" >/dev/null 2>&1; done' load "$tree" "$jobs" &
loader=$!
trap 'kill -- -$loader 2>/dev/null' EXIT

for ((i = 1; i <= rounds; i++)); do
  start=$(date +%s)
  (cd "$build" && "${pin[@]}" bash -c 'ctest -j$(nproc) --output-on-failure --timeout 300') >"$out/$i.log" 2>&1
  failed=$(sed -n '/tests FAILED:/,$p' "$out/$i.log" | grep -Eo '[0-9]+ - [^ ]+' | cut -d' ' -f3 | tr '\n' ' ')
  echo "round $i on $cores cores: $(($(date +%s) - start)) s, failed: ${failed:-none}"
done | tee "$out/summary.txt"
echo "failures by test:"
grep -o 'failed: .*' "$out/summary.txt" | cut -d' ' -f2- | tr ' ' '\n' | grep -v '^none$\|^$' | sort | uniq -c
