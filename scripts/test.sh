#!/usr/bin/env bash
# Sets everything up and runs every check: the GCC build with all tests, the
# Clang build under AddressSanitizer + UndefinedBehaviorSanitizer with the
# tests and a bounded fuzzing run, then clang-format and clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

echo "== GCC build and tests"
cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
  -DTORLIN_BENCH=ON >/dev/null
cmake --build build/gcc -j "$jobs"
ctest --test-dir build/gcc --output-on-failure -j "$jobs"

echo "== Clang build under ASan + UBSan, tests and fuzzing"
cmake -S . -B build/san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DTORLIN_SANITIZE=ON -DTORLIN_FUZZ=ON >/dev/null
cmake --build build/san -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/san --output-on-failure -j "$jobs"

echo "== clang-format"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

echo "== clang-tidy"
mapfile -t units < <(git ls-files 'src/*.cpp' 'tools/*.cpp')
printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p build/gcc --quiet 2>/dev/null \
  || { echo "clang-tidy found problems" >&2; exit 1; }

echo "All checks passed."
