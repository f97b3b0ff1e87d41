#!/usr/bin/env bash
# End to end under Xvfb: a match in the PIRATES middle room; both fighters
# walk toward each other with their default keys (player 1 holds D, player 2
# holds Left) and end standing on the same floor, drawn in their colours
# (yellow and red by default). Positions come from the game's trace, so the
# checks wait for states, never for a fixed time.
# Usage: fighters_move.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-fighters
probe=$build/image_probe
. "$(dirname "$0")/common.bash"
[ -x "$probe" ] || fail "image_probe not built"

walk_toward_each_other() {
  menu_to_match || return 1
  wait_trace 'f["screen"] == "match" && f["cd"] == 0 && p0[7] == 1 && p1[7] == 1' || return 1
  local x0 x1
  x0=$(trace_value 'p0[1]'); x1=$(trace_value 'p1[1]')
  echo "start: player 1 at x=$x0, player 2 at x=$x1"
  awk -v a="$x0" -v b="$x1" 'BEGIN { exit !(a < b) }' || { echo "player 1 does not start left of player 2"; return 1; }
  xdotool keydown d keydown Left
  wait_trace "p0[1] >= $x0 + 12 && p1[1] <= $x1 - 12" 5 || { xdotool keyup d keyup Left; return 1; }
  xdotool keyup d keyup Left
  # Standing again: both on the floor, at the same height.
  wait_trace 'p0[7] == 1 && p1[7] == 1 && p0[2] == p1[2] && p0[3] == 0 && p1[3] == 0' 5 || return 1
  echo "walked: player 1 at x=$(trace_value 'p0[1]'), player 2 at x=$(trace_value 'p1[1]'), feet at y=$(trace_value 'p0[2]')"
  press F10
  wait_trace 'f["paused"] == 1' || return 1
  import -window "$wid" "$out/walked.png"
  press F10
  wait_trace 'f["paused"] == 0' || return 1
  quit_from_match
}
in_xvfb walk_toward_each_other

read -r yn _ < <("$probe" "$out/walked.png" yellow)
read -r rn _ < <("$probe" "$out/walked.png" red)
echo "pixels: player 1 (yellow) $yn, player 2 (red) $rn"
[ "$yn" -ge 100 ] && [ "$rn" -ge 100 ] || fail "a fighter is missing from the picture"
echo "ok"
