#!/usr/bin/env bash
# Sets everything up and runs every check: the GCC build with all tests, the
# Release build that scripts/run.sh makes with the end-to-end tests against it,
# its Debian package checked by lintian, the README's benchmark build, a
# Clang Release build of everything, the Clang build under AddressSanitizer +
# UndefinedBehaviorSanitizer with the tests and a bounded fuzzing run, then
# clang-format and clang-tidy. Every build treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# TORLIN_JOBS bounds the parallelism on a shared machine.
jobs=${TORLIN_JOBS:-$(nproc)}

echo "== GCC build and tests"
cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
  -DTORLIN_BENCH=ON -DTORLIN_WERROR=ON >/dev/null
cmake --build build/gcc -j "$jobs"
ctest --test-dir build/gcc --output-on-failure -j "$jobs"

echo "== Release build of scripts/run.sh, the sample and the end-to-end tests against it"
TORLIN_BUILD_DIR="$PWD/build/release-check" TORLIN_WERROR=ON bash scripts/run.sh </dev/null
cmp out/SAMPLE.XQV samples/SAMPLE.XQV
test -s out/SAMPLE.png && test -s out/SAMPLE-overlay.png
TORLIN_BINARY="$PWD/build/release-check/torlin" build/gcc/tests/e2e/torlin_e2e_tests

echo "== The signal tests as under nohup, with SIGINT and SIGQUIT ignored by the test command"
# An ignored disposition is inherited across exec, so the tests must give the
# program its own signals back whatever started them.
log=$( (trap '' INT QUIT HUP && TORLIN_BINARY="$PWD/build/release-check/torlin" \
  build/gcc/tests/e2e/torlin_e2e_tests --gtest_filter='Signals/*' </dev/null) 2>&1) \
  || { printf '%s\n' "$log" >&2; echo "the signal tests fail when started with signals ignored" >&2; exit 1; }

echo "== The Debian package of the Release build, checked by lintian"
rm -rf build/package
log=$(cpack -G DEB --config build/release-check/CPackConfig.cmake -B build/package 2>&1) \
  || { printf '%s\n' "$log" >&2; echo "cpack failed" >&2; exit 1; }
log=$(lintian --fail-on error,warning build/package/torlin_*.deb 2>&1) \
  || { printf '%s\n' "$log" >&2; echo "lintian found errors or warnings in the package" >&2; exit 1; }

echo "== The README's benchmark build"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORLIN_BENCH=ON -DTORLIN_TESTS=OFF \
  -DTORLIN_WERROR=ON >/dev/null
cmake --build build/bench -j "$jobs"
build/bench/bench/torlin_gif_bench --benchmark_min_time=0.01 >/dev/null
build/bench/bench/torlin_display_bench --benchmark_min_time=0.01 >/dev/null
build/bench/bench/torlin_code_list_bench --benchmark_min_time=0.01 >/dev/null
build/bench/bench/torlin_watch_bench >/dev/null
build/bench/bench/torlin_png_bench --benchmark_min_time=0.01 >/dev/null

echo "== Clang Release build of everything, warnings as errors"
cmake -S . -B build/clang-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DTORLIN_BENCH=ON -DTORLIN_WERROR=ON >/dev/null
cmake --build build/clang-release -j "$jobs"

echo "== Clang build under ASan + UBSan, tests and fuzzing"
cmake -S . -B build/san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DTORLIN_SANITIZE=ON -DTORLIN_FUZZ=ON -DTORLIN_WERROR=ON >/dev/null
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
