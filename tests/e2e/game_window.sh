#!/usr/bin/env bash
# End to end under Xvfb: the program opens a 960x640 window titled
# "vintrelplus" showing an arena, F12 overlays the texture atlas, a held
# Escape ends it with status 0, and the settings file is written on the way
# out. Usage: game_window.sh <path to vintrelplus> <build dir>
set -u
game=$1
out=${2:-.}/e2e
. "$(dirname "$0")/common.bash"

# Magenta (the atlas' unused space) as a fraction of a screenshot.
magenta_of() { convert "$1" -fx "(r>0.98&&g<0.02&&b>0.98)?1:0" -format "%[fx:mean]" info:; }

look_at_arena_and_atlas() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry | awk '{print $2}')
  [ "$geometry" = "960x640" ] || { echo "window is $geometry, not 960x640"; kill "$pid"; return 1; }
  # The arena is drawn from the first frame on; wait until it shows.
  local colours=0 i
  for i in $(seq 100); do
    import -window "$wid" "$out/arena.png"
    colours=$(convert "$out/arena.png" -format %c histogram:info:- | wc -l)
    [ "$colours" -ge 16 ] && break
    sleep 0.1
  done
  echo "arena screenshot: $colours colours"
  [ "$colours" -ge 16 ] || { echo "the arena screen shows only $colours colours"; kill "$pid"; return 1; }
  press F12
  # The atlas view: its unused space is magenta.
  local magenta=0
  for i in $(seq 100); do
    import -window "$wid" "$out/atlas.png"
    magenta=$(magenta_of "$out/atlas.png")
    awk -v f="$magenta" 'BEGIN { exit !(f > 0.05) }' && break
    sleep 0.1
  done
  echo "atlas view: magenta fraction $magenta"
  awk -v f="$magenta" 'BEGIN { exit !(f > 0.05) }' || { echo "F12 shows no atlas"; kill "$pid"; return 1; }
  press Escape
}
in_xvfb look_at_arena_and_atlas magenta_of

settings="$XDG_DATA_HOME/.brackmoor/vintrelplus/settings.zusk"
[ -f "$settings" ] || fail "no settings file written at exit"
size=$(stat -c %s "$settings")
[ "$size" -eq 452 ] || fail "settings file is $size bytes, not 452"
echo "ok"
