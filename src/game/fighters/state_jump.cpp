// In the air: jumps, falls, wall slides and wall jumps.
//
// state_c counts the wall jumps of this airborne spell (3 at most; a ceiling
// hit uses them all up). stage holds the wall bit (BUMP_WALL_*) while the
// fighter slides down a wall. cooldown is the grace period after walking off
// a ledge, during which a jump press still takes off.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/match/game_state.h"
#include "game/render/game_particles.h"
#include "game/world/tiledef.h"
#include "qor/util/sine.h"

namespace {

constexpr int8_t LEDGE_GRACE_TICKS = 6;      // entry 1000
constexpr int8_t NO_CONTROL_TICKS = 15;      // entry 1001
constexpr uint32_t ARMED_RISE_FRAME = 29;
constexpr uint32_t ARMED_FALL_FRAME = 30;
constexpr uint32_t UNARMED_RISE_FRAME = 8;
constexpr uint32_t UNARMED_FALL_FRAME = 9;
constexpr uint32_t WALL_SLIDE_FRAME = 40;
constexpr uint32_t SHAKEN_FALL_FRAME = 41;
constexpr uint32_t WALL_KICK_FRAME = 44;
constexpr uint32_t EXHAUSTED_FRAME = 61;
constexpr uint8_t EXHAUSTED = 4;             // state_c once the exhaustion was shown
constexpr int32_t EXHAUSTED_ICON_TICKS = 15;
constexpr int8_t EXHAUSTED_SHAKE = 15;
constexpr uint32_t WALL_LETGO_TICKS = 5;     // ticks off the wall before the slide ends
constexpr float THROW_KICK_VX = 3.0f;        // pushing off a wall with a throw ...
constexpr float ATTACK_KICK_VX = 2.25f;      // ... or an attack
constexpr float CATCH_RADIUS = 8.0f;         // a flying sword caught in the air
constexpr float SPIN_DECAY = 0.9f;

float wall_jump_factor(int used) { return 1.0f / (1.0f + WALL_JUMP_DECAY * used); }

// +1 when the wall of this slide or contact is on the right, -1 left.
int wall_side(const Thing* f) {
  if (f->stage & BUMP_WALL_RIGHT) return 1;
  if (f->stage & BUMP_WALL_LEFT) return -1;
  return is_pos_solid(f->x + WALL_JUMP_REACH, f->y) ? 1 : -1;
}

bool near_wall(const Thing* f) {
  return is_pos_solid(f->x - WALL_JUMP_REACH, f->y) || is_pos_solid(f->x + WALL_JUMP_REACH, f->y);
}

bool wall_jump(Thing* f) {
  if (!(near_wall(f) || f->stage) || f->vy < WALL_JUMP_MIN_VY || f->state_c >= MAX_WALL_JUMPS ||
      !f->jump_press) {
    return false;
  }
  const int used = f->state_c;
  const int side = wall_side(f);
  const float phase = f->phase;
  f->jump_press = 0;
  do_jump(f);
  const bool down = f->cmds & CMD_DOWN;
  const float vx = -side * WALL_JUMP_VX;
  const float vy = down ? 0.0f : f->vy * wall_jump_factor(used);
  // Away from the wall before the new entry runs, so it does not take the
  // old push into the wall for a slide; the full impulse stands this tick.
  f->vx = vx;
  f->vy = vy;
  anim_switch_ex(f, player_anim_jump, 1);
  f->vx = vx;
  f->vy = vy;
  f->phase = phase;
  f->state_c = static_cast<uint8_t>(used + 1);
  if (!down) walljump_effect(f, wall_jump_factor(used));
  if (f->axis_x == 0) f->facing = f->vx < 0 ? -1 : 1;
  return true;
}

// A throw or attack started while sliding down a wall kicks off from it.
void kick_off_wall(Thing* f, int wall, float speed) {
  const int away = (wall & BUMP_WALL_RIGHT) ? -1 : 1;
  f->facing = static_cast<int8_t>(away);
  f->vx = away * speed;
  f->vy = 0.0f;
  walljump_effect(f, 1.0f);
}

bool throw_or_attack(Thing* f) {
  const int wall = f->stage;
  if (try_throw_sword(f)) {
    if (wall) kick_off_wall(f, wall, THROW_KICK_VX);
    return true;
  }
  if (f->attack_press && try_attack_ex(f, 0)) {
    if (wall) {
      kick_off_wall(f, wall, ATTACK_KICK_VX);
      f->frame = WALL_KICK_FRAME;
    }
    return true;
  }
  return false;
}

// The rules of an ordinary tick once the grace period is over. Returns true
// when the fighter left the state.
bool ordinary_tick(Thing* f) {
  if (f->bumped & BUMP_FLOOR) {
    anim_switch_ex(f, player_anim_run, 1);
    return true;
  }
  if (f->bumped & BUMP_CEILING) f->state_c = MAX_WALL_JUMPS;
  if (wall_jump(f)) return true;
  if (!f->state_d && throw_or_attack(f)) return true;
  if (f->events & EV_BODY_CONTACT) head_bump(f);
  return false;
}

bool touching_wall(const Thing* f, int bits) { return (f->bumped | f->bumped_old) & bits; }

void exhausted(Thing* f) {
  f->state_c = EXHAUSTED;
  f->icon = ICON_EXHAUSTED;
  f->icon_timer = EXHAUSTED_ICON_TICKS;
  sfx_noise(200, 400);
  if (std::abs(static_cast<int>(f->shake)) < EXHAUSTED_SHAKE) f->shake = EXHAUSTED_SHAKE;
}

// Steering in the air, or clinging to and sliding down a wall.
void steer_and_slide(Thing* f) {
  if (f->stage && touching_wall(f, f->stage)) {
    const int side = (f->stage & BUMP_WALL_RIGHT) ? 1 : -1;
    // Pressing into the wall; once exhausted the stick may push away.
    const float push = f->state_c >= MAX_WALL_JUMPS ? f->axis_x : static_cast<float>(side);
    if (!f->state_d) f->vx += push * RUN_ACCEL;
  } else if (!f->state_d) {
    f->vx += f->axis_x * RUN_ACCEL;
    update_vel_flip(f);
  }

  const int bit = f->vx > 0 ? BUMP_WALL_RIGHT : BUMP_WALL_LEFT;
  if (touching_wall(f, bit) && f->axis_x * f->vx > 0) {
    f->stage = static_cast<uint8_t>(bit);
    f->count = 0;
  }
  if (!f->stage) return;
  if (!touching_wall(f, f->stage)) {
    if (f->count > WALL_LETGO_TICKS) f->stage = 0;
    return;
  }

  const int side = (f->stage & BUMP_WALL_RIGHT) ? 1 : -1;
  f->frame = WALL_SLIDE_FRAME;
  if (f->state_c >= MAX_WALL_JUMPS) {
    f->frame = EXHAUSTED_FRAME;
    if (f->state_c == MAX_WALL_JUMPS) exhausted(f);
  }
  f->facing = static_cast<int8_t>(-side);
  const bool down = f->cmds & CMD_DOWN;
  if (f->state_c == 0 && !down) f->vy -= WALL_CLING;
  const float k = WALL_SLIDE_BASE + WALL_SLIDE_PER_JUMP * f->state_c + (down ? 1.0f : 0.0f);
  f->vy *= std::clamp(k, 0.0f, WALL_SLIDE_MAX);
  if (game.game_ticks % 2 == 0) {
    slide_sound(0.0f, f->vy);
    square_smoke(f->x + side * 4.0f, f->y - 8.0f, -side * 0.25f, 0.0f);
  }
}

}  // namespace

void player_anim_jump(Thing* f, int entry) {
  if (entry == 1000) f->cooldown = LEDGE_GRACE_TICKS;
  if (entry == 1001) {
    f->cooldown = NO_CONTROL_TICKS;
    f->state_d = 1;
  }
  f->spin_angle *= SPIN_DECAY;

  if (f->cooldown > 0) {
    if (f->jump_press && f->state_d != 1) {
      f->jump_press = 0;
      do_jump(f);
      f->cooldown = 0;
    }
  } else if (entry == 0 && ordinary_tick(f)) {
    return;
  }

  f->phase += 1;
  const bool rising = f->vy < 0;
  if (f->unarmed) {
    f->frame = rising ? UNARMED_RISE_FRAME : UNARMED_FALL_FRAME;
  } else {
    f->frame = rising ? ARMED_RISE_FRAME : ARMED_FALL_FRAME;
  }
  f->reach = 0.35f - 0.35f * sine_deg(std::fabs(f->arm));
  update_sword_arm_angle(f);
  update_sword_arm(f);
  steer_and_slide(f);
  if (f->vy > 0 && f->shake > 0 && !f->stage) {
    f->frame = SHAKEN_FALL_FRAME;
    f->arm *= 0.5f;
  }

  if (f->cooldown == 0) f->state_d = 0;
  apply_brakes(f);
  if (f->unarmed) {
    try_pickup(f, 1, CATCH_RADIUS);
    if (f->unarmed) return;
  }
  f->action |= ACT_GUARD;
}
