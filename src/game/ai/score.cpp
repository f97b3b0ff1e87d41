// The score arena: points for swords thrown into the opponent's fountain.
//
// An armed player goes to a cell from which a throw lands in the fountain
// on its goal side and throws. A player without a sword picks one up when
// one lies within reach, kicks the sword out of an armed opponent's hand
// when it is close, and otherwise comes back armed the quick way when it
// can: a fighter who dies respawns with a sword while the arena's few
// swords are not all in play (else it waits for the opponent's sword).
//
// A fighter who is not the leader may not run ahead of the leader (or the
// camera) by more than half a view: it would be put back at once. So the
// throwing cell is chosen within that leash.
#include <cmath>
#include <cstdlib>

#include "game/ai/play_side.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"

namespace {

constexpr float LEASH_SPARE = 12.0f;    // px kept inside the leash
constexpr float SWORD_REACH = 160.0f;   // a loose sword this far along the floor is worth fetching
constexpr float KICK_FIGHT = 64.0f;     // an armed opponent this close is fought for its sword

bool on_floor(const Thing* f) { return f->bumped & BUMP_FLOOR; }

// The fountain on the fighter's goal side: its param (the fighter number it
// scores against) and a column of it.
bool goal_fountain(const Thing* f, int* param, int* col) {
  const int p = f->goal_dir > 0 ? 1 : 2;
  const int first = game.game_active_room * MAPGEN_ROOM_W;
  for (int c = first; c < first + MAPGEN_ROOM_W; c++) {
    for (int r = 0; r < map_tiles_h(); r++) {
      const TileCell* cell = map_tile(c, r);
      if (cell && cell->kind == TILE_FOUNTAIN && cell->param == p) {
        *param = p;
        *col = c;
        return true;
      }
    }
  }
  return false;
}

float feet_y(int row) { return static_cast<float>((row + 1) * tile_h()) - 0.15f; }
float centre_x(int col) { return (static_cast<float>(col) + 0.5f) * static_cast<float>(tile_w()); }

// The cells of the active room a throw into the fountain lands from (with
// floor to spare on the fountain side: the wind-up starts from a run).
void find_throw_cells(AiSide* side, const Thing* f, int param) {
  side->throws_room = game.game_active_room;
  side->throws = {};
  const int first = game.game_active_room * MAPGEN_ROOM_W;
  const int dir = f->goal_dir;
  for (int c = 0; c < MAPGEN_ROOM_W; c++) {
    for (int r = 0; r < MAPGEN_ROOM_H; r++) {
      const int col = first + c;
      if (!nav_standable(col, r) || !nav_standable(col + dir, r)) continue;
      if (ai_throw_lands(centre_x(col), feet_y(r), dir, param)) side->throws[static_cast<std::size_t>(r)] |= 1ull << c;
    }
  }
}

// How far toward its goal the fighter may go: unlimited for the leader,
// else half a view past the farther of the camera and the leader.
float leash(const Thing* f) {
  if (!game.leader || game.leader == f) return 1e9f;
  const float d = static_cast<float>(f->goal_dir);
  const float ahead = std::fmax(game.camera.x * d, game.leader->x * d);
  return ahead + match_view_w() * 0.5f + static_cast<float>(tile_w()) - LEASH_SPARE;
}

// The throwing cell nearest the fountain within the leash.
bool throw_cell(const AiSide* side, const Thing* f, int* col, int* row) {
  const int first = game.game_active_room * MAPGEN_ROOM_W;
  const float limit = leash(f);
  const float d = static_cast<float>(f->goal_dir);
  bool found = false;
  float best = -1e9f;
  for (int r = 0; r < MAPGEN_ROOM_H; r++) {
    for (int c = 0; c < MAPGEN_ROOM_W; c++) {
      if (!((side->throws[static_cast<std::size_t>(r)] >> c) & 1u)) continue;
      const float along = centre_x(first + c) * d;
      if (along > limit || along <= best) continue;
      best = along;
      *col = first + c;
      *row = r;
      found = true;
    }
  }
  return found;
}

// A way to die and come back armed: walk off the nearest ledge whose fall
// ends in a liquid or off the map.
uint8_t rearm_by_falling(AiSide* side, const Thing* f) {
  const int row = nav_row(f->y), col = nav_fighter_col(f);
  int best_dir = 0, best_dist = 1 << 30;
  for (int dir = -1; dir <= 1; dir += 2) {
    for (int c = col, n = 0; n < MAPGEN_ROOM_W; c += dir, n++) {
      if (nav_standable(c, row)) continue;
      bool deadly = true;
      for (int r = row; r < map_tiles_h() && deadly; r++) {
        if (nav_deadly(c, r)) break;
        deadly = !nav_standable(c, r) && map_tile(c, r) && !tiledef(map_tile(c, r)->kind).solid;
      }
      if (deadly && n < best_dist) {
        best_dist = n;
        best_dir = dir;
      }
      break;
    }
  }
  (void)side;
  return ai_dir_bit(best_dir);
}

// Whether an unarmed fighter dying now comes back armed: a respawn is
// armed while the swords in play (loose ones and those in hands, the new
// one counted) stay within the arena's limit. An opponent who is down now
// comes back first, armed if its sword fits.
bool respawn_armed(const Thing* o) {
  const int limit = arena_field(ArenaField::sword_limit);
  int loose = 0;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* t = thing_at(slot);
    if (t && t->kind == ThingKind::sword) loose++;
  }
  const bool opponent_armed = o && (o->dead ? loose + 1 <= limit : !o->unarmed);
  return loose + (opponent_armed ? 1 : 0) + 1 <= limit;
}

}  // namespace

bool ai_score_play(AiSide* side, const AiSkill& skill, const Thing* f, const Thing* o, const AiSeen& seen,
                   uint8_t* cmds) {
  if (arena_field(ArenaField::score_target) == 0) return false;
  int param, fountain_col;
  if (!goal_fountain(f, &param, &fountain_col)) return false;
  const bool opponent_up = o && !o->dead && seen.alive;
  // Someone close comes first: the fight, whoever holds a sword.
  // (Not while a jump is due: the run to it goes on.)
  const bool jump_due = side->planned && side->step.move == NavMove::jump && on_floor(f);
  uint8_t fight = 0;
  if (opponent_up && !jump_due && ai_fight(side, skill, f, o, seen, &fight) &&
      (std::fabs(seen.x - f->x) < KICK_FIGHT || f->unarmed) && (!f->unarmed || !seen.unarmed)) {
    *cmds = fight;
    return true;
  }
  if (f->unarmed) {
    if (ai_fetch_sword(side, f, SWORD_REACH, cmds)) return true;
    if (opponent_up && !seen.unarmed) {
      // Its sword, knocked out of its hand.
      *cmds = ai_move_to(side, f, nav_col(seen.x), -1);
      return true;
    }
    if (!respawn_armed(o)) {
      *cmds = 0;  // a death would not bring a sword back: wait for the opponent's
      return true;
    }
    *cmds = on_floor(f) ? rearm_by_falling(side, f) : ai_move_follow(side, f);
    return true;
  }
  if (side->throws_room != game.game_active_room) find_throw_cells(side, f, param);
  const float fx = centre_x(fountain_col);
  if (on_floor(f) && f->x * static_cast<float>(f->goal_dir) <= leash(f) &&
      ai_throw_into(side, f, param, fx, cmds)) {
    return true;
  }
  int col, row;
  if (!throw_cell(side, f, &col, &row)) return false;
  if (nav_fighter_col(f) == col && nav_row(f->y) == row) {
    *cmds = 0;  // there: stand, and throw once steady
    return true;
  }
  *cmds = ai_move_to(side, f, col, row);
  return true;
}
