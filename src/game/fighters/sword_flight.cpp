// One tick of a loose sword: gravity, the map, bounces, settling flat,
// and what it strikes while it is dangerous.
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/mines.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/util/calc.h"

namespace {

constexpr float SWORD_GRAVITY = 0.075f;    // half a fighter's
constexpr float MAP_TEST_ABOVE = 6.0f;     // the map is tested this far above the sword
constexpr float HARD_BOUNCE = 0.3f;        // speed across a surface for a ringing bounce
constexpr float FLYING_SPEED_SQ = 0.5f;    // slower than this it rests
constexpr float KNOCK_SPEED_SQ = 2.0f;     // another sword must be this fast to knock it
constexpr float SPIN_PER_SPEED = 25.0f;    // spin degrees per tick per px/tick
constexpr float DEFLECT_KEEP = 0.35f;      // speed kept when a blade turns it away
constexpr float SWORD_REACH = 4.0f;
constexpr float RADIANS_TO_DEGREES = 57.29577951f;

float speed_sq(const Thing* t) { return t->vx * t->vx + t->vy * t->vy; }

void spin(Thing* s) {
  s->stage = 1;
  s->arm_target = std::sqrt(speed_sq(s)) * SPIN_PER_SPEED;
}

// Point first into a fighter: a kill; into its blade: the sword glances off.
void strike_fighter(Thing* s, Thing* f) {
  const int c = player_check_opponent_hit(s, s->x, s->y, f, SWORD_REACH, 0);
  if (c & HIT_BODY_MASK) {
    const Thing* thrower = game.player[s->owner & 1];
    if (thrower && thrower != f && f->kind == ThingKind::fighter) {
      game.stats.fatal_hit_by[f->owner & 1] = static_cast<int8_t>(thrower->owner & 1);
    }
    player_stab_at(f, s->x, s->y);
    f->push_x += s->vx / 2;
    s->vx *= -0.1f;
    s->vy *= -0.1f;
  } else if (c & HIT_GUARD_MASK) {
    player_block_sword_at_ex(s->x, s->y, 1.0f);
    if (std::abs(static_cast<int>(s->shake)) <= 10) s->shake = -10;
    f->events_new |= EV_GUARD_CAUGHT;
    f->vx += s->vx / 2;
    s->x -= s->vx;
    s->y -= s->vy;
    const float speed = std::sqrt(speed_sq(s)) * DEFLECT_KEEP;
    const Vec2 away = normalize(Vec2{s->x - f->x, s->y - f->y});
    s->vx = away.x * speed;
    s->vy = away.y * speed;
    spin(s);
  }
}

// Two flying swords meeting both slow down and spin. True when they met.
bool knock_sword(Thing* s, Thing* o) {
  if (speed_sq(o) < KNOCK_SPEED_SQ) return false;
  if (!calc_is_circle_collide(s->x, s->y, s->radius, o->x, o->y, o->radius)) return false;
  circle_collide(s, o, 1.0f);
  for (Thing* t : {s, o}) {
    t->vx *= 0.5f;
    t->vy *= 0.5f;
    spin(t);
  }
  return true;
}

// Dangerous: listed for the computer guard, and tested against every other
// thing. True when it knocked into another sword (a hard bounce).
bool strike(Thing* s) {
  s->tip_x = s->hand_x = s->x;
  s->tip_y = s->hand_y = s->y;
  if (game.danger_count < DANGER_LIST_SIZE) game.danger_things[game.danger_count++] = s;
  bool hard = false;
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    Thing* o = thing_at(slot);
    if (!o || o == s) continue;
    if (o->kind == ThingKind::fighter) {
      strike_fighter(s, o);
    } else if (o->kind == ThingKind::sword) {
      hard |= knock_sword(s, o);
    }
  }
  return hard;
}

void lie_flat(Thing* s) {
  float a = std::fmod(s->angle, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  s->angle = std::fabs(a) > 90.0f ? 180.0f : 0.0f;
  s->layer = -2;
}

}  // namespace

void sword_update_movement(Thing* s) {
  if (s->old_x == 0.0f && s->old_y == 0.0f) {
    s->old_x = s->x;
    s->old_y = s->y;
  }
  if (s->cooldown > 0) s->cooldown--;
  s->arm += s->arm_target;
  if (s->vx != 0.0f) s->facing = s->vx < 0 ? -1 : 1;
  if (!s->no_gravity) s->vy += SWORD_GRAVITY;
  const float y_before = s->y;

  s->x += s->vx;
  const bool wall = check_map_collide(s, s->x, s->y - MAP_TEST_ABOVE, CollideAxis::horizontal);
  const float x_after_step = s->x;
  s->y += s->vy;
  const bool floor = check_map_collide(s, s->x, s->y - MAP_TEST_ABOVE, CollideAxis::vertical);
  const float moving_sq = speed_sq(s);

  bool hard = false;
  if (wall) {
    hard |= std::fabs(s->vx) > HARD_BOUNCE;
    s->x = s->old_x;
    s->vx = -s->vx / 2;
  }
  if (floor) {
    if (std::fabs(s->vy) > HARD_BOUNCE) {
      s->vy = -s->vy / 2;
      hard = true;
    } else {
      s->vy = 0.0f;
    }
    s->y = s->old_y;
    s->vx *= 0.75f;
    s->arm_target *= -0.5f;
    if (s->stage == 1) s->arm = std::fmod(s->arm, 360.0f) / 2;
  }
  if (is_pos_solid(s->old_x, s->old_y - MAP_TEST_ABOVE)) {
    const Vec2 d = resolve_pos_dir(s->old_x, s->old_y - MAP_TEST_ABOVE);
    s->old_x += d.x;
    s->old_y += d.y;
    s->x += d.x;
    s->y += d.y;
  }
  s->old_x = s->x;
  s->old_y = s->y;

  if (moving_sq > FLYING_SPEED_SQ) {
    // Flying (also when a blast or a blow lifts it from where it lay flat):
    // on the flying layer, where a jumping fighter can catch it.
    s->layer = 0;
    s->angle = std::atan2(s->vy, s->vx) * RADIANS_TO_DEGREES;
    if (s->cooldown == 0 && speed_sq(s) >= FLYING_SPEED_SQ) hard |= strike(s);
  } else if (floor) {
    lie_flat(s);
  }

  if (hard) {
    const float u = moving_sq / (moving_sq + 0.5f);
    sfx_sword_ching(u, u);
    sword_sparks_ex(static_cast<int>(4.0f * (0.5f * u + 0.5f) + 0.5f), s->x, s->y);
    trigger_mine_pos(x_after_step, y_before + s->vy);
  }
  if (thing_roomnum(s->x) != game.game_active_room || s->y > static_cast<float>(map_pixels_h())) {
    thing_free(s);
  }
}
