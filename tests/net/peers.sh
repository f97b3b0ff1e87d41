#!/usr/bin/env bash
# Online play between two headless runners over real ENet sockets on
# 127.0.0.1 (never any other address; one guest joins "localhost", which
# the hosts file answers), each pair on a port the host finds
# free and prints. Every run is bounded in time; pairs run side by side
# (they mostly wait on the network).
#
# - In every arena, with generated commands, the play-to-win generator and
#   the computer opponent, over lines from clean to bad (delay 80 ms, jitter
#   20 ms, loss 5 %, duplicates 2 %): both sides end in the same state, and
#   each saved replay verifies to it (vintrelplus-sim --replay); the two
#   replay files are equal.
# - A side perturbed on purpose is caught at the next checked tick on both.
# - A side that leaves: the other is told, and both keep the same replay.
# - A peer that vanishes is noticed within the time-out; a third machine is
#   refused ("the match is full"); another version is refused on both sides
#   with the reason; random datagrams sent to the host change nothing.
# Usage: peers.sh <vintrelplus-sim> <build dir> [case ...]
set -u
sim=$1
build=${2:-.}
out=$build/net-peers
rm -rf "$out"; mkdir -p "$out"
fail=0
say() { echo "$*"; }

# host_then_join NAME "HOST OPTIONS" "JOIN OPTIONS" [HOST NAME]: starts the
# host on a free port, then the guest (joining 127.0.0.1, or "localhost",
# which the hosts file answers); both in the background. Sets $hpid $jpid.
host_then_join() {
  local name=$1 hopts=$2 jopts=$3 jhost=${4:-127.0.0.1} port="" i
  # shellcheck disable=SC2086
  timeout 90 "$sim" --host 0 --bind 127.0.0.1 $hopts --save-replay "$out/$name.host.vrp" \
    >"$out/$name.host.txt" 2>"$out/$name.host.err" &
  hpid=$!
  for i in $(seq 200); do
    port=$(awk '/^port: /{print $2}' "$out/$name.host.txt" 2>/dev/null)
    [ -n "$port" ] && break
    kill -0 "$hpid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$port" ]; then echo "FAIL $name: the host printed no port"; cat "$out/$name.host.err"; fail=1; jpid=""; return 1; fi
  echo "$port" >"$out/$name.port"
  # shellcheck disable=SC2086
  timeout 90 "$sim" --join "$jhost:$port" $jopts --save-replay "$out/$name.guest.vrp" \
    >"$out/$name.guest.txt" 2>"$out/$name.guest.err" &
  jpid=$!
}

value() { awk -v k="$2:" '$1 == k {print $2}' "$1"; }

# Waits (bounded) until a runner's output shows its match under way.
wait_playing() {
  local file=$1 i
  for i in $(seq 200); do grep -q '^playing:' "$file" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}

# Ends a runner started under timeout: the runner itself, then timeout.
kill_runner() { pkill -9 -P "$1" 2>/dev/null; kill -9 "$1" 2>/dev/null; }

# A match both sides must finish alike.
check_pair() {
  local name=$1 hstatus=$2 jstatus=$3 h g
  h=$(value "$out/$name.host.txt" hash); g=$(value "$out/$name.guest.txt" hash)
  if [ "$hstatus" -ne 0 ] || [ "$jstatus" -ne 0 ]; then
    echo "FAIL $name: exit $hstatus / $jstatus: $(value "$out/$name.host.txt" message) / $(grep ^message: "$out/$name.guest.txt")"
    fail=1; return
  fi
  if [ -z "$h" ] || [ "$h" != "$g" ]; then echo "FAIL $name: hashes $h / $g"; fail=1; return; fi
  local side v
  for side in host guest; do
    v=$("$sim" --replay "$out/$name.$side.vrp" | awk '/^hash:/{h=$2} /^verified:/{v=$2} END{print h, v}')
    if [ "$v" != "$h yes" ]; then echo "FAIL $name: the $side's replay gives $v, not $h yes"; fail=1; return; fi
  done
  if ! cmp -s "$out/$name.host.vrp" "$out/$name.guest.vrp"; then echo "FAIL $name: the two replays differ"; fail=1; return; fi
  printf '%-28s ok  hash %s ticks %s rollbacks %s/%s max %s/%s stalls %s/%s bytes/s %s/%s\n' "$name" "$h" \
    "$(value "$out/$name.host.txt" ticks)" \
    "$(value "$out/$name.host.txt" rollbacks)" "$(value "$out/$name.guest.txt" rollbacks)" \
    "$(value "$out/$name.host.txt" max_rollback)" "$(value "$out/$name.guest.txt" max_rollback)" \
    "$(value "$out/$name.host.txt" stalls)" "$(value "$out/$name.guest.txt" stalls)" \
    "$(value "$out/$name.host.txt" bytes_per_second_sent)" "$(value "$out/$name.guest.txt" bytes_per_second_sent)"
}

# A pair in which one side leaves, as a player quits (check_left NAME
# LEAVER STAYER LEAVER_STATUS STAYER_STATUS): the other is told, both end
# the match at the same tick and keep the same replay, which verifies.
check_left() {
  local name=$1 leaver=$2 stayer=$3 lstatus=$4 sstatus=$5 h side v
  if [ "$lstatus" -ne 0 ] || [ "$sstatus" -eq 0 ] || ! grep -q '^message: your opponent left' "$out/$name.$stayer.txt"; then
    echo "FAIL $name: exit $lstatus / $sstatus, the $stayer says $(grep ^message: "$out/$name.$stayer.txt")"; fail=1; return
  fi
  h=$(value "$out/$name.$leaver.txt" hash)
  if [ "$h" != "$(value "$out/$name.$stayer.txt" hash)" ] ||
     [ "$(value "$out/$name.$leaver.txt" ticks)" != "$(value "$out/$name.$stayer.txt" ticks)" ]; then
    echo "FAIL $name: ended at $(value "$out/$name.$leaver.txt" ticks) $h / $(value "$out/$name.$stayer.txt" ticks) $(value "$out/$name.$stayer.txt" hash)"
    fail=1; return
  fi
  for side in host guest; do
    v=$("$sim" --replay "$out/$name.$side.vrp" | awk '/^hash:/{h=$2} /^verified:/{v=$2} END{print h, v}')
    if [ "$v" != "$h yes" ]; then echo "FAIL $name: the $side's replay gives $v, not $h yes"; fail=1; return; fi
  done
  if ! cmp -s "$out/$name.host.vrp" "$out/$name.guest.vrp"; then echo "FAIL $name: the two replays differ"; fail=1; return; fi
  printf '%-28s ok  both end at tick %s, equal replays\n' "$name" "$(value "$out/$name.$leaver.txt" ticks)"
}

MILD="delay=30,jitter=10,loss=1,dup=1,seed=3"
BAD="delay=80,jitter=20,loss=5,dup=2,seed=9"
TICKS=${PEER_TICKS:-600}
FPS=${PEER_FPS:-120}

# name | host options | guest options [| the name the guest joins [| the side
# that leaves: then both must end where it left, with equal replays]]
matches=(
  "arena0-clean|--arena 0 --seed 11 --ticks $TICKS --fps $FPS|--fps $FPS|localhost"
  "arena1-mild|--arena 1 --seed 12 --ticks $TICKS --fps $FPS --impair $MILD|--fps $FPS --impair $MILD"
  "arena2-bad|--arena 2 --seed 13 --ticks $TICKS --fps $FPS --impair $BAD|--fps $FPS --impair ${BAD/seed=9/seed=10}"
  "arena3-bad-advance|--arena 3 --seed 14 --ticks $TICKS --fps $FPS --commands advance --impair $BAD|--fps $FPS --commands advance --impair ${BAD/seed=9/seed=11}"
  "arena4-mild|--arena 4 --seed 15 --ticks $TICKS --fps $FPS --impair $MILD|--fps $FPS --delay 0 --impair $MILD"
  "arena0-computers-bad|--arena 0 --seed 16 --ticks $TICKS --fps $FPS --cpu0 hard --impair $BAD|--fps $FPS --cpu1 normal --impair $BAD"
  "arena4-computer-end|--arena 4 --seed 17 --ticks 30000 --until-end --fps 600 --cpu0 hard|--fps 600 --cpu1 easy"
  "left-host-mild|--arena 1 --seed 31 --ticks 6000 --fps 60 --leave-at 240 --impair $MILD|--fps 60 --impair ${MILD/seed=3/seed=4}||host"
  "left-guest-mild|--arena 2 --seed 32 --ticks 6000 --fps 60 --impair $MILD|--fps 60 --leave-at 251 --impair ${MILD/seed=3/seed=5}||guest"
  "left-host-bad|--arena 3 --seed 33 --ticks 6000 --fps 60 --leave-at 262 --impair $BAD|--fps 60 --impair ${BAD/seed=9/seed=6}||host"
  "left-guest-bad|--arena 4 --seed 34 --ticks 6000 --fps 60 --cpu0 hard --impair $BAD|--fps 60 --leave-at 273 --impair ${BAD/seed=9/seed=7}||guest"
)

declare -A hp jp
for m in "${matches[@]}"; do
  IFS='|' read -r name hopts jopts jhost _ <<<"$m"
  host_then_join "$name" "$hopts" "$jopts" "${jhost:-127.0.0.1}" || continue
  hp[$name]=$hpid; jp[$name]=$jpid
done
for m in "${matches[@]}"; do
  IFS='|' read -r name _ _ _ leaver <<<"$m"
  [ -n "${hp[$name]:-}" ] || continue
  wait "${hp[$name]}"; hs=$?
  wait "${jp[$name]}"; js=$?
  case $leaver in
    host) check_left "$name" host guest "$hs" "$js" ;;
    guest) check_left "$name" guest host "$js" "$hs" ;;
    *) check_pair "$name" "$hs" "$js" ;;
  esac
done

# --- Faults --------------------------------------------------------------------

# A perturbed host: both sides stop at the next checked tick, out of step.
host_then_join desync "--arena 2 --seed 21 --ticks 1200 --fps $FPS --desync-at 100" "--fps $FPS" && {
  wait "$hpid"; hs=$?; wait "$jpid"; js=$?
  for side in host guest; do
    grep -q '^message: the match went out of step' "$out/desync.$side.txt" ||
      { echo "FAIL desync: the $side says $(grep ^message: "$out/desync.$side.txt")"; fail=1; }
    # Ticks 0-based: 119 is the first checked tick after the nudge at 100.
    t=$(value "$out/desync.$side.txt" out_of_step_at)
    [ "$t" = 119 ] || { echo "FAIL desync: the $side caught it at checked tick $t, not 119"; fail=1; }
  done
  [ "$hs" -ne 0 ] && [ "$js" -ne 0 ] || { echo "FAIL desync: exit $hs / $js"; fail=1; }
  [ "$fail" -eq 0 ] && say "desync                       ok  caught by both"
}

# A guest that vanishes (killed): the host ends by itself within the time-out.
host_then_join vanish "--arena 0 --seed 22 --ticks 6000 --fps 60" "--fps 60" && {
  wait_playing "$out/vanish.guest.txt" || { echo "FAIL vanish: the guest never played"; fail=1; }
  kill_runner "$jpid"
  start=$SECONDS
  wait "$hpid"; hs=$?
  took=$((SECONDS - start))
  if [ "$hs" -eq 0 ] || [ "$took" -gt 8 ] || ! grep -q '^message: .*\(gone\|no word\)' "$out/vanish.host.txt"; then
    echo "FAIL vanish: exit $hs after $took s: $(grep ^message: "$out/vanish.host.txt")"; fail=1
  else
    say "vanish                       ok  noticed after $took s"
  fi
  wait "$jpid" 2>/dev/null
}

# A third machine is turned away; random datagrams at the host change nothing.
host_then_join full "--arena 1 --seed 23 --ticks 900 --fps $FPS" "--fps $FPS" && {
  port=$(cat "$out/full.port")
  wait_playing "$out/full.guest.txt" || { echo "FAIL full: the guest never played"; fail=1; }
  timeout 20 "$sim" --join "127.0.0.1:$port" >"$out/full.third.txt" 2>&1; ts=$?
  for i in $(seq 200); do
    head -c $(( (RANDOM % 300) + 1 )) /dev/urandom >"/dev/udp/127.0.0.1/$port" 2>/dev/null
  done
  wait "$hpid"; hs=$?; wait "$jpid"; js=$?
  if [ "$ts" -eq 0 ] || ! grep -q '^message: the match is full' "$out/full.third.txt"; then
    echo "FAIL full: the third says $(grep ^message: "$out/full.third.txt") (exit $ts)"; fail=1
  fi
  check_pair full "$hs" "$js"
}

# Another version: refused on both sides, each naming it.
host_then_join version "--arena 0 --seed 24 --ticks 300 --fps $FPS" "--fps $FPS --test-version 9.9.9" && {
  wait "$hpid"; hs=$?; wait "$jpid"; js=$?
  if [ "$hs" -eq 0 ] || [ "$js" -eq 0 ] || ! grep -q '^message: the other game is version 9.9.9' "$out/version.host.txt" ||
     ! grep -q '^message: the other game is version' "$out/version.guest.txt"; then
    echo "FAIL version: $(grep ^message: "$out/version.host.txt") / $(grep ^message: "$out/version.guest.txt")"; fail=1
  else
    say "version                      ok  refused on both"
  fi
}

[ "$fail" -eq 0 ] && echo "ok"
exit "$fail"
