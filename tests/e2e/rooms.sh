#!/usr/bin/env bash
# End to end under Xvfb: a room of every arena, in the arena viewer and in a
# match. For each of the five arenas: a picture of the middle room in the
# viewer, then a match there, paused (F10) a second after its start
# countdown (so the room's waterfalls, sky and crowd have made their
# particles), pictured, and left with Ctrl+Q. Then the viewer steps to the
# rooms with the chandeliers and the waterfalls for pictures of those. Every
# match step waits for a state in the game's trace. The pictures stay in the
# output folder for review (e2e-rooms/<arena>-viewer.png,
# e2e-rooms/<arena>-match.png, e2e-rooms/viewer-*.png).
# Usage: rooms.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$build/e2e-rooms
. "$(dirname "$0")/common.bash"
game_args=--viewer

# Distinct colours in a picture: a blank or frozen window has few.
colours_of() { convert "$1" -format %c histogram:info:- | wc -l; }

# Waits until the window shows a drawn arena, then takes the picture $1.
picture() {
  local i n=0
  for i in $(seq 50); do
    import -window "$wid" "$out/$1.png"
    n=$(colours_of "$out/$1.png")
    [ "$n" -ge 24 ] && break
    sleep 0.1
  done
  echo "$1: $n colours"
  [ "$n" -ge 24 ]
}

# A match in the arena on show: wait for play, let the room live for a
# second, pause, picture, leave.
match_picture() {
  press Return
  wait_trace 'f["screen"] == "match" && f["cd"] == 0' 10 || return 1
  local t0
  t0=$(trace_value 'f["t"]')
  wait_trace "f[\"t\"] >= $t0 + 60" 10 || return 1
  press F10
  wait_trace 'f["paused"] == 1' || return 1
  picture "$1-match" || return 1
  press F10
  wait_trace 'f["paused"] == 0' || return 1
  # Ctrl+Q leaves the match for the screen that started it.
  xdotool keydown ctrl; press q; xdotool keyup ctrl
  wait_trace 'f["screen"] == "viewer"' || return 1
}

every_arena() {
  local arena
  for arena in 0 1 2 3 4; do
    sleep 0.3
    picture "$arena-viewer" || return 1
    match_picture "$arena" || return 1
    press Up
  done
  # Back at arena 0 (PIRATES): its fourth room holds the chandeliers, the
  # fifth the waterfall wall. The viewer's slots run left to right.
  press Right; press Right; press Right
  sleep 0.3
  picture viewer-chandeliers || return 1
  press Right
  sleep 0.3
  picture viewer-waterfalls || return 1
  # SWORD CAVERNS (arena 1): the waterfalls of its third room, on the left
  # of the middle.
  press Up
  sleep 0.3
  press Left; press Left
  sleep 0.3
  picture viewer-cave-waterfalls || return 1
  press Escape
}

in_xvfb every_arena picture colours_of match_picture
for arena in 0 1 2 3 4; do
  for kind in viewer match; do
    [ -s "$out/$arena-$kind.png" ] || fail "no picture of arena $arena in the $kind"
  done
  # The match's picture differs from the viewer's (the fighters stand
  # elsewhere, particles fly, the room has moved on).
  diff=$(compare -metric AE "$out/$arena-viewer.png" "$out/$arena-match.png" null: 2>&1 || true)
  echo "arena $arena: $diff pixels differ between the viewer and the match"
done
for picture in viewer-chandeliers viewer-waterfalls viewer-cave-waterfalls; do
  [ -s "$out/$picture.png" ] || fail "no $picture picture"
done
echo "ok"
