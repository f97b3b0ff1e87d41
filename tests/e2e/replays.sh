#!/usr/bin/env bash
# End to end under Xvfb: a computer-against-computer match in SPIKE
# SNIPERS, left with Ctrl+Q once it is well under way, is kept in the save
# folder's replays/; its replay is the first of the REPLAYS list; it is read
# (and verifies), plays, seeks 5 s on, pauses and seeks 5 s back; the runner verifies the
# saved file; and `vintrelplus --replay FILE` opens it directly. Every step
# waits for a state in the game's trace, never for a time.
# Usage: replays.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-replays
. "$(dirname "$0")/common.bash"
sim=$build/vintrelplus-sim
[ -x "$sim" ] || { echo "skip: $sim is not built"; exit 77; }
replays=$XDG_DATA_HOME/.brackmoor/vintrelplus/replays

watch() {
  local replays=$XDG_DATA_HOME/.brackmoor/vintrelplus/replays  # (run in the virtual display's shell)
  menu_to_match || return 1
  # Both sides are the computer's: the match plays itself.
  wait_trace 'f["screen"] == "match" && f["cd"] == 0 && f["t"] > 500' 40 || return 1
  xdotool keydown ctrl; press q; xdotool keyup ctrl
  wait_trace 'f["screen"] == "menu"' || return 1
  local name
  name=$(ls "$replays")
  [ "$(echo "$name" | wc -l)" -eq 1 ] || { echo "not one replay: $name"; return 1; }
  # Player 1's cursor up from START onto REPLAYS, and in.
  press w
  wait_trace 'f["cur0"] ~ /,REPLAYS$/' || return 1
  press b
  wait_trace "f[\"screen\"] == \"replays\" && f[\"count\"] == 1 && f[\"first\"] == \"$name\"" || return 1
  press b
  wait_trace "f[\"screen\"] == \"replay\" && f[\"file\"] == \"$name\" && f[\"state\"] == \"ready\"" 20 || return 1
  wait_trace 'f["verified"] == 1 && f["tick"] > 30 && f["paused"] == 0' 20 || return 1
  # 5 s on, then it plays on from there.
  local from
  from=$(trace_value 'f["tick"]')
  press Right
  wait_trace "f[\"tick\"] > $from + 330" || return 1
  press space
  wait_trace 'f["paused"] == 1' || return 1
  local at
  at=$(trace_value 'f["tick"]')
  press Left
  wait_trace "f[\"tick\"] == $((at - 300)) && f[\"paused\"] == 1" || { echo "no seek back from $at"; return 1; }
  press Escape
  wait_trace 'f["screen"] == "replays"' || return 1
  press Escape
  wait_trace 'f["screen"] == "menu"' || return 1
  press Escape
}

# Opened from the command line: read, verified and playing.
direct() {
  wait_trace 'f["screen"] == "replay" && f["state"] == "ready" && f["verified"] == 1 && f["tick"] > 30' 20 ||
    return 1
  press Escape
  wait_trace 'f["screen"] == "menu"' || return 1
  press Escape
}

game_args="--window --arena 2 --cpu0 hard --cpu1 hard"
in_xvfb watch
file=$(ls "$replays"/*.vrp)
"$sim" --replay "$file" >"$out/sim.txt" 2>&1 || { cat "$out/sim.txt"; fail "the runner does not verify $file"; }
grep -qx 'verified: yes' "$out/sim.txt" || fail "no verified line"
grep -qx 'winner: none' "$out/sim.txt" || fail "a match left unfinished has no winner"

game_args="--window --replay $file"
in_xvfb direct
echo "ok"
