#!/usr/bin/env bash
# Builds the whole project (program, tests, bench) with clang++ into
# build-clang/, beside the g++ build, with the project's own warning flags.
# Two compilers see different faults; this keeps the code clean for both.
# Exits non-zero when configuring or building fails.
#
#   tools/clang-build.sh [extra cmake arguments]
#   JOBS=4 tools/clang-build.sh        bounds the parallel jobs (default: nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "$0: needs clang++ (Debian's clang package)" >&2; exit 2; }
CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build-clang -j"${JOBS:-$(nproc)}"
# The benchmarks are built by their own target only.
cmake --build build-clang -j"${JOBS:-$(nproc)}" --target bench
