// Lying dead, bathing in the goal pool, and idling at the end of a match.
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/render/game_particles.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr float CORPSE_FRICTION = 0.95f;
constexpr uint32_t FALLING_DEAD_FRAME = 4;
constexpr uint32_t LYING_DEAD_FRAME = 15;
constexpr uint32_t SLIDING_DEAD_FRAME = 14;  // sliding toward the facing
constexpr int BLOOD_SPURT_LIFE = 180;
constexpr int32_t HEARTBEAT_PERIOD = 32;     // blips at dead mod 32 = 0 and 23
constexpr int32_t HEARTBEAT_SECOND = 23;
constexpr int32_t SPURT_BIT = 0x10;          // spurts on ticks with this bit of `dead`

constexpr uint32_t WADING_FRAME = 13;
constexpr uint32_t DIVING_FRAME = 31;
constexpr float DIVE_VY = -2.0f;
constexpr float POOL_DRIFT = 0.005f;         // toward the goal, per tick
constexpr float POOL_FADE = 0.99f;           // alpha factor per tick while wading
constexpr float DIVE_SWIM = 0.25f;
constexpr int DIVE_DROPLETS = 3;

void blood_spurt(const Thing* f) {
  const float speed = static_cast<float>(f->dead) / RESPAWN_DELAY_TICKS * 0.5f + 0.5f;
  blood_drop(f->x, f->y - 4.0f, frnd(-0.5f, 0.5f) * speed, -frnd(1.0f, 2.0f) * speed, f->colour,
             BLOOD_SPURT_LIFE);
}

void pool_bob(Thing* f, const TilePos& tile) {
  f->no_gravity = 1;
  f->vx += f->goal_dir * POOL_DRIFT;
  apply_brakes(f);
  f->vy = f->vy * 0.75f + 0.075f * sine_deg(15.0 * tile.col + 3.0 * game.game_ticks) + 0.015f;
}

void dive_swim(Thing* f, float vy_before) {
  // Toward the outer end of the strip: left in the left half, right beyond.
  f->vx += f->room < mapgen_room_defs() ? -DIVE_SWIM : DIVE_SWIM;
  f->vy -= 0.75f * sine_deg(13.0 * game.game_ticks) + 0.5f;
  for (int i = 0; i < DIVE_DROPLETS; i++) {
    vintrel_droplet(f->x + frnd(-4.0f, 4.0f), f->y - frnd(0.0f, 6.0f), frnd(-1.0f, 1.0f),
                    frnd(-2.0f, -0.5f));
  }
  const TileCell* from = map_coord_tile(f->old_x, f->old_y);
  if (sign(vy_before) != sign(f->vy)) {
    sfx_noise(700, 250);
  } else if (!from || from->kind != TILE_VINTREL_BODY) {
    sfx_noise(500, 120);
  }
}

}  // namespace

void player_anim_dead(Thing* f, int entry) {
  f->layer = 1;
  f->pose = POSE_DEAD;
  f->ghost = 1;
  f->vx *= CORPSE_FRICTION;
  if (entry) {
    sfx_noise(300, 600);
    f->frame = FALLING_DEAD_FRAME;
    // The blow's mark may still be among the new events: the other fighter's
    // hits come after this one's event shift when it is later in slot order.
    if ((f->events | f->events_new) & EV_BLOODLESS_DEATH) f->stage = 1;
    return;
  }
  f->frame = f->vx * f->facing > 0 ? SLIDING_DEAD_FRAME : LYING_DEAD_FRAME;
  if (game_is_win_condition() || f->stage != 0) return;
  const int32_t beat = f->dead % HEARTBEAT_PERIOD;
  if (beat == 0 || beat == HEARTBEAT_SECOND) sfx_pip(0.25f, 40);
  if (f->dead & SPURT_BIT) blood_spurt(f);
}

void player_anim_vintrel(Thing* f, int entry) {
  const float vy_before = f->vy;
  if (entry == 1 || entry == 1000) {
    if (!f->unarmed) try_drop_sword(f);
    if (entry == 1000) f->stage = 1;
    f->frame = f->stage ? DIVING_FRAME : WADING_FRAME;
    if (f->stage) f->vy = DIVE_VY;
    f->ghost = 1;
    f->pose = POSE_VINTREL;
    f->no_gravity = 0;
  }
  if (f->stage == 1 && (f->vx != 0 || f->vy != 0)) {
    f->spin_angle = calc_angle_to_point(f->vx, f->vy);
  }

  const TileCell* cell = map_coord_tile(f->x, f->y);
  if (!cell || cell->kind != TILE_VINTREL_BODY) {
    f->no_gravity = 0;
    return;
  }
  pool_bob(f, pos_to_tile(f->x, f->y));
  if (f->stage != 1) {
    // Wading: the fighter slowly fades into the pool.
    f->colour.a *= POOL_FADE;
    f->colour2.a *= POOL_FADE;
  } else {
    dive_swim(f, vy_before);
  }
}

void player_anim_nothing(Thing* f, int) { apply_brakes(f); }
