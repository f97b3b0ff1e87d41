#!/usr/bin/env bash
# End to end under Xvfb: online play between two real game processes in one
# virtual display, over 127.0.0.1 only. Each game has its own save folder
# and trace; every step waits for a state in a trace, never for a time.
#
# 1. A whole match: `--host 0` (the system picks a free port, read from the
#    host's trace) with the computer at HARD on fighter 1, and `--join
#    127.0.0.1:PORT` with the computer at HARD on fighter 2. Both reach the
#    end with the same winner and ticks, those of the same match played
#    headless (vintrelplus-sim with the host's arena and seed); both keep a
#    replay, the two files are equal and verify; the guest remembers the
#    address. Both are then closed as a window is (SIGTERM) and end with 0.
# 2. Leaving: the guest opens the pause page (the match goes on behind it)
#    and QUITs to its main menu; the host is told "your opponent left",
#    shows it, and OK leads it to its main menu. Both keep the same replay,
#    which verifies.
# Usage: online.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-online
. "$(dirname "$0")/common.bash"
sim=$build/vintrelplus-sim
[ -x "$sim" ] || { echo "skip: $sim is not built"; exit 77; }

# A HARD against HARD match that ends in about 36 s (2163 ticks, the
# countdowns included): vintrelplus-sim --arena 1 --seed 27 --cpu0 hard
# --cpu1 hard --until-end --ticks 36000.
ARENA=1
SEED=27

hpid=""
gpid=""
cleanup() {
  for p in $hpid $gpid; do kill -9 "$p" 2>/dev/null; done
  xvfb_stop
}
trap cleanup EXIT

# A game in the background with its own save folder and trace: $1 the
# side's name (host or guest), then its options. Sets $started.
start_side() {
  local side=$1
  shift
  mkdir -p "$out/$side"
  XDG_DATA_HOME="$out/$side" VINTREL_TRACE="$out/$side.trace" "$game" --window "$@" >"$out/$side.log" 2>&1 &
  started=$!
}

# wait_side SIDE CONDITION [SECONDS]: wait_trace on that side's trace.
wait_side() {
  local side=$1
  shift
  VINTREL_TRACE="$out/$side.trace" wait_trace "$@" || { echo "($side)"; return 1; }
}

side_value() { VINTREL_TRACE="$out/$1.trace" trace_value "$2"; }

# The window of a game process (bounded).
window_of() { timeout 20 xdotool search --sync --all --pid "$1" --name '^vintrelplus$' | head -1; }

# Closes a game as its window's close button would (SDL turns SIGTERM into
# a quit): it must end by itself with status 0.
close_side() {
  local pid=$1 i status
  kill -TERM "$pid"
  for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "the game $pid did not end"; return 1; fi
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status"; return 1; }
}

replay_of() { echo "$out/$1/.brackmoor/vintrelplus/replays/$(side_value "$1" 'f["replay"]')"; }

verify() {
  "$sim" --replay "$1" >"$1.txt" 2>&1 && grep -qx 'verified: yes' "$1.txt" ||
    { cat "$1.txt"; echo "$1 does not verify"; return 1; }
}

# Both sides up and playing: the host on a free port, the guest joined.
# $1 a name for the run (save folders), then the host's options; the guest
# plays fighter 2 with the computer at HARD.
start_pair() {
  local name=$1 port
  shift
  start_side "$name-host" --host 0 "$@"
  hpid=$started
  wait_side "$name-host" 'f["screen"] == "online_host" && f["phase"] == "waiting" && f["port"] > 0' 30 || return 1
  port=$(side_value "$name-host" 'f["port"]')
  start_side "$name-guest" --join "127.0.0.1:$port" --cpu1 hard
  gpid=$started
  wait_side "$name-host" 'f["screen"] == "online" && f["phase"] == "playing" && f["side"] == 0' 30 || return 1
  wait_side "$name-guest" 'f["screen"] == "online" && f["phase"] == "playing" && f["side"] == 1' 30 || return 1
  grep -qx "127.0.0.1:$port" "$out/$name-guest/.brackmoor/vintrelplus/join-addresses.txt" ||
    { echo "the guest did not remember 127.0.0.1:$port"; return 1; }
}

whole_match() {
  start_pair match --arena "$ARENA" --seed "$SEED" --cpu0 hard || return 1
  local side
  for side in match-host match-guest; do
    wait_side "$side" 'f["screen"] == "online_end"' 120 || return 1
    wait_side "$side" 'f["phase"] == "over" && f["finished"] == 1 && f["replay"] != "-"' || return 1
  done
  local hw gw ht gt sw st
  hw=$(side_value match-host 'f["winner"]'); gw=$(side_value match-guest 'f["winner"]')
  ht=$(side_value match-host 'f["final"]'); gt=$(side_value match-guest 'f["final"]')
  "$sim" --arena "$ARENA" --seed "$SEED" --cpu0 hard --cpu1 hard --until-end --ticks 36000 >"$out/sim.txt"
  sw=$(awk '/^winner:/{print $2}' "$out/sim.txt"); st=$(awk '/^ticks:/{print $2}' "$out/sim.txt")
  [ "$hw" = "$gw" ] && [ "$ht" = "$gt" ] || { echo "host won $hw at $ht, guest says $gw at $gt"; return 1; }
  [ "$hw" = "$sw" ] && [ "$ht" = "$st" ] || { echo "online $hw at $ht, headless $sw at $st"; return 1; }
  local hr gr
  hr=$(replay_of match-host); gr=$(replay_of match-guest)
  cmp -s "$hr" "$gr" || { echo "the replays differ: $hr $gr"; return 1; }
  verify "$hr" || return 1
  close_side "$hpid" && close_side "$gpid" || return 1
  hpid=""; gpid=""
  echo "match: winner $hw after $ht ticks on both; equal replays verify"
}

leave_from_pause() {
  start_pair leave --arena 0 --seed 3 --cpu0 hard || return 1
  wait_side leave-guest 'f["tick"] > 120' || return 1
  local gwid t
  gwid=$(window_of "$gpid")
  [ -n "$gwid" ] || { echo "no guest window"; return 1; }
  xdotool windowfocus --sync "$gwid"
  press Escape
  wait_side leave-guest 'f["screen"] == "paused"' || return 1
  # The match goes on behind the pause page.
  t=$(side_value leave-guest 'f["t"]')
  wait_side leave-guest "f[\"screen\"] == \"paused\" && f[\"t\"] > $t + 60" || return 1
  wait_side leave-host 'f["screen"] == "online" && f["phase"] == "playing"' || return 1
  # Player 1's attack on QUIT (the cursors wait on it).
  wait_side leave-guest 'f["cur0"] ~ /,QUIT$/' || return 1
  press b
  wait_side leave-guest 'f["screen"] == "menu"' || return 1
  wait_side leave-host 'f["screen"] == "online_end" && f["phase"] == "failed" && f["msg"] == "your_opponent_left"' ||
    return 1
  local hwid
  hwid=$(window_of "$hpid")
  xdotool windowfocus --sync "$hwid"
  wait_side leave-host 'f["cur0"] ~ /,OK$/' || return 1
  press b
  wait_side leave-host 'f["screen"] == "menu"' || return 1
  local hr gr
  hr=$(ls "$out"/leave-host/.brackmoor/vintrelplus/replays/*.vrp); gr=$(ls "$out"/leave-guest/.brackmoor/vintrelplus/replays/*.vrp)
  verify "$hr" || return 1
  cmp -s "$hr" "$gr" || { echo "the replays of the match left differ: $hr $gr"; return 1; }
  close_side "$hpid" && close_side "$gpid" || return 1
  hpid=""; gpid=""
  echo "leave: the host was told its opponent left; both kept the same replay, which verifies"
}

xvfb_start
export DISPLAY=":$display"
whole_match || fail "a whole online match"
leave_from_pause || fail "leaving from the pause page"
echo "ok"
