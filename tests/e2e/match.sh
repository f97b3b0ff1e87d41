#!/usr/bin/env bash
# End to end under Xvfb, played with player 1's default keys against an idle
# player 2 in PIRATES: pictures of the start countdown ("3"), of the leader's
# "GO" arrow after player 1's first kill, and of player 2 drawn as an arrow
# at the screen's edge once player 1 has walked (and jumped) away from it. Each step waits
# for a state in the game's trace; pictures are taken with the game paused
# (F10) and kept in the output folder.
# Usage: match.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-match
. "$(dirname "$0")/common.bash"

play() {
  menu_to_match || return 1
  # The "3" shows for the first 30 ticks of the countdown.
  wait_trace 'f["screen"] == "match" && f["cd"] > 0 && f["cd"] <= 80 && f["cd"] > 64' || return 1
  snapshot countdown || return 1
  wait_trace 'f["cd"] == 0 && p0[7] == 1' || return 1
  # Walk up to player 2 and stab it with the arm lowered (its level guard
  # catches a level point); each stab lunges a little closer.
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
    xdotool keyup b
    wait_trace 'p1[3] > 0 || p0[8] != "stab"' 5
    wait_trace 'p1[3] > 0' 1 && break
  done
  xdotool keyup s
  wait_trace 'p1[3] > 0 && f["leader"] == 0' 1 || { echo "player 2 did not die"; return 1; }
  # Player 2 comes back ahead of the leader, who now has its arrow.
  wait_trace 'p1[3] == 0 && p1[7] == 1 && f["leader"] == 0' 10 || return 1
  snapshot go_arrow || return 1
  # Walk away, jumping onto whatever ledge stops the walk, until the game
  # draws player 2 as an arrow at the right edge of the view.
  local step
  xdotool keydown a
  for step in $(seq 12); do
    wait_trace 'f["edge"] == "0,1"' 1 >/dev/null && break
    press v
  done
  xdotool keyup a
  wait_trace 'f["edge"] == "0,1"' 1 || { echo "player 2 is not marked at the edge"; return 1; }
  snapshot edge_arrow || return 1
  quit_from_match
}

in_xvfb play
for picture in countdown go_arrow edge_arrow; do
  [ -s "$out/$picture.png" ] || fail "no $picture picture"
done
echo "ok"
