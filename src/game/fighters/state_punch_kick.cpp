// The unarmed attacks: the punch and the kicks (standing, running, flying,
// from a crouch, and the hop kick of a flying kick that lands at once).
//
// Kick fields: state_a 1 = started from a crouch (set by the duck state),
// 2 = restarting as a hop kick; state_d 0 standing, 1 airborne, 2 landed
// (or a running kick's hop).
#include <algorithm>
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "qor/util/sine.h"

namespace {

constexpr int8_t PUNCH_TICKS = 13;
constexpr int8_t PUNCH_HALF = 6;           // the fist turns back here
constexpr int8_t PUNCH_BLOCKED_TICKS = 11; // a blocked punch keeps the puncher this long
constexpr float PUNCH_LUNGE = 2.0f;
constexpr float PUNCH_LENGTH = 6.0f;
constexpr uint32_t PUNCH_FRAME = 32, PUNCH_OUT_FRAME = 21;
constexpr uint8_t FIST_OUT_FRAME2 = 34, FIST_BACK_FRAME2 = 33;

constexpr int8_t KICK_TICKS = 22;
constexpr int8_t RUNNING_KICK_TICKS = 38;
constexpr int8_t HOP_KICK_TICKS = 33;
constexpr int8_t AIR_KICK_TICKS = 44;
constexpr float AIR_KICK_DURATION = 46.2f; // a knock-down kick's timing after its start
constexpr uint32_t RESTART_WINDOW = 4;     // a flying kick landing this soon becomes a hop kick
constexpr float KICK_LUNGE = 3.0f;
constexpr float KICK_HOP_VY = 1.5f;
constexpr float KICK_RECOIL = 2.1f;
constexpr float KICK_LENGTH = 8.0f;
constexpr uint32_t AIR_KICK_FRAME = 18;
constexpr uint32_t KICK_FRAME = 36;
constexpr uint8_t KICK_LEG_FRAME = 39;
constexpr uint32_t RUNNING_KICK_FRAME = 60;
constexpr uint32_t CROUCH_KICK_FRAME = 65;
constexpr uint8_t CROUCH_KICK_FRAME2 = 66;
constexpr uint8_t FOOT_OUT_FRAME2 = 38, FOOT_BACK_FRAME2 = 37;

bool on_floor(const Thing* f) { return f->bumped & BUMP_FLOOR; }

// Starts (or restarts) a kick; returns its duration, which is the cooldown
// it starts with, so the first tick is m = 1 and nothing is out or live yet.
int8_t start_kick(Thing* f, int entry, bool restart) {
  if (!f->state_a) sfx_noise(1200, 120);  // the whoosh
  if (!on_floor(f) && !restart) f->action |= ACT_KNOCKDOWN;
  if (f->action & ACT_KNOCKDOWN) {
    f->frame = AIR_KICK_FRAME;
    f->cooldown = AIR_KICK_TICKS;
    f->action |= ACT_THRUST;
    return AIR_KICK_TICKS;
  }
  f->frame = KICK_FRAME;
  f->frame3 = KICK_LEG_FRAME;
  if (entry == 1 && !restart) {
    f->action |= ACT_THRUST;
    f->cooldown = KICK_TICKS;
    f->vx += f->facing * KICK_LUNGE;
    return KICK_TICKS;
  }
  // A running kick, or the restart as a hop kick: a hop forward that
  // knocks down whatever it lands on.
  const int8_t ticks = restart ? HOP_KICK_TICKS : RUNNING_KICK_TICKS;
  if (restart) f->state_a = 0;
  f->state_d = 2;
  f->frame = RUNNING_KICK_FRAME;
  f->frame3 = 0;
  f->cooldown = ticks;
  f->arm *= 0.25f;
  f->vy -= KICK_HOP_VY;
  f->action |= ACT_KNOCKDOWN | ACT_THRUST;
  f->vx = f->facing * std::max(std::fabs(f->vx), 2.0f);
  return ticks;
}

// The kick's timing scale for this tick; knock-down kicks end on landing.
// Returns 0 when the kick ended.
float kick_duration(Thing* f) {
  if (f->action & ACT_KNOCKDOWN) {
    if (on_floor(f)) {
      f->thrust = 0.0f;
      anim_switch_ex(f, player_anim_stance, 1);
      return 0.0f;
    }
    if (f->state_d <= 1) f->vx *= 0.975f;
    return f->frame == KICK_FRAME ? static_cast<float>(KICK_TICKS) : AIR_KICK_DURATION;
  }
  if (!f->state_a) f->vx *= 0.95f;
  apply_brakes(f);
  return KICK_TICKS;
}

// Half way: a grounded kick recoils and the foot comes back.
void kick_turn(Thing* f, float duration) {
  if (static_cast<int>(duration / 2) != f->cooldown + 1) return;
  if (!(f->action & ACT_KNOCKDOWN) && f->vx * f->facing > 0 && !f->state_d) {
    float recoil = KICK_RECOIL;
    const bool landed = f->action & ACT_CONNECTED;
    const bool soft = f->state_a && !(f->action & (ACT_BLOCKED | ACT_WALL_STRUCK));
    if (landed || soft) recoil *= 0.5f;
    f->vx -= f->facing * recoil;
  }
  if (f->action & ACT_THRUST) f->action = (f->action & ~ACT_THRUST) | ACT_HALF_TIME | ACT_RETURNING;
}

void kick_out(Thing* f, float m) {
  f->thrust = std::min(1.0f, f->thrust + 0.5f);
  const float s = std::clamp(sine_deg(m * 180.0f - 55.0f), 0.0f, 1.0f);
  f->reach = s * s * s * 0.25f;
  if (f->state_a) {
    f->frame = CROUCH_KICK_FRAME;
    f->frame2 = CROUCH_KICK_FRAME2;
    f->frame3 = 0;
  } else {
    f->frame2 = FOOT_OUT_FRAME2;
  }
  if ((f->action & ACT_THRUST) && player_opponent(f)) f->action |= ACT_BLOW_LIVE;
}

// Returns true when the kicker left the state (landing on a head).
bool kick_back(Thing* f) {
  if (f->state_a && f->count > 3) {
    f->frame = CROUCH_KICK_FRAME;
    f->frame2 = CROUCH_KICK_FRAME2;
  } else {
    f->frame2 = FOOT_BACK_FRAME2;
  }
  if (f->state_d == 1) {
    f->arm *= 0.5f;
    if ((f->events & EV_BODY_CONTACT) && head_bump(f)) {
      anim_switch_ex(f, player_anim_jump, 1);
      return true;
    }
  }
  update_sword_arm_angle(f);
  return false;
}

}  // namespace

void update_fistfight_points(Thing* f, float length) {
  f->arm = std::clamp(f->arm, -40.0f, 40.0f);
  f->hand_x = f->x + f->facing * 6.0f;
  f->hand_y = f->y + f->arm / 40.0f * 5.0f;
  const float old_x = f->tip_x, old_y = f->tip_y;
  f->tip_x = f->hand_x + f->facing * length * (f->thrust + f->reach);
  f->tip_y = f->hand_y;
  f->tip_vx = f->tip_x - old_x;
  f->tip_vy = f->tip_y - old_y;
}

void player_anim_punch(Thing* f, int entry) {
  f->layer = -2;
  apply_brakes(f);
  if (!on_floor(f)) f->action |= ACT_KNOCKDOWN;
  f->pose = POSE_UNARMED;
  if (entry) {
    f->action = ACT_THRUST | (on_floor(f) ? 0u : ACT_KNOCKDOWN);
    f->stage = 1;
    f->cooldown = PUNCH_TICKS;
    f->vx += f->facing * PUNCH_LUNGE;
  }
  f->frame = PUNCH_FRAME;
  f->frame3 = 0;
  const int c = f->cooldown;
  if (c == PUNCH_HALF && !(f->action & ACT_HALF_TIME)) {
    if (f->action & (ACT_BLOCKED | ACT_WALL_STRUCK)) {
      f->cooldown = PUNCH_BLOCKED_TICKS;
      f->vx -= f->facing;
    } else {
      f->vx -= f->facing * 0.5f;
    }
    f->action = (f->action | ACT_HALF_TIME) & ~ACT_THRUST;
  }
  if (static_cast<float>(c) / PUNCH_TICKS < 0.95f && c > PUNCH_HALF - 1 &&
      !(f->action & ACT_CONNECTED)) {
    f->frame2 = FIST_OUT_FRAME2;
    f->thrust = std::min(1.0f, f->thrust + 0.25f);
    update_fistfight_points(f, PUNCH_LENGTH);
    if (f->action & ACT_THRUST) f->action |= ACT_BLOW_LIVE;
  } else {
    f->frame = PUNCH_OUT_FRAME;
    f->frame2 = FIST_BACK_FRAME2;
  }
  if (f->cooldown <= 0) anim_switch_ex(f, player_anim_stance, 1);
}

void player_anim_kick(Thing* f, int entry) {
  f->layer = -2;
  f->pose = POSE_UNARMED;
  if (f->events & EV_GUARD_CAUGHT) f->action |= ACT_WALL_STRUCK;
  bool restart = false;
  if (!on_floor(f)) {
    if (f->state_d == 0 && f->count > 0) {
      f->vx *= 0.5f;
      f->action |= ACT_KNOCKDOWN;
      f->state_d = 1;
    }
  } else if (f->state_d && entry == 0) {
    f->state_d = 2;
    if (f->count <= RESTART_WINDOW) {
      f->action &= ~ACT_KNOCKDOWN;
      f->state_a = 2;
      restart = true;
    }
  }
  float duration;
  if (entry || restart) {
    duration = start_kick(f, entry, restart);
  } else {
    duration = kick_duration(f);
    if (duration == 0.0f) return;
  }
  if (f->cooldown <= 0) {
    anim_switch_ex(f, player_anim_stance, 1);
    return;
  }
  const float m = static_cast<float>(f->cooldown) / duration;
  if (m <= 0.5f && f->action) kick_turn(f, duration);
  if (m > 0.5f && m < 0.95f) {
    kick_out(f, m);
  } else if (kick_back(f)) {
    return;
  }
  if (m < 0.95f) update_fistfight_points(f, KICK_LENGTH);
}
