#!/usr/bin/env bash
# End to end under Xvfb, played with player 1's default keys (D walks right,
# S lowers the arm, B attacks) against an idle player 2 in PIRATES:
#  1. walk up, lower the arm under the guard and stab: pictures of the stab,
#     of player 2 dead, and of player 2 standing again after its respawn;
#  2. run and hold attack through the wind-up: a picture of the thrown sword
#     in flight.
# Every step waits for a state in the game's trace; pictures are taken with
# the game paused (F10). They stay in the output folder as artefacts.
# Usage: combat.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-combat
. "$(dirname "$0")/common.bash"

stab_and_respawn() {
  menu_to_match || return 1
  wait_trace 'f["screen"] == "match" && f["cd"] == 0 && p0[7] == 1' || return 1
  # Walk up to the idle player 2; it stands with its blade level, so its
  # guard catches a level point: hold the arm low (S) and stab (B) until a
  # stab lands. Each stab lunges a little closer; one that starts too close
  # is a bind (a pommel blow that pushes player 2 away). Walking on would
  # run onto player 2's point.
  xdotool keydown d
  wait_trace 'p1[1] - p0[1] < 40' 10 || { xdotool keyup d; return 1; }
  xdotool keyup d
  xdotool keydown s
  wait_trace 'p0[9] > 30' 5 || { xdotool keyup s; return 1; }
  local try
  for try in $(seq 10); do
    wait_trace 'p0[8] == "stance" && p1[3] == 0' 5 || break
    xdotool keydown b
    wait_trace 'p0[8] == "stab"' 5 || { xdotool keyup b keyup s; return 1; }
    [ "$try" -gt 1 ] || snapshot stab || return 1
    xdotool keyup b
    wait_trace 'p1[3] > 0 || p0[8] != "stab"' 5
    wait_trace 'p1[3] > 0' 1 && break
  done
  xdotool keyup s
  wait_trace 'p1[3] > 0' 1 || { echo "player 2 did not die"; return 1; }
  snapshot dead || return 1
  wait_trace 'p1[3] == 0 && p1[7] == 1' 10 || { echo "player 2 did not come back"; return 1; }
  snapshot respawned || return 1
  echo "kills: $(trace_value 'f["kills"]')"
  wait_trace 'f["kills"] == "1,0"' 1 || return 1
  quit_from_match
}

throw_sword() {
  menu_to_match || return 1
  wait_trace 'f["screen"] == "match" && f["cd"] == 0 && p0[7] == 1' || return 1
  xdotool keydown d
  wait_trace 'p0[8] == "run"' 5 || { xdotool keyup d; return 1; }
  xdotool keydown b
  wait_trace 'f["swords"] >= 1 && p0[6] == 1' 5 || { xdotool keyup b keyup d; return 1; }
  xdotool keyup b keyup d
  snapshot thrown || return 1
  quit_from_match
}

in_xvfb stab_and_respawn
in_xvfb throw_sword
for picture in stab dead respawned thrown; do
  [ -s "$out/$picture.png" ] || fail "no $picture picture"
done
echo "ok"
