#!/usr/bin/env bash
# A long run of the real game under Xvfb, with its resident memory sampled:
# matches replayed one after another from a recorded play-to-win stream
# (fights, kills, particles and sound through SDL's dummy audio driver),
# player 1's attack pressed now and then to go from the main menu through
# the arena select into the next match.
# Every few seconds VmRSS is read from /proc; the run reports the first,
# last and largest figures and fails when the memory keeps growing (the
# last sample more than 4 MB over the one taken after the first 30 s).
# Not part of the default suite (it takes minutes).
#
# Usage: long_run.sh <vintrelplus> <build dir> [seconds]   (default 240)
set -u
game=$1
build=${2:-.}
seconds=${3:-240}
out=$build/e2e-long-run
. "$(dirname "$0")/common.bash"
sim=$build/vintrelplus-sim
[ -x "$sim" ] || { echo "skip: $sim is not built"; exit 77; }

"$sim" --arena 2 --ticks 20000 --seed 3 --commands advance --until-end \
  --save-replay "$out/match.vrp" >"$out/sim.txt" || fail "the runner could not record a match"
export VINTREL_REPLAY="$out/match.vrp"
: >"$out/rss.txt"

run() {
  local end=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "the game stopped"; return 1; }
    # Attack clicks the button under player 1's cursor: START, then LET'S
    # FIGHT; in a match it does nothing (the replay plays) until the won
    # match's banner, where it returns to the main menu.
    press b
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" >>"$out/rss.txt"
    sleep 5
  done
  # Out of whatever screen it is on: Ctrl+Q leaves a match for the main
  # menu (and quits from there), Escape steps back from the arena select
  # and quits from the main menu.
  xdotool keydown ctrl; press q; xdotool keyup ctrl; sleep 0.5
  local i
  for i in 1 2 3; do
    kill -0 "$pid" 2>/dev/null || break
    press Escape; sleep 0.5
  done
  return 0
}

timeout $((seconds + 60)) xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
  set -u
  $(declare -f press start_game wait_exit run)
  game='$game'; out='$out'; seconds='$seconds'
  start_game && run && wait_exit
" || fail "the long run did not finish cleanly (see $out/game.log)"

samples=$(wc -l <"$out/rss.txt")
[ "$samples" -ge 8 ] || fail "only $samples memory samples"
matches=$(grep -c 'screen=match paused=0 cd=89 ' "$VINTREL_TRACE" || true)
[ "$matches" -ge 1 ] || fail "no match was played"
ticks=$(grep -c 'screen=match ' "$VINTREL_TRACE" || true)
read -r first settled last max < <(awk 'NR == 1 { f = $1 } NR == 7 { s = $1 } { l = $1; if ($1 > m) m = $1 }
  END { print f, s, l, m }' "$out/rss.txt")
echo "long run: ${seconds} s, ${matches} matches, ${ticks} match ticks, ${samples} samples;" \
  "VmRSS first ${first} kB, after 30 s ${settled} kB, last ${last} kB, largest ${max} kB"
[ $((last - settled)) -le 4096 ] || fail "resident memory grew by $((last - settled)) kB after the first 30 s"
echo "PASS"
