// Hazards: heavy spiked balls that fall, bounce and kill on touch.
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/mines.h"
#include "game/fighters/movement.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/render/particle_kinds.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/gfx/particles.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"

namespace {

constexpr float HAZARD_GRAVITY = 0.075f;   // as a sword's
constexpr float MAP_TEST_ABOVE = 6.0f;     // the map is tested this far above the point
constexpr float HARD_BOUNCE = 0.3f;        // speed across a surface for a ringing bounce
constexpr float BOUNCE_KEEP = -0.125f;     // heavy: keeps an eighth of its speed, reversed
constexpr float ROLL_KEEP = 0.75f;         // vx kept on a floor or ceiling bounce
constexpr float TOUCH_SHOVE = 2.0f;        // speed given to a fighter it touches
constexpr float CHING_VOLUME = 0.125f;     // a dull clank, an eighth of a sword's ching
constexpr int SPARK_LIFE = 20;

float speed_sq(const Thing* t) { return t->vx * t->vx + t->vy * t->vy; }

// A few sparks in the colour of the side of the arena the hazard is on.
void clank_sparks(float x, float y, int count) {
  const int side = x > static_cast<float>(map_pixels_w()) * 0.5f ? 1 : 0;
  const Rgba c = game_player_colour(side, 0);
  for (int i = 0; i < count; i++) {
    Particle* p = particle_effect_sprite(x, y, 0);
    if (p->id < 0) return;
    p->sprite = misc_id + MISC_SPARK;
    p->r = c.r;
    p->g = c.g;
    p->b = c.b;
    p->vx = frnd(-1.5f, 1.5f);
    p->vy = frnd(-2.0f, 0.0f);
    p->life = SPARK_LIFE;
    p->fade_out = SPARK_LIFE * 0.5f;
    p->update = game_particle_gravity;
  }
}

// Every living, unprotected fighter it touches is stabbed and shoved away.
void touch_fighters(const Thing* h) {
  for (Thing* f : game.player) {
    if (!f || f->timer != 0 || f->health < 1) continue;
    const Vec2 d = sub(Vec2{f->x, f->y}, Vec2{h->x, h->y});
    if (magnitude_squared(d) > HAZARD_TOUCH_RADIUS * HAZARD_TOUCH_RADIUS) continue;
    player_stab_at(f, h->x, h->y);
    const Vec2 away = normalize(d);
    f->vx += away.x * TOUCH_SHOVE;
    f->vy += away.y * TOUCH_SHOVE;
  }
}

}  // namespace

void hazard_anim(Thing* hazard, int) { hazard_update_movement(hazard); }

void hazard_update_movement(Thing* h) {
  h->timer = HAZARD_TIMER;
  if (h->old_x == 0.0f && h->old_y == 0.0f) {
    h->old_x = h->x;
    h->old_y = h->y;
  }
  if (h->cooldown > 0) h->cooldown--;
  if (h->vx != 0.0f) h->facing = h->vx < 0 ? -1 : 1;
  if (!h->no_gravity) h->vy += HAZARD_GRAVITY;
  const float y_before = h->y;

  h->x += h->vx;
  const bool wall = check_map_collide(h, h->x, h->y - MAP_TEST_ABOVE, CollideAxis::horizontal);
  const float x_after_step = h->x;
  h->y += h->vy;
  const bool floor = check_map_collide(h, h->x, h->y - MAP_TEST_ABOVE, CollideAxis::vertical);
  const float s = speed_sq(h);

  bool hard = false;
  if (wall) {
    hard |= std::fabs(h->vx) > HARD_BOUNCE;
    h->x = h->old_x;
    h->vx *= BOUNCE_KEEP;
  }
  if (floor) {
    if (std::fabs(h->vy) > HARD_BOUNCE) {
      h->vy *= BOUNCE_KEEP;
      hard = true;
    } else {
      h->vy = 0.0f;
    }
    h->y = h->old_y;
    h->vx *= ROLL_KEEP;
  }
  if (is_pos_solid(h->old_x, h->old_y - MAP_TEST_ABOVE)) {
    const Vec2 d = resolve_pos_dir(h->old_x, h->old_y - MAP_TEST_ABOVE);
    h->x += d.x;
    h->y += d.y;
  }
  h->old_x = h->x;
  h->old_y = h->y;

  touch_fighters(h);

  if (hard) {
    const float u = s / (s + 0.5f);
    sfx_sword_ching(u * CHING_VOLUME, u);
    clank_sparks(h->x, h->y, static_cast<int>(4.0f * u + 4.0f));
    trigger_mine_pos(x_after_step, y_before + h->vy);
  }
  if (thing_roomnum(h->x) != game.game_active_room || h->y > static_cast<float>(map_pixels_h())) {
    thing_free(h);
  }
}
