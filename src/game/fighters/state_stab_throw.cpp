// The armed attacks: the stab (wind-up, thrust, hold, recovery; the hopping
// lunge) and the throw of the sword.
//
// The stab keeps its mode in `phase`: 0 plain; 1 bind (begun while the
// blades pushed against each other: a pommel blow, 7 ticks shorter); 2 beat
// (begun with the blades grinding or under the opponent's push, or after the
// arm was held off level: a short lunge, and it stuns the stabber when
// blocked); 3 raising the arm after a pommel disarm. state_d: 0 on the
// floor, 1 an airborne stab, 2 the hopping lunge.
#include <algorithm>
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "qor/util/sine.h"

namespace {

constexpr int8_t STAB_TICKS = 32;
constexpr int8_t STAB_TURN_TICK = 16;      // the thrust ends here and the arm comes back
constexpr int8_t BIND_SHORTER = 7;
constexpr int8_t STAB_UNBLOCKED_END = 10;  // an unblocked stab ends at this cooldown
constexpr int8_t BLOCKED_HOLD = 11;        // a blocked, bound stab holds its frame down to here
constexpr float LUNGE = 3.0f;
constexpr float BEAT_LUNGE = 0.75f;
constexpr float HOP_LUNGE = 0.75f;         // lunge factor of the hopping lunge
constexpr float HOP_VY = -0.75f;
constexpr float PULL_BACK = 3.0f;
constexpr float BLOCKED_PULL_BACK = 0.75f;
constexpr int CLASH_BEAT = 6;              // clash above this turns a bind into a beat
constexpr float STAB_REACH = 1.1f;
constexpr uint32_t THRUST_FRAME = 3;
constexpr uint32_t HOP_FRAME = 5;
constexpr uint32_t BLOCKED_BOUND_FRAME = 48;
constexpr uint8_t SWORD_FRAME = 6;
constexpr uint8_t SWORD_THRUST_FRAME = 7;

constexpr int MODE_PLAIN = 0, MODE_BIND = 1, MODE_BEAT = 2, MODE_RAISE = 3;

constexpr int8_t THROW_TICKS = 30;
constexpr int8_t THROW_RELEASE = 15;
constexpr int THROW_TAP_TICKS = 5;         // attack released this early: a lunge instead
constexpr uint32_t THROW_WIND_FRAME = 16, THROW_WIND_FRAME2 = 22;
constexpr uint32_t THROW_DONE_FRAME = 17, THROW_DONE_FRAME2 = 23;

bool on_floor(const Thing* f) { return f->bumped & BUMP_FLOOR; }
int mode(const Thing* f) { return static_cast<int>(f->phase); }

void start_stab(Thing* f, int entry) {
  f->cooldown = STAB_TICKS;
  f->wobble = 0.0f;
  int m = MODE_PLAIN;
  float lunge = LUNGE;
  const uint32_t ev = f->events;
  if (ev & EV_BLADES_LEVEL) {
    if (ev & EV_PUSH_AGAINST) {
      m = MODE_BIND;
      f->action |= ACT_BIND_STAB | ACT_IN_CONTACT;
    } else if (ev & (EV_GRIND | EV_OPP_PUSH_SAME | EV_OPP_PUSH_AGAINST)) {
      m = MODE_BEAT;
      f->action |= ACT_BEAT_STAB | ACT_IN_CONTACT;
      if (ev & EV_PUSH_SAME) f->action |= ACT_BIND_STAB;
      lunge = BEAT_LUNGE;
    } else if (ev & EV_PUSH_SAME) {
      m = MODE_BIND;
      f->action |= ACT_BIND_STAB | ACT_IN_CONTACT;
    } else {
      f->action |= ACT_IN_CONTACT;
    }
  }
  if (f->clash > CLASH_BEAT && m != MODE_PLAIN) m = MODE_BEAT;
  f->phase = static_cast<float>(m);
  SoundRequest* swish = sfx_noise(3000, 80);
  sfx_set_pitch(swish, 1.5f);
  f->action |= ACT_THRUST;
  f->reach = 0.0f;
  f->frame = THRUST_FRAME;
  if (entry == 1000 && f->state_d != 1) {
    lunge *= HOP_LUNGE;
    f->state_d = 2;
    f->vy = HOP_VY;
    f->frame = HOP_FRAME;
  }
  if (f->state_d != 1) f->vx += f->facing * lunge;
}

void stab_motion(Thing* f) {
  if (!on_floor(f)) {
    f->action |= ACT_KNOCKDOWN;
    if (f->state_d == 0) f->state_d = 1;
  }
  if (f->vx * f->facing < 0 || (f->action & (ACT_RETURNING | ACT_BLOCKED))) apply_brakes(f);
  switch (f->state_d) {
    case 1:
      if (on_floor(f)) {
        f->state_d = 0;
      } else {
        f->vx *= 0.975f;
      }
      break;
    case 2:
      if (on_floor(f)) apply_brakes(f);
      break;
    default:
      f->vx *= 0.95f;
      apply_brakes(f);
      break;
  }
}

void thrust(Thing* f) {
  f->thrust = std::min(1.0f, f->thrust + 0.5f);
  if (f->thrust >= 1.0f) f->state_c = 3;
  const float c = static_cast<float>(f->cooldown);
  const float s = std::clamp(sine_deg(c / STAB_TICKS * 180.0f - 55.0f), 0.0f, 1.0f);
  f->reach = s * s * s * STAB_REACH;
  if (f->shake) f->reach *= 0.5f;
}

// Half way: the thrust turns into the recovery.
void turn_back(Thing* f) {
  if (!f->state_d && !(f->action & ACT_KNOCKDOWN) && !(f->action & ACT_IN_CONTACT)) {
    if (!(f->action & ACT_BLOCKED)) {
      f->vx -= f->facing * PULL_BACK;
    } else if (!(f->action & ACT_WALL_STRUCK)) {
      f->vx -= f->facing * BLOCKED_PULL_BACK;
    }
  }
  f->action &= ~ACT_IN_CONTACT;
  if (f->action & ACT_BIND_STAB) f->cooldown = static_cast<int8_t>(f->cooldown - BIND_SHORTER);
  if (f->action & ACT_THRUST) f->action = (f->action & ~ACT_THRUST) | ACT_RETURNING;
}

void raise_arm(Thing* f) {
  if (f->arm < -30.0f) {
    f->phase = MODE_PLAIN;
    return;
  }
  f->arm = std::clamp(f->arm - 10.0f, -40.0f, 40.0f);
  f->reach = 0.0f;
  f->arm_smooth = (f->arm + f->arm_smooth) * 0.5f;
}

}  // namespace

void player_anim_stab(Thing* f, int entry) {
  f->pose = POSE_ARMED;
  if (entry) start_stab(f, entry);
  const uint32_t action_before = f->action;
  stab_motion(f);
  if (f->cooldown <= 0 || f->unarmed) {
    anim_switch_ex(f, player_anim_stance, 1);
    return;
  }
  if ((f->action & ACT_THRUST) && f->cooldown > STAB_TURN_TICK) thrust(f);
  if (f->cooldown == STAB_TURN_TICK) turn_back(f);
  if (f->action & ACT_THRUST) {
    f->frame = f->state_d == 2 ? HOP_FRAME : THRUST_FRAME;
  } else {
    const bool blocked_bound = (action_before & ACT_BLOCKED) &&
                               (action_before & (ACT_IN_CONTACT | ACT_WALL_STRUCK));
    if (blocked_bound && f->cooldown >= BLOCKED_HOLD) {
      f->frame = BLOCKED_BOUND_FRAME;
    } else {
      f->frame = static_cast<uint32_t>(f->cooldown / 15);
    }
    if (!(f->action & ACT_BLOCKED) && f->cooldown <= STAB_UNBLOCKED_END) {
      anim_switch_ex(f, player_anim_stance, 1);
      return;
    }
  }
  f->frame2 = f->thrust > 0.5f ? SWORD_THRUST_FRAME : SWORD_FRAME;
  if (mode(f) == MODE_RAISE) raise_arm(f);
  update_sword_arm_angle(f);
  update_sword_arm(f);
  // A blocked stab is no beat any more.
  if ((f->events & EV_STRIKE_GUARDED) && mode(f) == MODE_BEAT) f->phase = MODE_PLAIN;
  if (player_opponent(f) && !(f->action & ACT_BLOCKED)) {
    if (mode(f) == MODE_BIND && f->shake == 0) {
      f->action |= ACT_BLOW_LIVE;  // a pommel blow
      f->wobble = -1.25f;
    } else {
      f->action |= ACT_POINT_LIVE;
    }
  }
}

void player_anim_throw(Thing* f, int entry) {
  f->pose = POSE_THROW;
  if (entry) {
    f->cooldown = THROW_TICKS;
    f->frame = THROW_WIND_FRAME;
    f->frame2 = THROW_WIND_FRAME2;
    f->thrust = 1.0f;
  }
  const int c = f->cooldown;
  if (c > THROW_RELEASE) {
    f->thrust = 1.0f - static_cast<float>(THROW_TICKS - c) / THROW_RELEASE;
    if (THROW_TICKS - c >= THROW_TAP_TICKS && !(f->cmds & CMD_ATTACK)) {
      // Let go early: a lunge instead of a throw.
      anim_switch_ex(f, player_anim_stab, 1000);
      return;
    }
    apply_brakes(f);
    f->reach = 0.35f - 0.35f * sine_deg(std::fabs(f->arm));
    update_sword_arm_angle(f);
    update_sword_arm(f);
    return;
  }
  if (c == THROW_RELEASE && !f->unarmed) {
    sword_release_throw(f);
    f->action = ACT_THROW_RELEASED;
    return;
  }
  if (c <= 0) {
    anim_switch_ex(f, player_anim_run, 1);
    return;
  }
  f->frame = THROW_DONE_FRAME;
  f->frame2 = THROW_DONE_FRAME2;
  f->thrust = static_cast<float>(c) / THROW_RELEASE;
  apply_brakes(f);
}
