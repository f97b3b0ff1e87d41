#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite twice: a
# normal build, then one with AddressSanitizer and UndefinedBehaviorSanitizer;
# then a short soak, a short run of every fuzz target and the audio tests
# (the audio thread's hand-over) under ThreadSanitizer. Warnings are errors.
# The next build is made at the lowest priority while a suite runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1

configure() {  # build folder, then its cache settings
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVINTREL_WERROR=ON "$@" >/dev/null
}
run_tests() {
  echo "=== $1: tests ==="
  ctest --test-dir "$1" --output-on-failure -j"$jobs"
}

# Builds that only need the processor run at the lowest priority beside a
# test suite: most of a suite's time goes to the end-to-end runs, which play
# the real game in real time and leave the processor half idle. A failure
# there still fails the whole run, with the end of its log. One at a time.
background_start() {  # what, log file, command...
  bg_what=$1 bg_log=$2; shift 2
  ( renice -n 19 -p "$BASHPID" >/dev/null; "$@" ) >"$bg_log" 2>&1 &
  bg_pid=$!
}
background_wait() {
  if ! wait "$bg_pid"; then
    tail -60 "$bg_log"
    echo "=== FAILED: $bg_what (the whole log: $bg_log) ==="
    exit 1
  fi
  echo "=== $bg_what: done (log: $bg_log) ==="
}
later_builds() {
  # The fuzz targets for a short libFuzzer run (fuzz.sh skips them without
  # clang), and the audio tests under ThreadSanitizer. (Both suites already
  # replay each fuzz target's seed corpus, regression inputs and generated
  # inputs through the same targets built with the normal compiler.)
  ./scripts/fuzz.sh --build-only
  configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINTREL_SANITIZE=thread -DVINTREL_BENCH=OFF
  cmake --build build-tsan --target test_audio -j"$jobs"
}

echo "=== build: configure and build ==="
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON -DVINTREL_BENCH=OFF
background_start "build-asan: build" build/background-asan.log cmake --build build-asan -j"$jobs"
run_tests build
background_wait

background_start "build-fuzz and build-tsan: build" build/background-later.log later_builds
run_tests build-asan
background_wait

# A short soak: matches in every arena under the sanitizers with the
# state's invariants checked every tick (scripts/soak.sh runs 10 million
# ticks by default).
echo "=== build-asan: short soak ==="
./scripts/soak.sh 200000 20000

echo "=== build-fuzz: every fuzz target, a few seconds each ==="
./scripts/fuzz.sh --time 12 --jobs "$jobs"
echo "=== build-tsan: the audio tests under ThreadSanitizer ==="
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ./build-tsan/test_audio --gtest_brief=1
echo "=== all tests passed (normal, address/undefined and thread sanitizer builds, soak, fuzz runs) ==="
