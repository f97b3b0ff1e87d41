/*
 * Runs four groups of checks over the match record, the thing pool and the particle pool. Every
 * broken rule is counted, and a printf-formatted line for each is appended to the caller's buffer
 * through one Report. match_check_invariants clears the buffer, then checks the pool, the
 * fighters, the danger list and the world in that order, so report lines come out in that order.
 * Only the fighter check keeps state between calls: a per-fighter count of consecutive dead
 * checks, which match_invariants_reset clears for a new match.
 */
#include "game/match/invariants.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/world/mapgen.h"
#include "qor/gfx/particles.h"

namespace {

// dead_for counts checks, so it equals ticks only when the checker runs once after every match
// update.
struct InvariantWatch {
  int dead_for[2] = {0, 0};  // consecutive checks each fighter was dead while no one was winning
};
InvariantWatch watch;

// The lines written so far into the caller's report.
struct Report {
  char* out;
  int size;
  int used;    // characters written, < size
  int broken;  // invariants found broken
};

void broken(Report* r, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The break is counted even when nothing can be written (null buffer or full buffer), so the
// return value stays right when the report is cut short.
void broken(Report* r, const char* format, ...) {
  r->broken++;
  if (!r->out || r->used >= r->size - 1) return;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(r->out + r->used, static_cast<std::size_t>(r->size - r->used),
                               format, args);
  va_end(args);
  // vsnprintf returns the length it wanted to write, not what fitted. If that is too long, used is
  // pinned at size-1, where vsnprintf left the terminator, and later calls return early. Example:
  // size 10, used 4, n 12 gives used 9.
  if (n > 0) r->used = n < r->size - r->used ? r->used + n : r->size - 1;
}

bool finite(const Thing& t) {
  return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.vx) && std::isfinite(t.vy);
}

// A pointer range test against the pool's array, so a fighter or danger pointer aimed anywhere
// else is caught before its fields are read.
bool in_pool(const Thing* t) {
  const Thing* first = thing_pool.things.data();
  return t >= first && t < first + THING_POOL_SIZE;
}

void check_pool(Report* r) {
  // A slot number of 0 marks a free record throughout this file, so the record at index 0 must
  // stay empty and of kind none.
  if (thing_pool.things[0].slot != 0 || thing_pool.things[0].kind != ThingKind::none) {
    broken(r, "slot 0 of the thing pool is in use\n");
  }
  int in_use = 0;
  for (int s = 1; s < THING_POOL_SIZE; s++) {
    const Thing& t = thing_pool.things[static_cast<std::size_t>(s)];
    // Free records are neither counted nor checked; only records with a slot number are.
    if (t.slot == 0) continue;
    in_use++;
    if (t.slot != s || t.kind == ThingKind::none) {
      broken(r, "thing in slot %d names slot %d, kind %d\n", s, t.slot, static_cast<int>(t.kind));
    }
    if (!finite(t)) {
      broken(r, "thing in slot %d (kind %d) is at (%g, %g) moving (%g, %g)\n", s,
             static_cast<int>(t.kind), static_cast<double>(t.x), static_cast<double>(t.y),
             static_cast<double>(t.vx), static_cast<double>(t.vy));
    }
  }
  if (in_use != thing_pool.things_allocated) {
    broken(r, "thing pool counts %d slots in use, %d are\n", thing_pool.things_allocated, in_use);
  }
}

void check_fighters(Report* r) {
  // While the win condition holds, a dead fighter may stay dead, so its count restarts instead of
  // growing.
  const bool winning = game_is_win_condition() != 0;
  for (int i = 0; i < 2; i++) {
    const Thing* f = game.player[i];
    if (!f) {
      watch.dead_for[i] = 0;
      continue;
    }
    if (!in_pool(f) || f->slot == 0 || f->kind != ThingKind::fighter) {
      broken(r, "fighter %d is not a fighter of the thing pool\n", i);
      watch.dead_for[i] = 0;
      continue;
    }
    if (f->dead == 0 || winning) {
      watch.dead_for[i] = 0;
      continue;
    }
    // The line is reported on every check past INVARIANT_LONGEST_DEATH, not just once.
    if (++watch.dead_for[i] > INVARIANT_LONGEST_DEATH) {
      broken(r, "fighter %d has been dead for %d ticks\n", i, watch.dead_for[i]);
    }
  }
}

void check_danger_list(Report* r) {
  // An out-of-range count would index past the array, so the entries are not walked then.
  if (game.danger_count < 0 || game.danger_count > DANGER_LIST_SIZE) {
    broken(r, "danger list holds %d entries\n", game.danger_count);
    return;
  }
  for (int i = 0; i < game.danger_count; i++) {
    const Thing* t = game.danger_things[static_cast<std::size_t>(i)];
    if (!t || !in_pool(t) || t->slot == 0) {
      broken(r, "danger list entry %d is not a thing in use\n", i);
    }
  }
}

void check_world(Report* r) {
  if (particle_pool.count < 0 || particle_pool.count > PARTICLE_POOL_SIZE) {
    broken(r, "particle pool counts %d live particles\n", particle_pool.count);
  }
  const int slots = game_room_count();
  // When game_room_count reports no slots, the active-room test is skipped.
  if (slots > 0 && (game.game_active_room < 0 || game.game_active_room >= slots)) {
    broken(r, "active room %d is outside the %d room slots\n", game.game_active_room, slots);
  }
  if (!std::isfinite(game.camera.x) || !std::isfinite(game.camera.y)) {
    broken(r, "camera at (%g, %g)\n", static_cast<double>(game.camera.x),
           static_cast<double>(game.camera.y));
  }
}

}  // namespace

void match_invariants_reset() { watch = InvariantWatch{}; }

int match_check_invariants(char* report, int size) {
  // A negative size is treated as 0, which makes broken write nothing.
  Report r{report, size > 0 ? size : 0, 0, 0};
  if (report && size > 0) report[0] = 0;
  check_pool(&r);
  check_fighters(&r);
  check_danger_list(&r);
  check_world(&r);
  return r.broken;
}
