// Low to the floor: crouching, sliding, lying knocked down, crawling.
//
// stage: 0 crouch, 1 slide, 2 knocked down. state_b counts down the ticks
// after a slide slowed below 1 px/tick before crawling may start.
#include <cmath>
#include <cstdlib>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/match/game_state.h"
#include "game/render/game_particles.h"

namespace {

constexpr uint8_t CROUCH = 0;
constexpr uint8_t SLIDE = 1;
constexpr uint8_t KNOCKED_DOWN = 2;
constexpr int8_t DUCK_TICKS = 15;
constexpr int8_t SLIDE_END_CROUCH_TICKS = 3;
constexpr uint32_t CROUCH_FRAME = 11;
constexpr uint32_t CRAWL_CROUCH_FRAME = 62;  // alternates with CROUCH_FRAME
constexpr uint32_t SLIDE_FRAME = 12;
constexpr uint32_t CRAWL_SLIDE_FRAME = 63;   // alternates with SLIDE_FRAME
constexpr uint32_t KNOCKED_DOWN_FRAME = 35;
constexpr float TUCKED_ARM = 40.0f;
constexpr float PICKUP_RADIUS = 12.0f;
constexpr float SLIDE_FAST = 1.0f;           // |vx| above this still slides
constexpr uint8_t SLIDE_SETTLE_TICKS = 30;
constexpr float SLIDE_CRAWL_SPEED_SQ = 0.0625f;
constexpr float CROUCH_CRAWL_SPEED_SQ = 0.5f;
constexpr float SLIDE_FRICTION = 0.975f;
constexpr int8_t KNOCKDOWN_SHAKE = 10;

// Crawl frames swap every 2 px of travel.
uint32_t crawl_frame(const Thing* f, uint32_t a, uint32_t b) {
  return (static_cast<int>(std::floor(f->x / 2)) & 1) ? b : a;
}

void crawl(Thing* f, uint32_t a, uint32_t b) {
  f->vx = (f->axis_x < 0 ? -1.0f : 1.0f) * CRAWL_SPEED;
  f->frame = crawl_frame(f, a, b);
}

void enter(Thing* f, int entry) {
  if (entry == 1) {
    sfx_pip(0.5f, 60);
    f->frame = CROUCH_FRAME;
    f->cooldown = DUCK_TICKS;
    if (f->unarmed) try_pickup(f, 0, PICKUP_RADIUS);
  } else if (entry == 1000) {
    sfx_noise(600, 200);
    f->frame = SLIDE_FRAME;
    f->ghost = 1;
    f->stage = SLIDE;
    f->cooldown = DUCK_TICKS;
  } else if (entry == 1001) {
    f->frame = KNOCKED_DOWN_FRAME;
    f->stage = KNOCKED_DOWN;
    f->cooldown = DUCK_TICKS;
    if (!(f->events_old & EV_KNOCKED_DOWN)) jump_particles_ex(f->x, f->y, 0, 0);
    sfx_thump(150);
    if (std::abs(static_cast<int>(f->shake)) < KNOCKDOWN_SHAKE) f->shake = KNOCKDOWN_SHAKE;
  }
}

// The end of a duck and the presses. Returns true when the state changed.
bool transitions(Thing* f) {
  const bool down = f->cmds & CMD_DOWN;
  if (f->cooldown == 0) {
    if (f->stage == KNOCKED_DOWN || (!down && f->stage == CROUCH)) {
      anim_switch_ex(f, player_anim_stance, 1);
      return true;
    }
    if (!down && f->stage == SLIDE) {
      f->stage = CROUCH;
      f->ghost = 0;
      f->cooldown = SLIDE_END_CROUCH_TICKS;
      f->frame = CROUCH_FRAME;
    }
  }
  if (f->jump_press) {
    f->jump_press = 0;
    if (f->stage == CROUCH) {
      anim_switch_ex(f, player_anim_stance, 1);
    } else {
      anim_switch_ex(f, player_anim_duck, 1);
    }
    return true;
  }
  if (f->attack_press && try_attack_ex(f, 0)) {
    // A blow from the floor knocks down.
    if (f->unarmed) {
      f->state_a = 1;
    } else {
      f->action |= ACT_KNOCKDOWN;
    }
    return true;
  }
  return false;
}

void slide_on_floor(Thing* f) {
  if (std::fabs(f->vx) > SLIDE_FAST) {
    square_smoke(f->x, f->y, -f->vx * 0.25f, -0.25f);
    f->state_b = SLIDE_SETTLE_TICKS;
  } else {
    if (f->state_b > 0) f->state_b--;
    apply_brakes(f);
    if (f->axis_x != 0 && f->vx * f->vx < SLIDE_CRAWL_SPEED_SQ && f->state_b == 0) {
      crawl(f, SLIDE_FRAME, CRAWL_SLIDE_FRAME);
    }
  }
  if (f->unarmed) try_pickup(f, 0, PICKUP_RADIUS);
  f->vx *= SLIDE_FRICTION;
  if (game.game_ticks % 2 == 0 && f->frame == SLIDE_FRAME) slide_sound(f->vx, 0.0f);
}

}  // namespace

void player_anim_duck(Thing* f, int entry) {
  f->pose = POSE_DUCK;
  // The sword is tucked away at the feet.
  f->arm = TUCKED_ARM;
  f->hand_x = f->tip_x = f->x;
  f->hand_y = f->tip_y = f->y;
  enter(f, entry);

  if (!(f->bumped & BUMP_FLOOR)) {
    anim_switch_ex(f, player_anim_jump, 1000);
    return;
  }
  if (transitions(f)) return;

  if (f->stage == SLIDE) {
    slide_on_floor(f);
  } else {
    apply_brakes(f);
    if (f->stage == CROUCH && f->axis_x != 0 && f->cooldown == 0 &&
        f->vx * f->vx < CROUCH_CRAWL_SPEED_SQ) {
      crawl(f, CROUCH_FRAME, CRAWL_CROUCH_FRAME);
    }
  }
}
