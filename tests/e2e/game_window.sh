#!/usr/bin/env bash
# End to end under Xvfb: the program opens a 960x640 window titled
# "vintrelplus" showing an arena, F12 overlays the texture atlas, a held
# Escape ends it with status 0, and the settings file is written on the way
# out. Usage: game_window.sh <path to vintrelplus> <build dir>
set -u
game=$1
out=${2:-.}/e2e
. "$(dirname "$0")/common.bash"

timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  game=$1; out=$2
  press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
  "$game" > "$out/game.log" 2>&1 & pid=$!
  wid=$(timeout 20 xdotool search --sync --name "^vintrelplus$" | head -1)
  [ -n "$wid" ] || { echo "no window"; kill $pid; exit 1; }
  geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry | awk "{print \$2}")
  [ "$geometry" = "960x640" ] || { echo "window is $geometry, not 960x640"; kill $pid; exit 1; }
  sleep 1
  import -window "$wid" "$out/arena.png"
  press F12; sleep 0.3
  import -window "$wid" "$out/atlas.png"
  press Escape
  for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "Escape did not end the program"; kill $pid; exit 1; fi
  wait $pid; status=$?
  [ $status -eq 0 ] || { echo "exit status $status"; cat "$out/game.log"; exit 1; }
' _ "$game" "$out" || exit 1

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
