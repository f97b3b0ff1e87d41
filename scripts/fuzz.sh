#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) in build-fuzz/ and runs each for a
# while, one after the other (or --jobs at a time), at low priority. Each
# keeps its growing corpus in build-fuzz/corpus-<name>/ and starts from the
# seed corpus fuzz/corpus/<name>/ (and the regression inputs); a finding
# stops the run with the crashing input in build-fuzz/ (crash-*, timeout-*,
# oom-*).
#
#   scripts/fuzz.sh [--time SECONDS] [--runs N] [--jobs N] [--build-only] [NAME...]
#
# --time caps each target's run (default 60 s), --runs caps its executions
# (default: no cap), --jobs runs that many targets at a time (default 1),
# --build-only builds the targets and runs none. Without names every target
# runs. Prints one line of figures per target, in the order of the names;
# exits non-zero once the targets running with a finding have stopped.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=-1
build_only=0
jobs=1
names=()
while [ $# -gt 0 ]; do
  case $1 in
    --time) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build-only) build_only=1; shift ;;
    *) names+=("$1"); shift ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: --jobs takes a count of 1 or more" >&2; exit 2; }
[ ${#names[@]} -gt 0 ] || names=(zarble settings sheet greetz room sim replay netpacket)

# Longest input of each target: past it the target cuts or ignores bytes.
max_len() {
  case $1 in
    zarble) echo 4096 ;;
    settings) echo 470 ;;
    sheet) echo 300 ;;
    greetz) echo 1024 ;;
    room) echo 3600 ;;
    sim) echo 260 ;;
    replay) echo 4096 ;;
    netpacket) echo 200 ;;
    *) echo 4096 ;;
  esac
}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; the replays in the test suite still run" >&2
  exit 0
fi
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVINTREL_FUZZ=ON -DVINTREL_TESTS=OFF \
  -DVINTREL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for n in "${names[@]}"; do targets+=("fuzz-$n"); done
cmake --build build-fuzz --target "${targets[@]}" -j"$(nproc)" >/dev/null
[ "$build_only" -eq 0 ] || exit 0

cd build-fuzz
# Runs one target; prints its line of figures, or the end of its log and
# fails on a finding.
run_target() {
  local n=$1 log="fuzz-$1.log" execs rate
  mkdir -p "corpus-$n"
  local inputs=("../fuzz/corpus/$n")
  [ -d "../fuzz/regressions/$n" ] && inputs+=("../fuzz/regressions/$n")
  [ "$n" = zarble ] && inputs+=(../data)
  if ! nice -n 19 "./fuzz-$n" -max_total_time="$seconds" -runs="$runs" -max_len="$(max_len "$n")" \
      -timeout=10 -print_final_stats=1 "corpus-$n" "${inputs[@]}" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz-$n: FINDING (see build-fuzz/$log)"
    return 1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "fuzz-$n: ${execs} executions, ${rate}/s, no finding"
}

# --jobs targets at a time; their lines are printed in the order of the names.
findings=0
for ((i = 0; i < ${#names[@]}; i += jobs)); do
  batch=("${names[@]:i:jobs}")
  pids=()
  for n in "${batch[@]}"; do
    run_target "$n" >"fuzz-$n.out" 2>&1 &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    wait "${pids[$k]}" || findings=$((findings + 1))
    cat "fuzz-${batch[$k]}.out"
  done
  [ "$findings" -eq 0 ] || exit 1
done
