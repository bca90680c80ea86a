#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test:
#   1. the normal build (GCC) with all unit, widget and end-to-end tests;
#   2. the engine, picture, payload and project libraries again under
#      AddressSanitizer and UndefinedBehaviorSanitizer, with their tests and the
#      conformance corpus run and rendered by the sanitizer build of projector-tool.
# Set PROJECTOR_SKIP_SANITIZE=1 to run only the first configuration.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs" --timeout 600

if [ "${PROJECTOR_SKIP_SANITIZE:-0}" != "1" ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # -O1 keeps every check and leaves the corpus run below the time CI allows.
  cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DPROJECTOR_SANITIZE=ON \
        -DPROJECTOR_GUI=OFF -DPROJECTOR_BENCH=OFF
  cmake --build build/sanitize -j"$jobs"
  # The unit tests first, in parallel; then the conformance corpus, which runs and
  # renders every movie with two workers of its own.
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs" --timeout 900 -LE conformance
  ctest --test-dir build/sanitize --output-on-failure --timeout 1500 -L conformance
fi
