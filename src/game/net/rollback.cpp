#include "game/net/rollback.h"

#include <algorithm>
#include <memory>

#include "game/match/game.h"
#include "game/match/match_hash.h"
#include "game/match/snapshot.h"

namespace {

constexpr uint32_t NONE = 0xFFFFFFFFu;
constexpr uint32_t RING_MASK = ROLLBACK_INPUT_RING - 1;

// What became of a tick when it was played last.
struct Played {
  uint8_t remote;   // the remote byte it was played with (known or predicted)
  bool ended;       // the match was over after it
  uint64_t hash;    // the state's hash after it (check ticks)
};

struct Rollback {
  int local_side = 0;
  int delay = 0;
  int check_every = 0;
  rollback_tick_fn on_tick = nullptr;
  void* user = nullptr;
  uint32_t current = 0;        // the next tick to play
  uint32_t next_local = 0;     // local commands are known before this tick
  uint32_t remote_known = 0;   // remote commands are known before this tick
  uint32_t final_taken = 0;    // final ticks before this one were handed out
  uint32_t first_wrong = NONE; // earliest tick played with a wrong prediction
  uint32_t limit = 0;          // no tick from this one on is played (0: none)
  std::array<uint8_t, ROLLBACK_INPUT_RING> local{};
  std::array<uint8_t, ROLLBACK_INPUT_RING> remote{};
  std::array<Played, ROLLBACK_INPUT_RING> played{};
  RollbackStats stats;
};
Rollback rb;

// The states before each of the last ticks: snapshots[t % ROLLBACK_SNAPSHOTS]
// holds the match before tick t. Large, so kept apart from the record.
std::array<MatchSnapshot, ROLLBACK_SNAPSHOTS>& snapshots() {
  static auto* ring = new std::array<MatchSnapshot, ROLLBACK_SNAPSHOTS>();
  return *ring;
}

uint8_t remote_for(uint32_t t) {
  if (t < rb.remote_known) return rb.remote[t & RING_MASK];
  // Predicted: the last known byte held on.
  return rb.remote_known > 0 ? rb.remote[(rb.remote_known - 1) & RING_MASK] : 0;
}

bool is_check(uint32_t t) {
  return rb.check_every > 0 && t % static_cast<uint32_t>(rb.check_every) == static_cast<uint32_t>(rb.check_every - 1);
}

// Every tick before this one is final (and played with what is known).
uint32_t frontier() {
  uint32_t f = std::min(rb.current, rb.remote_known);
  if (rb.first_wrong != NONE) f = std::min(f, rb.first_wrong);
  return f;
}

void play(uint32_t t, bool again) {
  const uint8_t mine = rb.local[t & RING_MASK];
  const uint8_t theirs = remote_for(t);
  if (rb.local_side == 0) {
    game_set_commands(mine, theirs);
  } else {
    game_set_commands(theirs, mine);
  }
  game_update(1);
  Played& p = rb.played[t & RING_MASK];
  p.remote = theirs;
  p.ended = game_match_ended() != 0;
  p.hash = is_check(t) ? game_state_hash() : 0;
  if (rb.on_tick) rb.on_tick(t, again, rb.user);
}

}  // namespace

void rollback_start(int local_side, int delay, int check_every, rollback_tick_fn on_tick, void* user) {
  rb = Rollback{};
  rb.local_side = local_side & 1;
  rb.delay = std::clamp(delay, 0, INPUT_DELAY_MAX);
  rb.check_every = std::max(0, check_every);
  rb.on_tick = on_tick;
  rb.user = user;
  // The ticks before the first local byte arrives play nothing.
  rb.next_local = static_cast<uint32_t>(rb.delay);
  snapshots();
}

bool rollback_add_local(uint8_t cmds) {
  // One byte a tick played: while the match waits for the remote, the keys
  // are not read ahead (the delay stays the delay).
  if (rb.next_local > rb.current + static_cast<uint32_t>(rb.delay)) return false;
  rb.local[rb.next_local & RING_MASK] = cmds;
  rb.next_local++;
  return true;
}

int rollback_add_remote(uint32_t first, const uint8_t* cmds, int count) {
  if (count <= 0 || first > rb.remote_known) return 0;
  int added = 0;
  for (int i = 0; i < count; i++) {
    const uint32_t t = first + static_cast<uint32_t>(i);
    if (t < rb.remote_known) continue;
    // Never further ahead than the ring can hold beside what is unplayed.
    if (t >= rb.current + ROLLBACK_INPUT_RING / 2) break;
    rb.remote[t & RING_MASK] = cmds[i];
    rb.remote_known = t + 1;
    added++;
    if (t < rb.current && rb.played[t & RING_MASK].remote != cmds[i]) {
      rb.stats.predicted_wrong++;
      if (rb.first_wrong == NONE || t < rb.first_wrong) rb.first_wrong = t;
    }
  }
  return added;
}

int rollback_advance() {
  int played = 0;
  if (rb.first_wrong != NONE) {
    const uint32_t from = rb.first_wrong;
    rb.first_wrong = NONE;
    if (from < rb.current) {
      match_snapshot_restore(snapshots()[from % ROLLBACK_SNAPSHOTS]);
      const int again = static_cast<int>(rb.current - from);
      for (uint32_t t = from; t < rb.current; t++) {
        match_snapshot_save(snapshots()[t % ROLLBACK_SNAPSHOTS]);
        play(t, true);
      }
      rb.stats.rollbacks++;
      rb.stats.ticks_again += static_cast<uint32_t>(again);
      rb.stats.last_rollback = again;
      rb.stats.max_rollback = std::max(rb.stats.max_rollback, again);
      played += again;
    }
  }
  const bool limited = rb.limit != 0 && rb.current >= rb.limit;
  if (limited) return played;
  if (rb.current < rb.next_local && rollback_headroom() > 0) {
    match_snapshot_save(snapshots()[rb.current % ROLLBACK_SNAPSHOTS]);
    play(rb.current, false);
    rb.current++;
    played++;
  } else {
    rb.stats.stalls++;
  }
  return played;
}

int rollback_take_final(FinalTick* out, int max) {
  const uint32_t until = frontier();
  int n = 0;
  while (rb.final_taken < until && n < max) {
    const uint32_t t = rb.final_taken++;
    const Played& p = rb.played[t & RING_MASK];
    FinalTick& f = out[n++];
    f.tick = t;
    const uint8_t mine = rb.local[t & RING_MASK];
    f.cmds[rb.local_side] = mine;
    f.cmds[1 - rb.local_side] = rb.remote[t & RING_MASK];
    f.check = is_check(t);
    f.hash = p.hash;
    f.ended = p.ended;
  }
  return n;
}

uint32_t rollback_tick() { return rb.current; }
uint32_t rollback_next_local() { return rb.next_local; }
uint32_t rollback_remote_known() { return rb.remote_known; }
uint32_t rollback_final() { return frontier(); }
uint8_t rollback_local_command(uint32_t t) { return rb.local[t & RING_MASK]; }
uint8_t rollback_remote_command(uint32_t t) { return remote_for(t); }
int rollback_local_side() { return rb.local_side; }
int rollback_delay() { return rb.delay; }
const RollbackStats& rollback_stats() { return rb.stats; }

void rollback_set_limit(uint32_t ticks) { rb.limit = ticks; }

void rollback_rewind_to_final() {
  const uint32_t f = rollback_final();
  if (f >= rb.current) return;
  match_snapshot_restore(snapshots()[f % ROLLBACK_SNAPSHOTS]);
  rb.current = f;
  rb.first_wrong = NONE;
}

bool rollback_rewind_to(uint32_t ticks) {
  if (ticks > rollback_final()) return false;
  if (ticks == rb.current) return true;
  if (rb.current - ticks >= ROLLBACK_SNAPSHOTS) return false;
  match_snapshot_restore(snapshots()[ticks % ROLLBACK_SNAPSHOTS]);
  rb.current = ticks;
  rb.first_wrong = NONE;
  rb.final_taken = std::min(rb.final_taken, ticks);
  return true;
}

int rollback_headroom() {
  const int ahead = static_cast<int>(rb.current) - static_cast<int>(rb.remote_known);
  return ROLLBACK_MAX - ahead;
}
