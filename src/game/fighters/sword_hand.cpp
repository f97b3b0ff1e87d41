// Swords leaving and reaching a fighter's hand, the thrusting blade against
// walls, and the clash effects.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/match/sound_requests.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/render/game_particles.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"

namespace {

constexpr float THROW_AIM_UP = 7.5f;      // degrees above a level arm
constexpr float THROW_SPEED_X = 4.0f;     // x and y parts of the throw's push
constexpr float THROW_SPEED_Y = 8.0f;
constexpr float FLING_DISTANCE = 4.0f;    // beyond the hand along the arm
constexpr float FLING_VY = -0.75f;
constexpr float PICKUP_SLOW_SQ = 0.5f;
constexpr float WALL_TEST_ABOVE_FEET = 8.0f;
constexpr int8_t WALL_FREEZE = 3;
constexpr int8_t WALL_SHAKE = 15;

int abs8(int8_t v) { return std::abs(static_cast<int>(v)); }

// A new loose sword coming from fighter f (its owner and colours).
Thing* sword_from(const Thing* f) {
  Thing* s = sword_new();
  if (!s) return nullptr;
  s->owner = f->owner;
  s->sword_colour = f->sword_colour;
  s->colour = game_player_colour(f->sword_colour, 0);
  return s;
}

// The fighter's circle of `radius` around its feet touches the sword.
bool reaches(const Thing* f, const Thing* s, float radius) {
  return calc_is_circle_collide(f->x, f->y, radius, s->x, s->y, 1.0f) != 0;
}

// A sword is catchable: slow, still harmless, or when fast, moving (relative
// to the fighter) against the fighter's own direction of motion.
bool catchable(const Thing* f, const Thing* s) {
  const float speed_sq = s->vx * s->vx + s->vy * s->vy;
  if (speed_sq <= PICKUP_SLOW_SQ || s->cooldown > 0) return true;
  return sign(s->vx - f->vx) != sign(f->vx);
}

}  // namespace

Thing* sword_release_throw(Thing* f) {
  f->unarmed = 1;
  Thing* s = sword_from(f);
  SoundRequest* whoosh = sfx_ringmod(1.0f, 0.0f);
  sfx_set_level(whoosh, 0.75f);
  sfx_noise(2000, 150);
  if (!s) return nullptr;
  const float c = (f->arm - (1.0f - std::fabs(f->arm) / 40.0f) * THROW_AIM_UP + 90.0f) * f->facing;
  float ux, uy;
  calc_xy(c, 1.0f, &ux, &uy);
  s->x = f->hand_x;
  s->y = f->hand_y;
  s->old_x = f->x;
  s->old_y = f->y;
  s->vx = f->vx + THROW_SPEED_X * ux;
  s->vy = f->vy + THROW_SPEED_Y * uy;
  s->angle = s->arm = c;
  return s;
}

int try_drop_sword(Thing* f) {
  f->unarmed = 1;
  Thing* s = sword_from(f);
  if (!s) return 0;
  s->x = s->old_x = f->x;
  s->y = s->old_y = f->y;
  s->vx = f->vx;
  s->vy = f->vy;
  s->cooldown = DROPPED_HARMLESS_TICKS;
  return 1;
}

Thing* sword_fling(Thing* f) {
  f->unarmed = 1;
  Thing* s = sword_from(f);
  if (!s) return nullptr;
  float dx, dy;
  calc_xy((f->arm + 90.0f) * f->facing, FLING_DISTANCE, &dx, &dy);
  float x = f->hand_x + dx, y = f->hand_y + dy;
  if (is_pos_solid(x, y)) {
    x = f->x;
    y = f->y;
  }
  s->x = s->old_x = x;
  s->y = s->old_y = y;
  s->angle = s->arm = f->facing * f->arm + (f->facing < 0 ? 180.0f : 0.0f);
  s->vx = std::clamp(f->vx * 0.5f + frnd(-1.0f, 1.0f) * 0.5f, -1.0f, 1.0f);
  s->vy = FLING_VY;
  s->facing = static_cast<int8_t>(-f->facing);
  s->cooldown = FLUNG_HARMLESS_TICKS;
  s->stage = 1;
  return s;
}

int try_pickup(Thing* f, int in_air, float radius) {
  if (!f->unarmed) return 0;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    Thing* s = thing_at(slot);
    if (!s || s->kind != ThingKind::sword) continue;
    if (!(f->y < s->y) || !catchable(f, s)) continue;
    if (in_air && s->layer != 0) continue;  // lying flat: not caught in the air
    if (!reaches(f, s, radius)) continue;
    f->unarmed = 0;
    f->sword_colour = s->sword_colour;
    thing_free(s);
    SoundRequest* ching = sfx_sword_ching(1.0f, 0.0f);
    sfx_scale_pitch(ching, 1.5f);
    return 1;
  }
  return 0;
}

int try_wall_sword_collide(Thing* f) {
  if (f->unarmed || !(f->action & ACT_THRUST)) return 0;
  const float x = f->tip_x, y = std::min(f->tip_y, f->y - WALL_TEST_ABOVE_FEET);
  const TileCell* cell = map_coord_tile(x, y);
  if (cell && !tiledef(cell->kind).solid) return 0;  // off the map counts as a wall
  if (f->facing * f->vx < -0.1f) return 0;            // backing away
  const float e = f->vx + f->tip_vx;
  if (e * f->facing < 0) return 0;
  f->wobble = 0.5f;
  if (f->freeze < WALL_FREEZE) f->freeze = WALL_FREEZE;
  f->vx = -e / 4;
  f->action = (f->action & ~ACT_THRUST) | ACT_BLOCKED | ACT_WALL_STRUCK;
  SoundRequest* ching = player_block_sword_at_ex(f->tip_x, f->tip_y, 1.0f);
  if (abs8(f->shake) <= WALL_SHAKE) f->shake = -WALL_SHAKE;
  sfx_scale_decay(ching, 0.5f);
  return 1;
}

SoundRequest* player_block_sword_at_ex(float x, float y, float power) {
  SoundRequest* ching = sfx_sword_ching(1.0f, 1.0f);
  sfx_scale_decay(ching, 2.0f);
  if (power != 1.0f) {
    sword_sparks_ex(static_cast<int>(8.0f * power + 0.5f), x, y);
  } else {
    sparks_ex(20, 16, x, y, 1.0f, 0.85f, 0.4f, 1.0f, 1.0f, 0.95f);
    sword_sparks_ex(6, x, y);
  }
  return ching;
}

void sword_sparks_ex(int count, float x, float y) {
  for (int i = 0; i < count; i++) spark_particle(x, y);
}
