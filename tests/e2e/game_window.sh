#!/usr/bin/env bash
# End to end under Xvfb: the program opens a 960x640 window titled
# "vintrelplus" showing an arena, F12 overlays the texture atlas, a held
# Escape ends it with status 0, and the settings file is written on the way
# out. Usage: game_window.sh <path to vintrelplus> <build dir>
set -u
game=$1
out=${2:-.}/e2e
. "$(dirname "$0")/common.bash"

look_at_arena_and_atlas() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry | awk '{print $2}')
  [ "$geometry" = "960x640" ] || { echo "window is $geometry, not 960x640"; kill "$pid"; return 1; }
  sleep 1
  import -window "$wid" "$out/arena.png"
  press F12; sleep 0.3
  import -window "$wid" "$out/atlas.png"
  press Escape
}
in_xvfb look_at_arena_and_atlas

colours=$(convert "$out/arena.png" -format %c histogram:info:- | wc -l)
echo "arena screenshot: $colours colours"
[ "$colours" -ge 16 ] || fail "the arena screen shows only $colours colours"
magenta=$(convert "$out/atlas.png" -fx "(r>0.98&&g<0.02&&b>0.98)?1:0" -format "%[fx:mean]" info:)
echo "atlas view: magenta fraction $magenta"
awk -v f="$magenta" 'BEGIN { exit !(f > 0.05) }' || fail "F12 shows no atlas (no unused magenta space)"
settings="$XDG_DATA_HOME/.brackmoor/vintrelplus/settings.zusk"
[ -f "$settings" ] || fail "no settings file written at exit"
size=$(stat -c %s "$settings")
[ "$size" -eq 452 ] || fail "settings file is $size bytes, not 452"
echo "ok"
