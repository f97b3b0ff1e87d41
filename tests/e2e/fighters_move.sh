#!/usr/bin/env bash
# End to end under Xvfb: a match in the PIRATES middle room; both fighters
# walk toward each other with their default keys (player 1 holds D, player 2
# holds Left) and stay standing on the floor in their colours (yellow and
# red by default). Usage: fighters_move.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-fighters
probe=$build/image_probe
. "$(dirname "$0")/common.bash"
[ -x "$probe" ] || fail "image_probe not built"

walk_toward_each_other() {
  sleep 0.5
  press Return
  sleep 2.2                     # the start countdown
  import -window "$wid" "$out/before.png"
  xdotool keydown d keydown Left; sleep 0.5; xdotool keyup d keyup Left
  sleep 0.8                     # come to rest
  import -window "$wid" "$out/after.png"
  press Escape; sleep 0.3; press Escape
}
in_xvfb walk_toward_each_other

read -r y1n y1min y1max y1x y1foot < <("$probe" "$out/before.png" yellow)
read -r r1n r1min r1max r1x r1foot < <("$probe" "$out/before.png" red)
read -r y2n y2min y2max y2x y2foot < <("$probe" "$out/after.png" yellow)
read -r r2n r2min r2max r2x r2foot < <("$probe" "$out/after.png" red)
echo "player 1 (yellow): $y1n px at x=$y1x foot=$y1foot -> $y2n px at x=$y2x foot=$y2foot"
echo "player 2 (red):    $r1n px at x=$r1x foot=$r1foot -> $r2n px at x=$r2x foot=$r2foot"
for n in "$y1n" "$r1n" "$y2n" "$r2n"; do [ "$n" -ge 100 ] || fail "a fighter is missing from the picture"; done
[ "$y1x" -lt "$r1x" ] || fail "player 1 does not start left of player 2"
[ $((y2x - y1x)) -ge 12 ] || fail "player 1 did not walk right"
[ $((r1x - r2x)) -ge 12 ] || fail "player 2 did not walk left"
# Standing: the feet are on the same floor line before and after, for both.
for d in $((y2foot - y1foot)) $((r2foot - r1foot)) $((y1foot - r1foot)); do
  [ "${d#-}" -le 4 ] || fail "feet are not on the floor line (difference $d px)"
done
echo "ok"
