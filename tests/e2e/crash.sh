#!/usr/bin/env bash
# End to end under Xvfb with the faulty build (vintrelplus-faulty,
# VINTREL_TEST_FAULT=segv), played with player 1's default keys:
#  1. into a match through the menus; Ctrl+Shift+F12 writes through a null
#     pointer in the match's update: the error screen shows with its cursors
#     locked, then unlocked (picture);
#  2. attack on OK: the main menu; into a match again, which counts down and
#     lets player 1 walk: the game plays on;
#  3. Ctrl+Shift+F11 makes the fault and again one in every tick of the
#     error screen: the second in a row rebuilds the match, the third ends
#     the program with status 1, which says why on stderr.
# Every step waits for a screen or state in the game's trace.
# Usage: crash.sh <vintrelplus-faulty> <build dir>
#
# In an AddressSanitizer build the game catches the faults as in any other
# build: its handlers replace the sanitizer's. handle_segv=0 and
# handle_abort=0 keep the sanitizer from installing its own in the first
# place, so what it would print never mixes into the game's log.
set -u
game=$1
build=${2:-.}
out=$build/e2e-crash
. "$(dirname "$0")/common.bash"
[ -x "$game" ] || { echo "skip: no faulty build at $game"; exit 77; }
export VINTREL_TEST_FAULT=segv
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_abort=0

# Ctrl+Shift and the given function key, as a player's fingers would.
fault_keys() {
  xdotool keydown ctrl keydown shift
  press "$1"
  xdotool keyup shift keyup ctrl
}

# Waits until $1 more ticks have been traced.
wait_ticks() {
  local t0
  t0=$(trace_value 'f["t"]')
  wait_trace "f[\"t\"] >= $t0 + $1"
}

# Waits up to 10 s for the game to end by itself with status $1.
wait_status() {
  local _ status
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "the program did not end"; kill "$pid"; return 1; fi
  wait "$pid"
  status=$?
  [ "$status" -eq "$1" ] || { echo "exit status $status, not $1"; cat "$out/game.log"; return 1; }
}

fault_and_recover() {
  menu_to_match || return 1
  wait_trace 'f["screen"] == "match" && f["cd"] == 0' || return 1
  fault_keys F12
  wait_trace 'f["screen"] == "error" && f["cur0"] == "off" && f["cur1"] == "off"' 5 \
    || { echo "no error screen with locked cursors"; cat "$out/game.log"; return 1; }
  # The lock lasts 180 ticks; then both cursors wait on OK.
  wait_trace 'f["screen"] == "error" && f["cur0"] ~ /OK/ && f["cur1"] ~ /OK/' 10 || return 1
  import -window "$wid" "$out/error_screen.png"
  press b
  wait_trace 'f["screen"] == "menu"' || return 1
  # The game plays on: a new match counts down and player 1 walks right.
  menu_to_match || return 1
  wait_trace 'f["screen"] == "match" && f["cd"] == 0 && p0[7] == 1' 10 || return 1
  local x0
  x0=$(trace_value 'p0[1]')
  xdotool keydown d
  wait_trace "f[\"screen\"] == \"match\" && p0[1] > $x0 + 20" 5 || { xdotool keyup d; return 1; }
  xdotool keyup d
  wait_ticks 10 || return 1
  # Faults in a row that go on after the match is rebuilt: the program gives up.
  fault_keys F11
  wait_status 1
}

timeout 90 xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
  set -u
  $(declare -f press start_game wait_trace trace_value menu_to_match fault_keys wait_ticks wait_status \
      fault_and_recover)
  game='$game'; out='$out'; game_args=''
  start_game && fault_and_recover
" || fail "the run did not go as planned"

log=$out/game.log
grep -q 'caught RISKY CODE (fault 1, 1 consecutive)' "$log" || fail "the first fault was not caught"
grep -q 'caught RISKY CODE (fault 3, 2 consecutive)' "$log" \
  || fail "the first fault in a row did not rebuild the match and go on"
grep -q 'crash recovery gave up: faults came in a row, before the error screen had run a tick, even after the match was rebuilt' "$log" \
  || fail "no clear message for the fault storm"
grep -q 'RISKY CODE  (0) \[4x\]' "$log" || fail "the storm's report does not count four faults"
[ -s "$out/error_screen.png" ] || fail "no picture of the error screen"
# The picture holds the red report box: many pixels strongly red.
convert "$out/error_screen.png" -fx '(r > 0.5 && g < 0.35 && b < 0.35) ? 1 : 0' -format '%[fx:mean]' info: \
  > "$out/red_share.txt"
awk '{ exit !($1 > 0.2) }' "$out/red_share.txt" || fail "the error screen shows no red report box ($(cat "$out/red_share.txt"))"
echo "ok"
