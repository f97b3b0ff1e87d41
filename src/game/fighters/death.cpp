#include "game/fighters/death.h"

#include <algorithm>
#include <cstdlib>

#include "game/match/sound_requests.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/fighters/thing.h"
#include "game/match/crowd.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/render/game_particles.h"
#include "game/render/remains.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"

namespace {

constexpr float CHEER_FIRST_KILL = 0.75f;   // nobody led before
constexpr float CHEER_LEADER_DIES = 0.5f;
constexpr float DEATH_HOP_VY = 1.5f;        // the body jumps when it dies
constexpr float NO_LEADER_OFFSET = 28.0f;   // respawn offset from the room centre
constexpr float DROP_VY = 2.0f;             // placed without stick input: drop onto the floor
constexpr float STICK_RESPAWN_VY = 2.0f;    // x axis_y when respawning with the stick held

int spot_room_w() { return mapgen.room_w > 0 ? mapgen.room_w : MAPGEN_ROOM_W; }

// Swords in play: loose ones plus the ones in fighters' hands.
int swords_in_play() {
  int n = 0;
  for (const Thing& t : thing_pool.things) {
    if (t.slot == 0) continue;
    if (t.kind == ThingKind::sword) n++;
    if (t.kind == ThingKind::fighter && !t.unarmed) n++;
  }
  return n;
}

bool floor_accepted(int col, int row, int opp_col) {
  const TileCell* cell = map_tile(col, row);
  if (!cell || cell->kind != TILE_FLOOR) return false;
  const TileCell* above = map_tile(col, row - 1);
  if (above && tiledef(above->kind).liquid) return false;
  return std::abs(col - opp_col) > 1;
}

void place_above(Thing* f, int col, int row) {
  f->x = static_cast<float>(col * tile_w() + tile_w() / 2);
  f->y = static_cast<float>((row - 1) * tile_h());
  f->old_x = f->x;
  f->old_y = f->y;
}

// The match's tally: a death, and a kill for the opponent whose blade,
// sword, fist or foot dealt the fatal hit.
void count_death(const Thing* f) {
  const int i = f->owner & 1;
  game.stats.deaths[i]++;
  const int by = game.stats.fatal_hit_by[i];
  if (by == 1 - i) game.stats.kills[by]++;
  game.stats.fatal_hit_by[i] = -1;
}

}  // namespace

void player_die(Thing* f) {
  if (f->pose == POSE_VINTREL) return;  // bathing in the goal pool
  if (!game.leader) {
    do_cheer(CHEER_FIRST_KILL);
  } else if (game.leader == f) {
    do_cheer(CHEER_LEADER_DIES);
  }
  game.leader = player_opponent(f);
  game.loser = f;
  f->pose = POSE_DEAD;
  f->cmds = 0;
  f->attack_press = 0;
  f->jump_press = 0;
  f->layer = 1;
  if (f->dead != 0) return;  // killing a corpse only moves the leadership

  count_death(f);
  f->dead = RESPAWN_DELAY_TICKS;
  if (f->vy >= 0) f->vy -= DEATH_HOP_VY;
  if (!f->unarmed) sword_fling(f);
  anim_switch_ex(f, player_anim_dead, 1);
}

int find_good_spot(Thing* f, int backward) {
  const int rw = spot_room_w();
  const int r = game.game_active_room;
  const int first = rw * r, last = rw * r + rw - 1;
  const float lo = static_cast<float>((first + 1) * tile_w());
  const float hi = static_cast<float>((last - 1) * tile_w());
  f->x = std::clamp(f->x, lo, hi);

  const int step = backward ? f->goal_dir : -f->goal_dir;
  const int rows = map_tiles_h();
  const bool top_down = rnd5050();
  const Thing* o = player_opponent(f);
  // Without an opponent no column is ruled out.
  const int opp_col = o ? pos_to_tile(o->x, o->y).col : -1000;

  const TilePos start = pos_to_tile(f->x, f->y);
  for (int k = 0, col = start.col; k < rw && col >= first && col <= last; k++, col += step) {
    for (int i = 0; i <= rows; i++) {
      const int row = top_down ? i : rows - i;
      if (floor_accepted(col, row, opp_col)) {
        place_above(f, col, row);
        if (f->axis_x == 0 && f->axis_y == 0) f->vy = DROP_VY;
        return 1;
      }
    }
  }
  place_above(f, start.col, start.row);
  if (f->axis_x == 0 && f->axis_y == 0) f->vy = DROP_VY;
  return 0;
}

int player_respawn(Thing* f, float distance) {
  if (game_is_win_condition()) return 0;
  f->ghost = 0;
  f->no_gravity = 0;
  f->hidden = 0;

  const Thing* o = player_opponent(f);
  const int opp_goal = o ? o->goal_dir : -f->goal_dir;
  const float width = static_cast<float>(mapgen.room_pixel_w);
  float base, offset;
  if (game.leader && o) {
    base = o->x;
    offset = opp_goal * distance;  // in front of the opponent
  } else {
    base = (game.game_active_room + 0.5f) * width;
    offset = opp_goal * NO_LEADER_OFFSET;
  }
  // Too close to the edge of the opponent's room: half as far the other way.
  const float left = (o ? thing_roomnum(o->x) : game.game_active_room) * width;
  const float p = base + offset;
  const float margin = tile_w() * 0.5f;
  if (p <= left + margin || p >= left + width - margin) offset = -offset / 2;
  f->x = base + offset;
  f->y = static_cast<float>(tile_h() * (map_tiles_h() / 2));

  if (!find_good_spot(f, 0)) {
    f->x = base + offset / 2;
    if (!find_good_spot(f, 0)) {
      f->x = base - offset / 2;
      find_good_spot(f, 1);
    }
  }

  f->layer = 0;
  f->dead = 0;
  if (arena_field(ArenaField::karate)) {
    f->unarmed = 1;
  } else {
    f->unarmed = 0;
    f->sword_colour = f->owner;
    // Too many swords about: back unarmed when it comes back where the fight is.
    if (swords_in_play() > arena_field(ArenaField::sword_limit) &&
        thing_roomnum(f->x) == game.game_active_room) {
      f->unarmed = 1;
    }
  }
  f->health = PLAYER_FULL_HEALTH;
  game.stats.fatal_hit_by[f->owner & 1] = -1;
  f->cmds = 0;
  f->attack_press = 0;
  f->jump_press = 0;
  f->timer = RESPAWN_PROTECTION_TICKS;
  game.loser = f;
  f->facing = static_cast<int8_t>(base - f->x < 0 ? -1 : 1);

  respawn_particles(f);
  anim_switch_ex(f, player_anim_jump, 1);
  update_sword_arm(f);
  return 1;
}

int player_respawn_self(Thing* f, int statue) {
  if (statue && !f->hidden) skeleton_statue(f);
  if (f->axis_y != 0) f->vy = STICK_RESPAWN_VY * f->axis_y;
  const int placed = player_respawn(f, static_cast<float>(rnd(4, 6) * tile_w()));
  if (placed) {
    sfx_respawn_warble();
    sfx_noise(2000, 200);
  }
  return placed;
}
