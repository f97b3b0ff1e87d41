#include "game/ai/guard.h"

#include <algorithm>
#include <cmath>

#include "game/fighters/mines.h"
#include "game/fighters/thing.h"
#include "game/render/gfx.h"
#include "qor/gfx/sprite.h"
#include "qor/util/calc.h"

namespace {

constexpr float FIRST_BEST = 100000.0f;     // squared pixels: farther dangers are never picked
constexpr float SWORD_GRAVITY = 0.075f;     // a flying sword's fall per tick
constexpr float FIGHTER_GRAVITY_STEP = 0.15f;
constexpr float ARM_SOFTNESS = 2.0f;        // pixels: how gently the stick eases near the aim
constexpr float STICK_DEAD_ZONE = 0.5f;

// The listed danger nearest to self (first of equals), or null.
const Thing* nearest_danger(const Thing* self) {
  const Thing* best = nullptr;
  float best_d2 = FIRST_BEST;
  for (int i = 0;; i++) {
    const Thing* t = game_danger_thing(i);
    if (!t) break;
    if (t == self) continue;
    const float d2 = magnitude_squared(sub(Vec2{t->x, t->y}, Vec2{self->x, self->y}));
    if (d2 < best_d2) {
      best_d2 = d2;
      best = t;
    }
  }
  return best;
}

// A sword coming closer: its place after the look-ahead under gravity. A
// sword moving away is no threat (both stay 0).
void watch_sword(Thing* self, const Thing* sword) {
  const Vec2 u = {self->x + self->vx, self->y + self->vy};
  const Vec2 now = {sword->x, sword->y};
  const Vec2 next = {sword->x + sword->vx, sword->y + sword->vy};
  if (magnitude_squared(sub(u, now)) >= magnitude_squared(sub(u, next))) {
    self->threat_x = sword->x;
    self->threat_y = sword->y;
    self->aim_x = calc_axis_pos_in_time(sword->vx, sword->x, 0.0f, GUARD_LOOK_AHEAD);
    self->aim_y = calc_axis_pos_in_time(sword->vy - SWORD_GRAVITY, sword->y, SWORD_GRAVITY,
                                        GUARD_LOOK_AHEAD);
  } else {
    self->threat_x = self->threat_y = 0.0f;
    self->aim_x = self->aim_y = 0.0f;
  }
}

// A fighter: its blade tip, carried on by the opponent's motion.
void watch_fighter(Thing* self, const Thing* fighter) {
  self->threat_x = fighter->tip_x;
  self->threat_y = fighter->tip_y;
  const Thing* o = player_opponent(self);
  const float vx = o ? o->vx : 0.0f;
  const float vy = o ? o->vy : 0.0f;
  self->aim_x = self->threat_x + GUARD_LOOK_AHEAD * vx;
  self->aim_y = self->threat_y + GUARD_LOOK_AHEAD * (vy - FIGHTER_GRAVITY_STEP);
}

// The point of self's body (its current body sprite's trimmed box) nearest
// to the aim.
Vec2 body_point_nearest_aim(const Thing* self) {
  const Sprite* s = sprite_get(sprites_id + static_cast<int>(self->frame));
  const float f = self->facing < 0 ? -1.0f : 1.0f;
  const float a = self->x - s->cell_w * 0.5f * f + f * s->trim_x;
  const float b = a + f * s->w;
  const float c = self->y - s->cell_h * 0.5f + s->trim_y;
  const float d = c + s->h;
  return Vec2{std::clamp(self->aim_x, std::min(a, b), std::max(a, b)),
              std::clamp(self->aim_y, std::min(c, d), std::max(c, d))};
}

}  // namespace

void ai_init() {
  // Nothing to reset: the guard's memory is in the fighter records.
}

void ai_input(Thing* self) {
  self->axis_x = 0.0f;
  const Thing* opponent = player_opponent(self);
  if (opponent && opponent->pose == POSE_DEAD) return;

  if (const Thing* danger = nearest_danger(self)) {
    if (danger->kind == ThingKind::sword) {
      watch_sword(self, danger);
    } else {
      watch_fighter(self, danger);
    }
  }
  if (self->aim_x == 0.0f && self->aim_y == 0.0f) return;
  const Vec2 to_aim = sub(Vec2{self->aim_x, self->aim_y}, Vec2{self->x, self->y});
  // Written so that an aim that is not a number counts as out of reach.
  if (!(magnitude_squared(to_aim) <= GUARD_REACH * GUARD_REACH)) return;

  const Vec2 guard = body_point_nearest_aim(self);
  // Face the danger, unless it is almost straight above or below.
  const float toward = sign(self->threat_x - self->x);
  if (toward != static_cast<float>(self->facing) && std::fabs(to_aim.x) > GUARD_TURN_SLACK) {
    self->axis_x = toward;
  }
  // Move the hand toward that point: the stick eases off as it gets close,
  // and falls back to 0 once it would be a light touch.
  const float dy = guard.y - self->hand_y;
  const float k = std::clamp(sign(dy) * std::fabs(dy) / (std::fabs(dy) + ARM_SOFTNESS), -1.0f, 1.0f);
  const float stick = self->axis_y + k;
  self->axis_y = std::fabs(stick) < STICK_DEAD_ZONE ? 0.0f : stick;
  self->threat_x = self->threat_y = 0.0f;
}
