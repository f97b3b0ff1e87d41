#!/usr/bin/env bash
# End to end under Xvfb: a splash in water. The runner records a generated
# PIRATES match (seed 6) in which fighter 1 runs into the water near
# player 2 after about 1,650 ticks; the real game replays it through the menus
# (VINTREL_REPLAY), and the picture is taken with the game paused (F10) as
# soon as the trace shows fighter 1 dead low in the water, the splash in
# the air. Waits for states in the trace, never for fixed times.
# Usage: splash.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-splash
. "$(dirname "$0")/common.bash"
sim=$build/vintrelplus-sim
[ -x "$sim" ] || { echo "skip: $sim is not built"; exit 77; }
"$sim" --arena 0 --ticks 2000 --seed 6 --save-replay "$out/splash.vrp" >"$out/sim.txt" ||
  fail "the runner could not record the match"
export VINTREL_REPLAY="$out/splash.vrp"

# The water's surface in PIRATES lies below y = 150 (map pixels, y down).
splash() {
  menu_to_match || return 1
  wait_trace 'f["screen"] == "match" && p0[3] > 0 && p0[2] > 150' 40 ||
    { echo "fighter 1 did not fall into the water"; return 1; }
  snapshot splash || return 1
  quit_from_match
}

in_xvfb splash
[ -s "$out/splash.png" ] || fail "no splash picture"
echo "ok"
