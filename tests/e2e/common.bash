# Shared set-up of the end-to-end scripts (sourced, not run): checks the
# tools, makes a fresh output folder and points the save folder into it.
# Expects $out to be set; exits 77 (skipped) when a tool is missing.
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skip: $tool not installed"; exit 77; }
done
rm -rf "$out"; mkdir -p "$out"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_DATA_HOME="$out/home"
export VINTREL_NO_MESSAGE_BOX=1  # errors go to game.log; no box waits for a click
fail() { echo "FAIL: $*"; exit 1; }

# --- Inside the virtual display ---------------------------------------------
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

# Starts the game in the background: sets $pid and $wid (its window).
start_game() {
  "$game" > "$out/game.log" 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name "^vintrelplus$" | head -1)
  [ -n "$wid" ] || { echo "no window"; kill "$pid"; return 1; }
}

# Waits up to 5 s for the game to end by itself; it must end with status 0.
wait_exit() {
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "the program did not end"; kill "$pid"; return 1; fi
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status"; cat "$out/game.log"; return 1; }
}

# Runs the game under a fresh Xvfb and calls the function named $1 (defined
# by the script) in between start_game and wait_exit; the steps must end the
# game. Exits the script on failure.
in_xvfb() {
  local steps=$1
  timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
    set -u
    $(declare -f press start_game wait_exit "$steps")
    game='$game'; out='$out'
    start_game && $steps && wait_exit
  " || exit 1
}
