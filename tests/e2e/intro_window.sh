#!/usr/bin/env bash
# End to end: the program opens a 960x640 window titled "vintrelplus" under
# Xvfb, draws green triangles, and a held Escape ends it with status 0.
# Usage: intro_window.sh <path to vintrelplus> <build dir>
set -u
game=$1
out=${2:-.}/e2e
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skip: $tool not installed"; exit 77; }
done
mkdir -p "$out"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_DATA_HOME="$out/home"

timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  game=$1; out=$2
  "$game" > "$out/intro.log" 2>&1 & pid=$!
  wid=$(timeout 20 xdotool search --sync --name "^vintrelplus$" | head -1)
  [ -n "$wid" ] || { echo "no window"; kill $pid; exit 1; }
  geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry | awk "{print \$2}")
  [ "$geometry" = "960x640" ] || { echo "window is $geometry, not 960x640"; kill $pid; exit 1; }
  sleep 1
  import -window "$wid" "$out/intro.png"
  xdotool keydown Escape; sleep 0.15; xdotool keyup Escape
  for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "Escape did not end the program"; kill $pid; exit 1; fi
  wait $pid; status=$?
  [ $status -eq 0 ] || { echo "exit status $status"; cat "$out/intro.log"; exit 1; }
' _ "$game" "$out" || exit 1

# The picture: only shades of pure green, and at least two of them (the
# triangles against the pulsing background).
colours=$(convert "$out/intro.png" -format %c histogram:info:- | wc -l)
nongreen=$(convert "$out/intro.png" -fx "(r>0.02||b>0.02)?1:0" -format "%[fx:mean]" info:)
echo "colours=$colours non-green fraction=$nongreen"
[ "$colours" -ge 2 ] || { echo "the window shows a single colour"; exit 1; }
awk -v f="$nongreen" 'BEGIN { exit !(f < 0.001) }' || { echo "non-green pixels in the intro"; exit 1; }
echo "ok"
