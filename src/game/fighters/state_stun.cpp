// The stun after being struck, disarmed or parried: the fighter reels for
// about as many ticks as the stun's strength (its shudder runs down one a
// tick), then runs on.
#include <cstdlib>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"

namespace {

constexpr int STRONG_STUN = 30;   // disarmed, or a bound stab blocked
constexpr int HEAVY_STUN = 27;    // a kick
constexpr int LIGHT_STUN = 12;
constexpr int32_t STUN_ICON_TICKS = 15;
constexpr uint32_t ARMED_STUN_FRAME = 49;
constexpr uint8_t ARMED_STUN_FRAME2 = 6;
constexpr uint32_t UNARMED_STUN_FRAME = 51;
constexpr uint32_t STRUCK_FRAME = 56;
constexpr uint32_t STRUCK_OTHER_SIDE_FRAME = 53;
constexpr float STUN_FRICTION = 0.925f;

void start_stun(Thing* f) {
  if (!f->unarmed) {
    f->frame = ARMED_STUN_FRAME;
    f->frame2 = ARMED_STUN_FRAME2;
    f->wobble = 2.0f;
    f->arm *= 1.5f;
  } else {
    f->frame = UNARMED_STUN_FRAME;
    if (f->events & EV_STABBED) {
      f->frame = STRUCK_FRAME;
      // Struck from the side the body turns away from.
      const Thing* o = player_opponent(f);
      if (o) {
        const bool lower = o->hand_y > f->hand_y, higher = o->hand_y < f->hand_y;
        const bool same_way = o->facing == f->facing;
        if ((lower && same_way) || (higher && !same_way)) f->frame = STRUCK_OTHER_SIDE_FRAME;
      }
    }
  }
  int strength;
  if (f->events & (EV_DISARMED | EV_BIND_BLOCKED)) {
    strength = STRONG_STUN;
    sfx_creepy(300);
    f->icon = ICON_STUNNED;
    f->icon_timer = STUN_ICON_TICKS;
  } else {
    strength = (f->events & EV_HEAVY_BLOW) ? HEAVY_STUN : LIGHT_STUN;
  }
  if (std::abs(static_cast<int>(f->shake)) < strength) {
    f->shake = static_cast<int8_t>(f->shake < 0 ? -strength : strength);
  }
  f->state_d = static_cast<uint8_t>(f->shake / 2);
}

}  // namespace

void player_anim_stun(Thing* f, int entry) {
  f->pose = POSE_STUNNED;
  if (entry) start_stun(f);
  if (f->shake == static_cast<int8_t>(f->state_d)) f->frame++;
  if (f->unarmed) update_sword_arm_angle(f);
  update_sword_arm(f);
  f->wobble *= 0.8f;
  f->attack_press = 0;
  f->vx *= STUN_FRICTION;
  if (f->shake == 0) anim_switch_ex(f, player_anim_run, 1);
}
