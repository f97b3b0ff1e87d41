// The sword arm: its height, shudder, blade contact with the opponent's
// blade, and the hand and tip positions that combat tests.
//
// The arm height is in degrees, -80..80, negative raised. The blade is drawn
// horizontal from the hand; `reach` (0..1) sets its length, 2 px at 0 and
// 16 px at 1.
#include <algorithm>
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/fighter_states.h"
#include "game/match/win_condition.h"
#include "game/render/game_particles.h"
#include "qor/util/calc.h"

namespace {

constexpr float ARM_STICK_SCALE = 10.0f;   // arm_target per unit of stick
constexpr float ARM_LEVEL = 10.0f;         // |arm| up to this counts as level
constexpr float ARM_LIMIT = 40.0f;
constexpr float ARM_LIMIT_SHAKING = 80.0f;
constexpr int CLASH_MAX = 10;
constexpr float HAND_FORWARD = 6.0f;       // hand ahead of the feet
constexpr float HAND_DROP = 5.0f;          // hand y offset at arm 40
constexpr float BLADE_MIN = 0.125f;        // blade length share at reach 0
constexpr float BLADE_PX = 16.0f;
constexpr float THRUST_HAND = 6.0f;        // hand travel per unit of thrust
constexpr float HANDS_NEAR_SQ = 196.0f;    // hands within 14 px
constexpr float SAME_FOOTING = 5.0f;       // feet heights this close
constexpr float BLADES_LEVEL_DY = 4.0f;

bool in_blade_state(const Thing* f) {
  return f->state_fn == player_anim_stance || f->state_fn == player_anim_jump ||
         f->state_fn == player_anim_run || (f->action & ACT_STRIKE_MASK);
}

// a's blade tip is past b's hand (seen from a).
bool is_tip_crossed_hand(const Thing* a, const Thing* b) {
  return sign(a->x - b->x) != sign(a->tip_x - b->hand_x);
}

bool blades_can_touch(const Thing* f, const Thing* o) {
  if (!o || f->unarmed || o->unarmed || o->freeze != 0 || game_is_win_condition()) return false;
  if (!in_blade_state(f) || !in_blade_state(o)) return false;
  const bool faces = static_cast<float>(f->facing) == sign(o->x - f->x);
  if (!faces || f->facing == o->facing) return false;
  const float dx = f->hand_x - o->hand_x;
  if (!(dx * dx <= HANDS_NEAR_SQ || dx * f->facing >= 0)) return false;
  return std::fabs(f->y - o->y) <= SAME_FOOTING;
}

void blade_contact(Thing* f, Thing* o) {
  const bool crossed = is_tip_crossed_hand(f, o) || is_tip_crossed_hand(o, f);
  if (std::fabs(f->hand_y - o->hand_y) > BLADES_LEVEL_DY) {
    if (crossed) f->events_new |= EV_BLADES_CLOSE | EV_BLADES_CROSSED;
    return;
  }
  f->events_new |= EV_BLADES_CLOSE;
  if (static_cast<int>(f->arm_target) != 0) {
    if (sign(f->arm) != sign(f->arm_target) && (f->events & EV_OPP_PUSH_SAME)) {
      f->events_new |= EV_PUSH_AGAINST;
      o->events_new |= EV_OPP_PUSH_AGAINST;
    } else {
      f->events_new |= EV_PUSH_SAME;
      o->events_new |= EV_OPP_PUSH_SAME;
    }
  }
  if ((std::fabs(o->arm) < 40 || std::fabs(o->vy) > 1) && (f->events & EV_PUSHED_TO_HEIGHT) &&
      !(f->events_old & (EV_PUSHED_TO_HEIGHT | EV_OPP_PUSH_AGAINST))) {
    f->events_new |= EV_GRIND;
    sparks_ex(20, 16, (f->tip_x + o->tip_x) * 0.5f, (f->tip_y + o->tip_y) * 0.5f, 1.0f, 0.8f, 0.3f,
              0.5f, 1.0f, 0.95f);
    sfx_sword_ching(0.75f, 0.5f);
  }
  f->events_new |= EV_BLADES_LEVEL;
  // The stronger push wins the height.
  if (o->arm_target != 0 && std::fabs(o->arm_target + o->arm) >= 20) {
    f->events_new |= EV_PUSHED_TO_HEIGHT;
    f->arm += (o->arm - f->arm) * 0.5f;
  }
}

}  // namespace

void update_sword_arm_angle(Thing* f) {
  if (!(f->action & ACT_THRUST)) f->arm_target = ARM_STICK_SCALE * f->axis_y;
  if (f->shake == 0) {
    f->wobble *= 0.75f;
    f->arm = 0.9f * f->arm + f->arm_target;
  } else {
    // A shuddering arm lags behind the stick.
    f->wobble *= 0.95f;
    f->arm = 0.95f * f->arm + 0.125f * f->arm_target;
  }
}

void update_sword_arm(Thing* f) {
  const float arm_at_start = std::fabs(f->arm);
  Thing* o = player_opponent(f);
  if (blades_can_touch(f, o)) blade_contact(f, o);

  const float limit = f->shake ? ARM_LIMIT_SHAKING : ARM_LIMIT;
  if (arm_at_start > ARM_LEVEL) {
    f->clash = f->clash > 8 ? CLASH_MAX : std::max(0, f->clash + 1);
    f->arm = std::clamp(f->arm, -limit, limit);
  } else {
    if (f->clash > 0) f->clash--;
    if (f->shake) f->arm = std::clamp(f->arm, -limit, limit);
  }

  f->angle = -f->arm_smooth * f->thrust +
             (sign(f->arm_smooth - 0.1f) * 20 + f->arm_smooth * 0.5f) * f->wobble * 2;
  f->hand_x = f->x + f->facing * HAND_FORWARD;
  f->hand_y = f->y + f->arm / ARM_LIMIT * HAND_DROP;

  const float reach = f->reach;  // the tip uses the reach before it is halved
  if (f->action & ACT_THRUST) {
    f->arm_smooth = (f->arm + f->arm_smooth) * 0.4f;
  } else {
    f->tip_vx = f->tip_vy = 0.0f;
    f->reach *= 0.5f;
    f->arm_smooth = (f->arm + f->arm_smooth) * 0.5f;
  }
  const float old_tip_x = f->tip_x, old_tip_y = f->tip_y;
  f->tip_x = f->hand_x + f->facing * (reach * (1.0f - BLADE_MIN) + BLADE_MIN) * BLADE_PX;
  f->tip_y = f->hand_y;
  f->tip_vx = f->tip_x - old_tip_x;
  f->tip_vy = f->tip_y - old_tip_y;
  f->hand_x += f->thrust * THRUST_HAND * f->facing;
}
