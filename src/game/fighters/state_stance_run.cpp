// Standing and running.
#include <cmath>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/match/game_state.h"
#include "game/render/game_particles.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/util/sine.h"

namespace {

// Used only by close_guard: both the 58 px and the 3-tile limits must hold, and then the pair must
// either face each other or be within 2.5 radii.
constexpr float CLOSE_GUARD_DX = 58.0f;      // opponent this close horizontally ...
constexpr int CLOSE_GUARD_TILES_DY = 3;      // ... and within 3 tile heights
constexpr float CLOSE_GUARD_BODY = 2.5f;     // or nearer than 2.5 radii: close guard
constexpr int RUN_CONTACT_TICKS = 15;        // body contact stops a run after this long
constexpr float ARMED_STANCE_REACH = 0.25f;
constexpr uint8_t ARMED_ARM_FRAME = 6;
constexpr uint8_t UNARMED_ARM_FRAME = 27;
constexpr uint32_t UNARMED_FRAME_OFFSET = 24;
constexpr uint32_t RUN_FRAME = 8;            // run cycle frames 8..10
constexpr uint32_t RUN_STEP_FRAME = 10;      // the footstep frame

bool on_floor(const Thing* f) { return f->bumped & BUMP_FLOOR; }

bool pressing_sideways(const Thing* f) { return f->cmds & (CMD_LEFT | CMD_RIGHT); }

// The run / stance cycle: 3 frames over a phase of 0..100.
uint32_t cycle_frame(float phase) {
  // Truncates phase/8 + 1 and takes it mod 3, so each step of 8 in phase moves one frame. For
  // example, phase 20 gives 3.5, then 3, then frame 0. The next line brings a negative k from a
  // negative idle-sway phase back into 0..2: phase -20 gives -1.5, then -1, then frame 2.
  const int k = static_cast<int>(phase / 8 + 1) % 3;
  return static_cast<uint32_t>((k + 3) % 3);
}

float advance_phase(const Thing* f) {
  // Adds the speed along the facing to the phase; the +100 keeps fmod positive for a backward
  // step. For example, phase 5 backing at 2 px per tick gives 103, which wraps to 3.
  return std::fmod(f->facing * f->vx + f->phase + 100, 100.0f);
}

// Acceleration is skipped while shuddering and pushing toward the facing.
bool may_push(const Thing* f) { return !(f->shake != 0 && f->axis_x * f->facing > 0); }

// Reach falls as the arm leaves level, then the arm follows the stick.
void arm_follow_stick(Thing* f) {
  // The reach is set before update_sword_arm, which takes it for the blade tip's length and then
  // halves it.
  f->reach = 0.35f - 0.35f * sine_deg(std::fabs(f->arm));
  update_sword_arm_angle(f);
  update_sword_arm(f);
}

bool faces(const Thing* f, const Thing* o) {
  return static_cast<float>(f->facing) == sign(o->x - f->x);
}

// Close to a living opponent: no running, but pressing toward it turns to
// face it.
bool close_guard(Thing* f) {
  const Thing* o = player_opponent(f);
  if (!o || o->dead) return false;
  const float dx = o->x - f->x;
  if (std::fabs(o->y - f->y) > CLOSE_GUARD_TILES_DY * tile_h()) return false;
  if (std::fabs(dx) > CLOSE_GUARD_DX) return false;
  const bool face_to_face = faces(f, o) && f->facing != o->facing;
  // Fighters that are not face to face still count as close inside 2.5 radii. For example, a
  // radius of 8 gives 20 px.
  if (!face_to_face && !(std::fabs(dx) < CLOSE_GUARD_BODY * f->radius)) return false;
  const uint8_t toward = dx < 0 ? CMD_LEFT : CMD_RIGHT;
  // Only pressing toward the opponent turns the fighter. Pressing away keeps the facing, but the
  // true result still stops the switch to running below.
  if (f->cmds & toward) f->facing = dx < 0 ? -1 : 1;
  return true;
}

void stance_frames(Thing* f) {
  if (pressing_sideways(f)) {
    f->phase = advance_phase(f);
  } else {
    // Idle sway, out of step between the two fighters.
    f->phase = std::floor(sine_deg(f->slot * 123.0 + game.game_ticks * 10.0) * 8 * f->facing);
  }
  if (f->unarmed) {
    f->pose = POSE_UNARMED;
    f->frame2 = UNARMED_ARM_FRAME;
    f->stage = 2;
  } else {
    f->pose = POSE_ARMED;
    f->frame2 = ARMED_ARM_FRAME;
    f->reach = ARMED_STANCE_REACH;
  }
  // Unarmed frames sit 24 above the armed ones.
  f->frame = cycle_frame(f->phase) + (f->unarmed ? UNARMED_FRAME_OFFSET : 0);
  f->vx *= STANCE_DAMP;
}

}  // namespace

// The order of the checks gives the priority: airborne, then down toward a run, then duck, then
// attack, then the stance frames, guard, jump or run, and arm.
void player_anim_stance(Thing* f, int entry) {
  if (!on_floor(f)) {
    anim_switch_ex(f, player_anim_jump, entry == 1 ? 1 : 1000);
    return;
  }
  if (f->cmds & CMD_DOWN) {
    const Thing* o = player_opponent(f);
    // Events of this tick or the last are both used, so contact a tick old still blocks the run.
    const bool touching = (f->events | f->events_old) & EV_BODY_CONTACT;
    if (!(o && faces(f, o) && touching) && try_run(f)) return;
  }
  if (try_duck(f, 0)) return;
  if (f->attack_press && try_attack_ex(f, 0)) return;

  // Frames and damping are set before the guard test, so a tick that leaves through try_jump or
  // try_run has still set them.
  stance_frames(f);
  const bool guarding = close_guard(f);
  if (try_jump(f) || try_run(f)) return;
  arm_follow_stick(f);

  // Running starts only on ticks with entry 0 when not guarding. Pressing into a solid tile at the
  // hand in the facing direction stays in stance, but pressing away from it still runs.
  if (!guarding && pressing_sideways(f) && entry == 0) {
    const int dir = (f->cmds & CMD_RIGHT) ? 1 : -1;
    const bool wall_at_hand = is_pos_solid(f->hand_x, f->y - 1);
    if (!(wall_at_hand && dir == f->facing)) {
      anim_switch_ex(f, player_anim_run, 1);
      return;
    }
  }
  if (may_push(f)) f->vx += f->axis_x * RUN_ACCEL;
  if (entry == 0 && !f->unarmed) {
    f->action |= ACT_GUARD;
    try_wall_sword_collide(f);
  }
}

void player_anim_run(Thing* f, int entry) {
  if (!on_floor(f)) {
    anim_switch_ex(f, player_anim_jump, entry ? 1 : 1000);
    return;
  }
  if (entry == 0) {
    const bool wall_at_hand = is_pos_solid(f->hand_x, f->y - 1);
    // Body contact ends the run only once count is past 15, so a brief touch does not.
    const bool held_up = (f->events & EV_BODY_CONTACT) && f->count > RUN_CONTACT_TICKS;
    if (wall_at_hand || held_up) {
      anim_switch_ex(f, player_anim_stance, 1);
      return;
    }
  }
  if (try_duck(f, std::fabs(f->vx) > 1) || try_jump(f)) return;
  apply_brakes(f);
  // No push while cooldown runs; an unarmed fighter pushes UNARMED_RUN_BOOST times harder.
  if (f->cooldown == 0 && may_push(f)) {
    f->vx += f->axis_x * RUN_ACCEL * (f->unarmed ? UNARMED_RUN_BOOST : 1.0f);
    update_vel_flip(f);
  }

  f->phase = advance_phase(f);
  const uint32_t frame = RUN_FRAME + cycle_frame(f->phase);
  // Frame 10 comes from cycle 2, which is phase 8..15 or 32..39 and so on. The sound and the smoke
  // come only on the tick the cycle enters it; the smoke starts 2 px behind the fighter and drifts
  // back and up.
  if (frame == RUN_STEP_FRAME && f->frame != RUN_STEP_FRAME) {
    sfx_noise(400, 30);
    square_smoke(f->x - f->facing * 2.0f, f->y, -f->facing * 0.25f, -0.25f);
  }
  f->frame = frame;

  if (!f->unarmed) f->action |= ACT_GUARD;
  const bool busy = f->events & (EV_GUARD_CAUGHT | EV_STRIKE_GUARDED | EV_CLASH);
  // A blade event, or no stick with no cooldown, ends the run.
  if (busy || (f->axis_x == 0 && f->cooldown == 0)) {
    anim_switch_ex(f, player_anim_stance, 1);
    return;
  }
  if (try_wall_sword_collide(f)) {
    f->cmds_old = f->cmds;
    anim_switch_ex(f, player_anim_stance, 1);
    return;
  }
  // Throwing and attacking from a run happen only on ticks with entry 0.
  if (entry == 0) {
    if (try_throw_sword(f)) return;
    if (f->attack_press && try_attack_ex(f, 1)) return;
  }
  arm_follow_stick(f);
}
