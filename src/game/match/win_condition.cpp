/*
 * Answers whether the match, or one fighter, has won, judged from the arena's rules, the active
 * room and the two scores.
 */
#include "game/match/win_condition.h"

#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "game/world/mapgen.h"

namespace {

// Last room slot of the strip, or -1 before an arena is defined.
int last_slot() {
  const int n = mapgen_room_defs();
  // With n room defs the slots run 0..2n-2; for example, n = 3 gives last slot 4.
  return n >= 1 ? 2 * n - 2 : -1;
}

int has_pool_goal() { return arena_field(ArenaField::no_vintrel_goal) == 0 && last_slot() >= 0; }

int score_reached(int fighter) {
  const int target = arena_field(ArenaField::score_target);
  // A target of 0 means the arena has no score target.
  return target != 0 && arena_score(fighter) >= target;
}

}  // namespace

int game_is_win_condition() {
  const int room = game.game_active_room;
  if (has_pool_goal() && (room <= 0 || room >= last_slot())) return 1;
  if (score_reached(0) || score_reached(1)) return 1;
  return game.end_countdown != 0;
}

int player_is_win_condition(const Thing* fighter) {
  if (!fighter) return 0;
  if (has_pool_goal()) {
    const int room = game.game_active_room;
    if (fighter->goal_dir > 0 ? room >= last_slot() : room <= 0) return 1;
  }
  // owner & 1 picks the score index, 0 or 1.
  return score_reached(fighter->owner & 1);
}
