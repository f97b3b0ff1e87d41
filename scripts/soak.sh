#!/usr/bin/env bash
# The soak: headless matches in every arena, with the random generator and
# with both fighters playing to win, seeds varied, run by the address and
# undefined-behaviour sanitizer build of vintrelplus-sim with --check (the
# match's invariants after every tick), until the tick budget is spent.
# Prints a table per arena and generator; exits non-zero on any broken
# invariant or sanitizer report.
#
#   scripts/soak.sh [TOTAL_TICKS] [TICKS_PER_MATCH]
#
# TOTAL_TICKS defaults to 10,000,000; a match stops at its end (--until-end)
# or after TICKS_PER_MATCH (default 200,000). SOAK_BUILD names the build
# folder (default build-asan; configured and built when needed, with the
# build type SOAK_BUILD_TYPE, default Debug: RelWithDebInfo runs about three
# times faster under the same sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."

total=${1:-10000000}
per_match=${2:-200000}
build=${SOAK_BUILD:-build-asan}
arenas=(0 1 2 3 4 5)  # 5 wraps to arena 0 through the stored-index rule
generators=(random advance)

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DVINTREL_WERROR=ON -DCMAKE_BUILD_TYPE="${SOAK_BUILD_TYPE:-Debug}" \
    -DVINTREL_SANITIZE=ON -DVINTREL_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target vintrelplus-sim -j"$(nproc)" >/dev/null
sim="$build/vintrelplus-sim"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export ASAN_OPTIONS="halt_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

declare -A runs ticks wins0 wins1 ended deaths kills broken
for a in "${arenas[@]}"; do
  for g in "${generators[@]}"; do
    k="$a/$g"
    runs[$k]=0; ticks[$k]=0; wins0[$k]=0; wins1[$k]=0; ended[$k]=0
    deaths[$k]=0; kills[$k]=0; broken[$k]=0
  done
done

spent=0
seed=1
failures=0
start=$(date +%s)
while [ "$spent" -lt "$total" ]; do
  for a in "${arenas[@]}"; do
    for g in "${generators[@]}"; do
      [ "$spent" -lt "$total" ] || break 2
      left=$((total - spent))
      n=$((left < per_match ? left : per_match))
      k="$a/$g"
      out="$logs/run.out"
      rc=0
      "$sim" --arena "$a" --ticks "$n" --seed "$seed" --commands "$g" --check --until-end \
        >"$out" 2>"$logs/run.err" || rc=$?
      played=$(sed -n 's/^ticks: //p' "$out")
      played=${played:-$n}
      spent=$((spent + played))
      runs[$k]=$((runs[$k] + 1))
      ticks[$k]=$((ticks[$k] + played))
      case $(sed -n 's/^winner: //p' "$out") in
        0) wins0[$k]=$((wins0[$k] + 1)); ended[$k]=$((ended[$k] + 1)) ;;
        1) wins1[$k]=$((wins1[$k] + 1)); ended[$k]=$((ended[$k] + 1)) ;;
      esac
      read -r d0 d1 < <(sed -n 's/^deaths: //p' "$out") || true
      read -r k0 k1 < <(sed -n 's/^kills: //p' "$out") || true
      deaths[$k]=$((deaths[$k] + ${d0:-0} + ${d1:-0}))
      kills[$k]=$((kills[$k] + ${k0:-0} + ${k1:-0}))
      b=$(sed -n 's/^invariants: \([0-9]*\) broken.*/\1/p' "$out")
      broken[$k]=$((broken[$k] + ${b:-0}))
      if [ "$rc" -ne 0 ] || grep -qE "runtime error|Sanitizer" "$logs/run.err"; then
        failures=$((failures + 1))
        echo "FAILED: $sim --arena $a --ticks $n --seed $seed --commands $g --check --until-end (exit $rc)"
        sed -n '/^first broken/,$p' "$out"
        head -30 "$logs/run.err"
      fi
      seed=$((seed + 1))
    done
  done
done
elapsed=$(($(date +%s) - start))

printf '%-6s %-8s %6s %10s %6s %6s %8s %8s %7s\n' arena commands runs ticks won-0 won-1 deaths kills broken
for a in "${arenas[@]}"; do
  for g in "${generators[@]}"; do
    k="$a/$g"
    [ "${runs[$k]}" -gt 0 ] || continue
    printf '%-6s %-8s %6d %10d %6d %6d %8d %8d %7d\n' "$a" "$g" "${runs[$k]}" "${ticks[$k]}" \
      "${wins0[$k]}" "${wins1[$k]}" "${deaths[$k]}" "${kills[$k]}" "${broken[$k]}"
  done
done
echo "soak: $spent ticks in ${elapsed} s, $((seed - 1)) matches, $failures failed"
[ "$failures" -eq 0 ]
