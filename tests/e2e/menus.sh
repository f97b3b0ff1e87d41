#!/usr/bin/env bash
# End to end under Xvfb, played only with player 1's keys as a player would:
#  1. the main menu (picture) -> START -> arena select -> the next arena
#     twice (picture of the description) -> LET'S FIGHT -> the match ->
#     Escape -> the pause menu (picture) -> QUIT -> the main menu;
#  2. the options -> PLAYR1 Input -> attack rebound from B to N (picture)
#     -> back, back (the options save the settings) -> quit;
#  3. the settings file holds N as player 1's attack;
#  4. a new start: N reaches the match and stabs there, B does nothing.
# Every step waits for a screen or state in the game's trace; pictures are
# taken with the game paused (F10) and stay in the output folder.
# Usage: menus.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-menus
. "$(dirname "$0")/common.bash"

# Presses key $1 until player 1's cursor is on the button whose trace
# field (index,value,text) matches the awk regex $2; at most 6 presses.
cursor_to() {
  local i
  for i in $(seq 6); do
    wait_trace "f[\"cur0\"] ~ /$2/" 1 2>/dev/null >/dev/null && return 0
    press "$1"
  done
  wait_trace "f[\"cur0\"] ~ /$2/" 2
}

# Waits until $1 more ticks have been traced.
wait_ticks() {
  local t0
  t0=$(trace_value 'f["t"]')
  wait_trace "f[\"t\"] >= $t0 + $1"
}

play_through_the_menus() {
  wait_trace 'f["screen"] == "menu" && f["cur0"] ~ /START/' || return 1
  snapshot main_menu || return 1
  press b
  wait_trace 'f["screen"] == "arena"' || return 1
  local arena
  arena=$(trace_value 'f["arena"]')
  cursor_to d '^[0-9]+,1,' || return 1          # the right arrow (step +1)
  press b
  wait_trace "f[\"arena\"] == ($arena + 1) % 5" || return 1
  press b
  wait_trace "f[\"arena\"] == ($arena + 2) % 5" || return 1
  snapshot arena_select || return 1
  cursor_to a "LET'S_FIGHT" || return 1
  press b
  wait_trace 'f["screen"] == "match" && f["cd"] == 0' || return 1
  press Escape
  wait_trace 'f["screen"] == "paused" && f["cur0"] ~ /QUIT/' || return 1
  snapshot pause_menu || return 1
  press b
  wait_trace 'f["screen"] == "menu"' || return 1
  # Up from START to the options icon in the top right corner.
  cursor_to w '^0,0,-$' || return 1
  press b
  wait_trace 'f["screen"] == "options"' || return 1
  cursor_to s 'PLAYR1_Input' || return 1
  press b
  wait_trace 'f["screen"] == "remap1"' || return 1
  # Page order: title, back arrow, then per row an icon and two bindings;
  # the attack row's first binding is button 15.
  cursor_to s '^(3|4|15),' || return 1
  cursor_to d '^15,0,' || return 1
  press b
  wait_trace 'f["capture"] == 1' || return 1
  wait_ticks 10 || return 1                       # a capture takes keys after 5 ticks
  press n
  wait_trace 'f["capture"] == 0' || return 1
  wait_ticks 20 || return 1                       # the cursor comes back after 15
  snapshot remap || return 1
  press Escape
  wait_trace 'f["screen"] == "options"' || return 1
  press Escape
  wait_trace 'f["screen"] == "menu"' || return 1
  press Escape
}

# With the new key: N clicks through the menus and stabs; B is nothing now.
attack_with_the_new_key() {
  wait_trace 'f["screen"] == "menu" && f["cur0"] ~ /START/' || return 1
  press n
  wait_trace 'f["screen"] == "arena"' || return 1
  press n
  wait_trace 'f["screen"] == "match" && f["cd"] == 0 && p0[7] == 1' || return 1
  local t0
  t0=$(trace_value 'f["t"]')
  press b
  wait_ticks 30 || return 1
  if awk -v t0="$t0" '$NF == "end" { split($0, w, " "); for (i in w) { split(w[i], kv, "="); v[kv[1]] = kv[2] }
       split(v["p0"], p, ","); if (v["t"] >= t0 && p[8] != "stance") bad = 1 } END { exit !bad }' \
       "$VINTREL_TRACE"; then
    echo "B still does something"; return 1
  fi
  press n
  wait_trace 'p0[8] == "stab"' 5 || { echo "N does not attack"; return 1; }
  quit_from_match
}

in_xvfb play_through_the_menus cursor_to wait_ticks
settings="$XDG_DATA_HOME/.brackmoor/vintrelplus/settings.zusk"
[ -f "$settings" ] || fail "no settings file was written"
# Player 1's attack, first binding: fields 29 (mode) and 30 (key) at 4 bytes each.
read -r mode key < <(od -An -t d4 -j 116 -N 8 "$settings")
echo "stored attack binding: mode $mode key $key"
[ "$mode" -eq 0 ] && [ "$key" -eq 60 ] || fail "the settings file does not hold N (60) as the attack key"
in_xvfb attack_with_the_new_key wait_ticks
for picture in main_menu arena_select pause_menu remap; do
  [ -s "$out/$picture.png" ] || fail "no $picture picture"
done
echo "ok"
