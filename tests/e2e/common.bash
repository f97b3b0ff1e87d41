# Shared set-up of the end-to-end scripts (sourced, not run): checks the
# tools, makes a fresh output folder and points the save folder into it.
# Expects $out to be set; exits 77 (skipped) when a tool is missing.
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skip: $tool not installed"; exit 77; }
done
# Absolute, because it becomes XDG_DATA_HOME: a relative one is ignored and
# the game would save into the real home folder.
mkdir -p "$out" && out=$(cd "$out" && pwd)
rm -rf "$out"; mkdir -p "$out"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_DATA_HOME="$out/home"
export VINTREL_NO_MESSAGE_BOX=1  # errors go to game.log; no box waits for a click
export VINTREL_TRACE="$out/trace.log"  # the game's line per match tick
fail() { echo "FAIL: $*"; exit 1; }

# --- Inside the virtual display ---------------------------------------------
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

# The newest complete trace line as awk variables: f["t"], f["cd"], ... and
# the fighters' fields p0[1..10], p1[1..10] (x, y, dead, pose, health,
# unarmed, on the floor, action state, arm height, vx).
export TRACE_AWK='$NF == "end" { line = $0 } END { n = split(line, w, " "); for (i = 1; i <= n; i++) { split(w[i], kv, "="); f[kv[1]] = kv[2] } split(f["p0"], p0, ","); split(f["p1"], p1, ",")'

# Waits (up to $2 seconds, default 10) until the newest trace line meets an
# awk condition, e.g. wait_trace 'f["cd"] == 0'. Checks state, not time.
wait_trace() {
  local cond=$1 limit=${2:-10} i
  for i in $(seq $((limit * 20))); do
    if [ -f "$VINTREL_TRACE" ] && awk "$TRACE_AWK; exit !($cond) }" "$VINTREL_TRACE"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $cond"; grep ' end$' "$VINTREL_TRACE" | tail -n 1; return 1
}

# Prints an awk expression over the newest trace line, e.g. trace_value 'p0[1]'.
trace_value() { awk "$TRACE_AWK; print $1 }" "$VINTREL_TRACE"; }

# From the main menu into a match with player 1's default keys: attack on
# START, then on LET'S FIGHT (the cursors wait on each).
menu_to_match() {
  wait_trace 'f["screen"] == "menu"' || return 1
  press b
  wait_trace 'f["screen"] == "arena"' || return 1
  press b
  wait_trace 'f["screen"] == "match"'
}

# Pauses the game (F10), takes a picture of its window named $1 into the
# output folder, and resumes: pictures never depend on when they are taken.
snapshot() {
  press F10
  wait_trace 'f["paused"] == 1' || return 1
  import -window "$wid" "$out/$1.png"
  press F10
  wait_trace 'f["paused"] == 0'
}

# Leaves a match for the main menu (Ctrl+Q) and quits from there (Escape).
quit_from_match() {
  xdotool keydown ctrl; press q; xdotool keyup ctrl
  wait_trace 'f["screen"] == "menu"' || return 1
  press Escape
}

# Starts the game in the background (with the options in $game_args, if
# any): sets $pid and $wid (its window).
start_game() {
  # shellcheck disable=SC2086  # the options are words
  "$game" ${game_args:-} > "$out/game.log" 2>&1 &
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
# game. Further names are helper functions the steps use. Exits the script on
# failure. The server picks a free display itself and names it (-displayfd),
# so runs beside other X servers never race for a display number. The steps
# get $xvfb_limit seconds (default 60).
in_xvfb() {
  local steps=$1 status=0
  xvfb_start
  DISPLAY=":$display" timeout "${xvfb_limit:-60}" bash -c "
    set -u
    $(declare -f press start_game wait_exit wait_trace trace_value menu_to_match quit_from_match snapshot "$@")
    game='$game'; out='$out'; game_args='${game_args:-}'
    start_game && $steps && wait_exit
  " || status=1
  xvfb_stop
  [ "$status" -eq 0 ] || exit 1
}

# Starts a fresh Xvfb that picks a free display itself: sets $display (its
# number) and $xvfb_pid. Exits the script when it does not start.
xvfb_start() {
  local display_file i
  display=""
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for i in $(seq 100); do
    display=$(head -n 1 "$display_file")
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$display_file"
  if [ -z "$display" ]; then
    kill "$xvfb_pid" 2>/dev/null; cat "$out/xvfb.log"; fail "Xvfb did not start"
  fi
}

xvfb_stop() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}
