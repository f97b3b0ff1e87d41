#!/usr/bin/env bash
# End to end under Xvfb with SDL's disk audio driver: in a PIRATES match
# player 1 runs and jumps, and the audio the game wrote is not silent; with
# sound and music switched off in the settings file the same steps write
# only silence. Usage: game_sound.sh <vintrelplus> <build dir>
set -u
game=$1
build=${2:-.}
out=$(cd "$build" && pwd)/e2e-sound   # absolute: it becomes XDG_DATA_HOME
. "$(dirname "$0")/common.bash"
command -v sox >/dev/null || { echo "skip: sox not installed"; exit 77; }
export SDL_AUDIODRIVER=disk

run_and_jump() {
  menu_to_match || return 1
  wait_trace 'f["cd"] == 0' || return 1   # the start countdown
  xdotool keydown d
  for _ in 1 2 3; do press v; sleep 0.6; done
  xdotool keyup d
  sleep 0.5                     # the last landing sounds out
  quit_from_match
}

# Largest sample of the raw 16-bit stereo file the disk driver wrote, 0..1.
peak_of() {
  sox -t raw -r 22050 -e signed -b 16 -c 2 "$1" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'
}

export SDL_DISKAUDIOFILE="$out/sound_on.raw"
in_xvfb run_and_jump
[ -s "$SDL_DISKAUDIOFILE" ] || fail "no audio was written"
on=$(peak_of "$SDL_DISKAUDIOFILE")
echo "sound on: $(stat -c %s "$SDL_DISKAUDIOFILE") bytes, peak $on"
awk -v p="$on" 'BEGIN { exit !(p > 0.05) }' || fail "the match made no sound (peak $on)"

# Fields 0..4 of the settings file: windowed 960 x 640, music off, sound off.
save="$XDG_DATA_HOME/.brackmoor/vintrelplus"
mkdir -p "$save"
printf '\0\0\0\0\xc0\x03\0\0\x80\x02\0\0\0\0\0\0\0\0\0\0' > "$save/settings.zusk"
export SDL_DISKAUDIOFILE="$out/sound_off.raw"
in_xvfb run_and_jump
[ -s "$SDL_DISKAUDIOFILE" ] || fail "no audio was written with sound off"
off=$(peak_of "$SDL_DISKAUDIOFILE")
echo "sound off: $(stat -c %s "$SDL_DISKAUDIOFILE") bytes, peak $off"
awk -v p="$off" 'BEGIN { exit !(p == 0) }' || fail "sound switched off still plays (peak $off)"
echo "ok"
