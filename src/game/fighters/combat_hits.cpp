// Hit tests and the per-tick resolution of blades, fists and feet.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/match/sound_requests.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/fighters/sword.h"
#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/render/game_particles.h"
#include "game/render/gfx.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/sprite.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"

namespace {

constexpr float HALF_WIDTH_ARMED = 6.0f;     // hit box half width, pixels
constexpr float HALF_WIDTH_UNARMED = 4.0f;
constexpr float NO_SPEED = 0.25f;            // closing slower than this (and no thrust) misses
constexpr float GUARD_REACH_FLOOR = 4.0f;    // guard height tolerance standing ...
constexpr float GUARD_REACH_AIR = 6.0f;      // ... and in the air
constexpr float BLADE_REACH = 4.0f;
constexpr float CLASH_SPEED = 2.0f;          // closing speed for a point-on-point clash
constexpr float PUNCH_K = 12.0f / 25.0f;     // a punch's share of a kick's force
constexpr float PUSH_LIMIT = 3.0f;
constexpr uint32_t AIR_KICK_FRAME = 18;      // a flying kick disarms whatever it lands on
constexpr uint32_t WALL_KICK_FRAME = 44;
constexpr int STAB_MODE_RAISE = 3;           // the stab raises the arm after a pommel disarm
constexpr int8_t WALL_PUNCH_FREEZE = 3;
constexpr int DISARM_SPARKS = 8;

int abs8(int8_t v) { return std::abs(static_cast<int>(v)); }

void shake_if(Thing* f, int limit, int8_t value) {
  if (abs8(f->shake) <= limit) f->shake = value;
}

bool on_floor(const Thing* f) { return f->bumped & BUMP_FLOOR; }

// Remembers which fighter dealt a fatal hit, for the match's kill counts.
void note_fatal_hit(const Thing* attacker_fighter, const Thing* target) {
  if (!attacker_fighter || !target || target->kind != ThingKind::fighter) return;
  if (attacker_fighter == target) return;
  game.stats.fatal_hit_by[target->owner & 1] = static_cast<int8_t>(attacker_fighter->owner & 1);
}

// At most one clash effect in two match ticks.
bool clash_effect_due() {
  const uint32_t now = game.game_ticks;
  if (game.clashed && now - game.last_clash <= 1) return false;
  game.clashed = 1;
  game.last_clash = now;
  return true;
}

// The blade held forward: an opponent who runs onto the point dies; two
// points meeting at speed clash.
void guard_section(Thing* f, Thing* t) {
  const float reach = on_floor(f) ? GUARD_REACH_FLOOR : GUARD_REACH_AIR;
  const int c = player_check_opponent_hit(f, f->tip_x, f->tip_y, t, reach, 0);
  const bool blades_touch = (f->events | f->events_old) & (EV_BLADES_LEVEL | EV_BLADES_CROSSED);
  if ((c == HIT_BODY || c == HIT_BODY_CROSSED) && f->shake == 0 && !blades_touch) {
    note_fatal_hit(f, t);
    player_stab_at(t, f->tip_x, f->tip_y);
    shake_if(f, 10, -10);
    f->push_x -= f->facing;
    t->push_x += (f->action & ACT_THRUST) ? f->vx : static_cast<float>(f->facing);
    return;
  }
  if (c != HIT_GUARD) return;
  const float rel = f->vx - t->vx;
  const bool thrusting = (f->action & ACT_THRUST) || (t->action & ACT_THRUST);
  if (thrusting || std::fabs(rel) < CLASH_SPEED || sign(rel) != f->facing) return;
  if (f->shake < 0 || t->shake < 0) return;
  f->events_new |= EV_CLASH;
  t->events_new |= EV_CLASH;
  if (clash_effect_due()) {
    player_block_sword_at_ex((f->hand_x + t->hand_x) * 0.5f, (f->hand_y + t->hand_y) * 0.5f,
                             std::clamp(std::fabs(rel), 0.25f, 0.5f));
  }
}

// The live point of a stab.
void stab_section(Thing* f, Thing* t) {
  int c = player_check_opponent_hit(f, f->tip_x, f->tip_y, t, BLADE_REACH, 0);
  if (c == 0) c = player_check_opponent_hit(f, f->hand_x, f->hand_y, t, BLADE_REACH, 0);
  // A stab begun in blade contact cannot reach past the guard.
  if (c != 0 && (f->action & ACT_IN_CONTACT)) c = HIT_GUARD_MASK;
  if ((c == HIT_BODY || c == HIT_BODY_CROSSED) &&
      !(f->action & (ACT_RETURNING | ACT_BLOCKED | ACT_CONNECTED))) {
    if (f->action & ACT_THRUST) t->push_x += std::clamp(f->vx, -PUSH_LIMIT, PUSH_LIMIT);
    note_fatal_hit(f, t);
    player_stab_at(t, f->tip_x, f->tip_y);
    f->action = (f->action & ~ACT_POINT_LIVE) | ACT_CONNECTED;
    return;
  }
  if (c & HIT_GUARD_MASK) {
    float a = std::clamp(f->vx, -PUSH_LIMIT, PUSH_LIMIT);
    f->push_x -= ((f->action & ACT_BEAT_STAB) ? 1.5f : 3.0f) * f->facing;
    const int sum = static_cast<int>(a + t->push_x + t->vx);
    if ((a > 0 && sum > 3) || (a < 0 && sum < -3)) a = 0;
    t->push_x += a;
    if (f->action & ACT_BIND_STAB) t->events_new |= EV_BIND_BLOCKED;
    f->events_new |= EV_STRIKE_GUARDED;
    if (f->action & ACT_BEAT_STAB) f->events_new |= EV_BIND_BLOCKED;
    t->events_new |= EV_GUARD_CAUGHT;
    f->action = (f->action & ~(ACT_THRUST | ACT_POINT_LIVE)) | ACT_BLOCKED;
    player_block_sword_at_ex((f->tip_x + t->hand_x) * 0.5f, (f->tip_y + t->hand_y) * 0.5f, 1.0f);
    return;
  }
  try_wall_sword_collide(f);
}

// Blood where a blow lands, half way between the fist or foot and the feet.
void blow_blood(const Thing* f, const Thing* t) {
  const float x = (f->tip_x + t->x) * 0.5f, y = (f->tip_y + t->y) * 0.5f;
  sparks_ex(30, 32, x, y, t->colour.r, t->colour.g, t->colour.b, 1.0f, 1.0f, 0.97f);
}

// A blow that landed: damage, knock-back, the stun events.
void blow_lands(Thing* f, Thing* t, float k, bool punch) {
  shake_if(f, 5, -5);
  sfx_thump(250);
  blow_blood(f, t);
  const bool from_behind = f->facing == t->facing;
  const int damage = punch ? (from_behind ? 2 : 1) * PUNCH_DAMAGE : (from_behind ? 2 : 1) * KICK_DAMAGE;
  player_take_health(t, damage);
  if (t->health < 1) {
    t->events_new |= EV_BLOODLESS_DEATH;
    note_fatal_hit(f, t);
  }
  if (f->action & ACT_THRUST) {
    float p = k * k * (f->facing + f->vx);
    const float size = std::clamp(std::fabs(p), 1.0f, PUSH_LIMIT);
    p = p < 0 ? -size : size;
    t->push_x += p;
  }
  t->events_new |= EV_STABBED;
  if (k > 0.75f) t->events_new |= EV_HEAVY_BLOW;
  f->action |= ACT_CONNECTED | ACT_RETURNING;
}

// A guarded or landed blow may knock the target's sword away.
void blow_disarm(Thing* f, Thing* t, bool guarded, bool from_behind) {
  Thing* sword = nullptr;
  if (f->unarmed) {
    const bool flying = f->frame == AIR_KICK_FRAME || f->frame == WALL_KICK_FRAME;
    if (!(guarded || from_behind || flying)) return;
    sword = try_disarm_sword(f, t);
    if (sword) sword->vx -= f->facing;
  } else {
    sword = try_disarm_sword(f, t);
    if (sword) {
      f->phase = STAB_MODE_RAISE;
      sword->vx += f->axis_x;
      sword->vy -= 0.5f;
    }
  }
  if (!sword) return;
  SoundRequest* ching = sfx_sword_ching(1.0f, 0.0f);
  sfx_scale_pitch(ching, 0.75f);
  sfx_scale_decay(ching, 2.0f);
  sword->arm_target *= 2.0f;
  t->events_new |= EV_DISARMED;
}

// An unarmed strike that met nothing may hit a wall.
void punch_wall(Thing* f) {
  const float px = (f->hand_x + f->tip_x) * 0.5f;
  const TileCell* cell = map_coord_tile(px, f->y);
  if (cell && !tiledef(cell->kind).solid) return;
  const float e = f->vx + f->tip_vx;
  if (sign(e) != f->facing) return;
  f->vx = -e / 4;
  f->action |= ACT_WALL_STRUCK;
  if (f->freeze < WALL_PUNCH_FREEZE) f->freeze = WALL_PUNCH_FREEZE;
  SoundRequest* thump = player_block_strike_at(f, px, f->hand_y);
  sfx_scale_pitch(thump, 0.5f);
  sfx_scale_decay(thump, 2.0f);
  f->events_new |= EV_STRIKE_GUARDED;
}

// A live fist, foot or pommel.
void blow_section(Thing* f, Thing* t) {
  const bool punch = f->state_fn == player_anim_punch;
  const float k = punch ? PUNCH_K : 1.0f;
  int c = player_check_opponent_hit(f, f->hand_x, f->hand_y, t, BLADE_REACH, 1);
  if (c == 0) c = player_check_opponent_hit(f, f->tip_x, f->tip_y, t, BLADE_REACH, 1);
  if (c == 0 && t && (f->events & EV_BODY_CONTACT)) {
    c = player_check_opponent_hit(f, (f->x + t->x) * 0.5f, (f->y + t->y) * 0.5f, t, BLADE_REACH, 1);
  }
  // A guard that is itself striking does not hold the blow.
  const bool guard_busy = t && (t->action & (ACT_THRUST | ACT_HALF_TIME));
  const bool guarded = (c & HIT_GUARD_MASK) && !guard_busy;
  const bool landed = (c & HIT_BODY_MASK) || ((c & HIT_GUARD_MASK) && guard_busy);
  if (guarded) {
    t->push_x += std::clamp(k * k * (f->facing + f->vx), -PUSH_LIMIT, PUSH_LIMIT);
    f->push_x -= f->facing * 0.5f;
    f->action |= ACT_BLOCKED;
    if (f->unarmed) {
      player_block_strike_at(t, (f->tip_x + t->hand_x) * 0.5f, (f->tip_y + t->hand_y) * 0.5f);
    }
    f->events_new |= EV_STRIKE_GUARDED;
    t->events_new |= EV_GUARD_CAUGHT;
  } else if (landed) {
    blow_lands(f, t, k, punch);
  }
  if (guarded || landed) {
    const int8_t stop = static_cast<int8_t>(k + 1);
    if (f->freeze < stop) f->freeze = stop;
    blow_disarm(f, t, guarded, f->facing == t->facing);
    return;
  }
  if (c == 0 && f->unarmed && (f->action & ACT_THRUST) &&
      !(f->action & (ACT_RETURNING | ACT_WALL_STRUCK))) {
    punch_wall(f);
  }
}

}  // namespace

bool bbox_hit_ex(const Thing* t, float x, float y) {
  const float half = t->unarmed ? HALF_WIDTH_UNARMED : HALF_WIDTH_ARMED;
  if (!(x >= t->x - half && x <= t->x + half)) return false;
  const Sprite* s = sprite_get(sprites_id + static_cast<int>(t->frame));
  const float top = t->y - static_cast<float>(s->cell_h / 2 + 1) + s->trim_y;
  return y >= top && y <= top + s->h;
}

int player_check_opponent_hit(const Thing* a, float x, float y, const Thing* t, float reach,
                              int strike) {
  if (!a || !t || t->dead || (t->events & (EV_KILLED | EV_BLOODLESS_DEATH)) || t->timer != 0) {
    return 0;
  }
  if (game_is_win_condition()) return 0;
  const bool thrusting = a->action & ACT_THRUST;
  const float vx = a->vx + (thrusting ? a->tip_vx : 0.0f);
  const float dx = t->x - a->x;
  const float rv = t->vx - vx;
  const bool closing = sign(rv) != a->facing;
  bool face_to_face;
  float hands;
  if (a->kind == ThingKind::fighter) {
    if (sign(dx) != a->facing) return 0;
    face_to_face = t->facing != a->facing;
    hands = t->hand_x - a->hand_x;
    if (std::fabs(rv) < NO_SPEED && !thrusting) return 0;
  } else {
    face_to_face = sign(a->x - t->x) == t->facing && t->facing != a->facing;
    hands = dx;
  }
  if (!bbox_hit_ex(t, x, y)) return 0;
  const bool no_guard = strike ? (t->pose != POSE_ARMED && t->pose != POSE_UNARMED)
                               : (t->unarmed || t->pose == POSE_DUCK || t->pose == POSE_THROW);
  const bool crossed = sign(dx) != sign(hands);
  if (face_to_face && std::fabs(y - t->hand_y) <= reach && !no_guard) {
    if (crossed) return HIT_GUARD_CROSSED;
    return closing ? HIT_GUARD : HIT_GUARD_AWAY;
  }
  if (a->kind != ThingKind::fighter) return HIT_BODY;
  if (!closing) return HIT_BODY_AWAY;
  return crossed && face_to_face && !no_guard ? HIT_BODY_CROSSED : HIT_BODY;
}

int player_check_hit_spot(float x, float y, const Thing* t, float reach) {
  if (!t || t->dead || t->timer != 0 || !bbox_hit_ex(t, x, y)) return 0;
  if (std::fabs(y - t->hand_y) > reach || t->pose == POSE_DUCK) return 1;
  return 8;
}

SoundRequest* player_block_strike_at(Thing* f, float x, float y) {
  jump_particles_ex(f->x, f->y, (x - f->x) * 0.25f, (y - f->y) * 0.25f);
  return sfx_thump(100);
}

Thing* try_disarm_sword(Thing* attacker, Thing* target) {
  if (!target || target->unarmed) return nullptr;
  target->unarmed = 1;
  Thing* s = sword_new();
  if (!s) return nullptr;
  s->x = s->old_x = target->x;
  s->y = s->old_y = target->y;
  s->vx = target->vx / 4 + attacker->facing / 4.0f;
  s->vy = target->vy / 4 - 1.5f;
  s->cooldown = DISARMED_HARMLESS_TICKS;
  s->stage = 1;
  s->arm = static_cast<float>(rnd(-5, 5) * 10);
  const float speed = std::sqrt(s->vx * s->vx + s->vy * s->vy);
  s->arm_target = rndsign() * frnd(5.0f, 10.0f) * speed;
  // In the colour of the sword, like every loose sword (the fighter may
  // hold its opponent's, and its body may be fading).
  s->colour = game_player_colour(target->sword_colour, 0);
  s->sword_colour = target->sword_colour;
  s->owner = target->owner;
  sfx_sword_ching(1.0f, 1.0f);
  sword_sparks_ex(DISARM_SPARKS, attacker->tip_x, attacker->tip_y);
  // The attacker is stunned too, once its own hit-stop is over: its new
  // events wait for the shift at the end of the stop and are read on its
  // first tick after it (put into `events` now, they would be shifted out
  // on the tick the stop ends, before it ever reads them).
  attacker->events_new |= EV_DISARMED;
  return s;
}

void check_hits(Thing* f) {
  if (!f || f->dead || (f->events & (EV_KILLED | EV_BLOODLESS_DEATH))) return;
  Thing* t = player_opponent(f);
  const bool won = game_is_win_condition();
  if ((f->action & ACT_GUARD) && !f->unarmed && !won && t) guard_section(f, t);
  if ((f->action & ACT_POINT_LIVE) && f->shake <= 0 && !won && t) stab_section(f, t);
  if ((f->action & ACT_BLOW_LIVE) && !won && t && !(f->action & (ACT_RETURNING | ACT_BLOCKED))) {
    blow_section(f, t);
  }
}
