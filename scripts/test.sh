#!/usr/bin/env bash
# Builds everything and runs every test: a plain build, then the tests again under
# AddressSanitizer with UndefinedBehaviorSanitizer, the fuzz targets for a bounded time when
# clang is there, and the tests under ThreadSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
fuzz_seconds=${LORVENIX_FUZZ_SECONDS:-30}

stage() { echo; echo "=== $* ==="; }

stage "Build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
stage "Tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

# The windows run under AddressSanitizer too; leaks are suppressed only where the libraries under
# Qt keep their caches (tests/app/lsan_suppressions.txt), never in the program's own frames.
stage "Build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORVENIX_SANITIZE=address \
  -DLORVENIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
stage "Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/app/lsan_suppressions.txt:print_suppressions=0 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300

if command -v clang++ >/dev/null; then
  stage "Fuzzing (${fuzz_seconds} s a target)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLORVENIX_FUZZ=ON -DLORVENIX_SANITIZE=address -DLORVENIX_BUILD_APP=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=fuzz/seeds/${name#fuzz_}
    [ -d "$seeds" ] || seeds=
    echo "$name"
    "$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" $seeds 2>build-fuzz/$name.log ||
      { tail -n 60 build-fuzz/$name.log; exit 1; }
  done
fi

stage "Build with ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORVENIX_SANITIZE=thread \
  -DLORVENIX_BUILD_APP=OFF -DLORVENIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs"
stage "Tests under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 300
