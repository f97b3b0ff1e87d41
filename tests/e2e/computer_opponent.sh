#!/usr/bin/env bash
# End to end under Xvfb: player 2 is the computer opponent at HARD (its
# setting, field 9 of the settings file, is 4), player 1 touches nothing
# after the menus, in SPIKE SNIPERS (--arena 2). The computer must take the
# lead, fight its way through the rooms and win the match by itself.
# Pictures on the way, each with the game paused (F10): the start countdown,
# the computer leading after its first kill, and the won match. Every step
# waits for a state in the game's trace; the match takes about a minute of
# play (50 s for the fastest computer win there).
# Usage: computer_opponent.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-computer
. "$(dirname "$0")/common.bash"
game_args="--arena 2"
xvfb_limit=110

# Fields 0..9 of the settings file, little-endian: windowed 960 x 640,
# music and sound off, the default colours and tune, player 1 at the keys
# (0) and player 2 the computer opponent at HARD (4).
save="$XDG_DATA_HOME/.brackmoor/vintrelplus"
mkdir -p "$save"
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
  $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))"; }
for v in 0 960 640 0 0 2 1 -1 0 4; do le32 "$v"; done > "$save/settings.zusk"

watch_the_computer_win() {
  menu_to_match || return 1
  wait_trace 'f["screen"] == "match" && f["cd"] > 0' || return 1
  snapshot countdown || return 1
  # Its first kill makes it the leader.
  wait_trace 'f["leader"] == 1' 30 || return 1
  snapshot computer_leads || return 1
  wait_trace 'f["winner"] != -1' 90 || return 1
  [ "$(trace_value 'f["winner"]')" = 1 ] || { echo "the winner is not the computer"; return 1; }
  snapshot computer_won || return 1
  # The match ends by itself and the menu comes back.
  wait_trace 'f["screen"] == "menu"' 20 || return 1
  press Escape
}

in_xvfb watch_the_computer_win
for picture in countdown computer_leads computer_won; do
  [ -s "$out/$picture.png" ] || fail "no $picture picture"
done
# The tick it won: the kills then (player 1, computer).
won=$(grep -m 1 'screen=match.* winner=1 end$' "$out/trace.log") || fail "no trace line with the computer's win"
kills=$(echo "$won" | awk "$TRACE_AWK; print f[\"kills\"] }")
echo "won at $(echo "$won" | awk "$TRACE_AWK; print f[\"t\"] }") ticks, kills $kills"
[ "${kills%%,*}" = 0 ] || fail "player 1 killed without pressing a key ($kills)"
[ "${kills##*,}" -ge 1 ] || fail "the computer won without a kill ($kills)"
echo "ok"
