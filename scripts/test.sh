#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite twice: a
# normal build, then one with AddressSanitizer and UndefinedBehaviorSanitizer;
# then the audio tests (the audio thread's hand-over) under ThreadSanitizer.
# Warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1

run_suite() {
  local dir=$1; shift
  echo "=== $dir: configure and build ==="
  cmake -S . -B "$dir" -G Ninja -DVINTREL_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $dir: tests ==="
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON -DVINTREL_BENCH=OFF

# A short soak: matches in every arena under the sanitizers with the
# state's invariants checked every tick (scripts/soak.sh runs 10 million
# ticks by default).
echo "=== build-asan: short soak ==="
./scripts/soak.sh 200000 20000

# A short libFuzzer run of every fuzz target, where clang is installed. (Both
# suites above already replay each target's seed corpus, regression inputs
# and generated inputs through the same targets built with the normal
# compiler.)
if command -v clang++ >/dev/null 2>&1; then
  echo "=== build-fuzz: every fuzz target, a few seconds each ==="
  ./scripts/fuzz.sh --time 12
fi
echo "=== build-tsan: the audio tests under ThreadSanitizer ==="
cmake -S . -B build-tsan -G Ninja -DVINTREL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVINTREL_SANITIZE=thread -DVINTREL_BENCH=OFF >/dev/null
cmake --build build-tsan --target test_audio -j"$jobs"
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ./build-tsan/test_audio --gtest_brief=1
echo "=== all tests passed (normal, address/undefined and thread sanitizer builds, soak, fuzz runs) ==="
