// Fighting: distance, guard height, the strike past the opponent's guard,
// unarmed blows, guarding flying swords, and the throw.
//
// The heights are the game's three arm positions: a held stick drives the
// arm to -40 (high) or +40 (low), none lets it settle level. A guard
// catches a point within 4 px of its hand, that is arms less than 32
// degrees apart; a strike passes a guard held at another height.
#include <cmath>

#include "game/ai/play_side.h"
#include "game/fighters/combat.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/movement.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"

namespace {

constexpr float FIGHT_RANGE = 80.0f;    // px between feet: within this the fight is on
constexpr float SAME_LEVEL = 12.0f;     // px of feet height: blades and blows can meet (a stab is ±5 px)
constexpr float STAB_RANGE = 34.0f;     // a stab from stance reaches this far (tip 23 px ahead, lunge ~12)
constexpr float GIVE_GROUND = 10.0f;    // px a step back needs
constexpr float WAIT_ZONE = 24.0f;      // px beyond the hold distance that still count as waiting
constexpr uint32_t STRIKE_PATIENCE = 10; // ticks a prepared strike waits for the arm to get off their guard
constexpr float STRIKE_TICKS = 5.0f;    // a stab reaches its full length this many ticks after the press
constexpr float AIR_GUARD_RANGE = 40.0f; // px: in the air this near the opponent's point, guard it
constexpr float LUNGE_PX = 22.0f;
constexpr float BODY_BLOCKS = 18.0f;    // px: an opponent this close stops a lunge with its body       // a stab or kick carries the fighter about this far
constexpr float SLIDE_SPEED = 0.4f;     // px/tick: a fighter this fast slides on when it lets go
constexpr float ARMS_APART = 30.0f;     // degrees: a point this far off the guard passes it
constexpr float ARM_FULL = 40.0f;       // arm held high or low
constexpr float THROW_MIN = 56.0f;      // closer than this a stab is the better strike
constexpr float THROW_MAX = 200.0f;
constexpr int THROW_SIM_TICKS = 90;
constexpr float SWORD_GRAVITY = 0.075f;
constexpr float THROW_SPEED_X = 4.0f;   // release speed factors along the throw direction
constexpr float THROW_SPEED_Y = 8.0f;
constexpr float THROW_LIFT = 7.5f;      // degrees above the arm a level throw leaves at
constexpr int THROW_WINDUP = 15;        // ticks from the press to the release
constexpr float BODY_FRONT = 6.0f;      // px: a flying sword meets an armed body this far from its feet
constexpr int SWORD_LOOK_AHEAD = 60;    // ticks a flying sword is followed ahead
constexpr float GUARD_SPLIT = 2.5f;     // px: the hands of two heights are 5 px apart

bool armed(const Thing* f) { return !f->unarmed; }

bool busy(const Thing* f) {
  const thing_state_fn s = f->state_fn;
  return s == player_anim_stab || s == player_anim_throw || s == player_anim_punch ||
         s == player_anim_kick || s == player_anim_stun;
}

bool thrusting(const AiSeen& s) { return (s.action & ACT_THRUST) != 0; }

float arm_of(AiHeight h) { return static_cast<float>(h) * ARM_FULL; }

// The opponent's guard as the player reads it, as the arm height of its
// own that meets it (the hand heights of the two match): where the
// opponent's arm goes (its stick) for a good reader, where it is for the
// others. An opponent higher or lower (in the air) moves its guard with it.
AiHeight read_guard(AiSide* side, const AiSkill& skill, const Thing* f, const AiSeen& s) {
  float arm = s.arm;
  if (ai_best(side, skill)) {
    const float goes = s.arm_target * 10.0f;
    if (std::fabs(goes) > ARM_FULL) arm = goes;
  }
  const float hand_y = s.y + std::fmax(-ARM_FULL, std::fmin(ARM_FULL, arm)) / ARM_FULL * 5.0f;
  return ai_height_of_arm((hand_y - f->y) * 8.0f);
}

// A height that passes a guard held at `guard`: the far one for a good
// choice, else any other.
AiHeight aim_past(AiSide* side, const AiSkill& skill, AiHeight guard) {
  if (guard == AiHeight::high) return ai_best(side, skill) ? AiHeight::low : AiHeight::level;
  if (guard == AiHeight::low) return ai_best(side, skill) ? AiHeight::high : AiHeight::level;
  return ai_rand(side, 0, 1) ? AiHeight::high : AiHeight::low;
}

// The sword a throw would release now flies; does it hit the box (x, y) of
// a fighter (feet), or, for a fountain, the liquid cell with that param?
struct ThrowShot {
  float arm;
  bool hits;
  int ticks;
};

// A throw from feet (fx, fy) facing `facing` (+1 right, -1 left) with the
// arm at `arm`.
struct Thrower {
  float x, y;
  int facing;
};

ThrowShot simulate_throw(const Thrower& f, float arm, float tx, float ty, int fountain_param) {
  const float dir_deg = (arm - (1.0f - std::fabs(arm) / ARM_FULL) * THROW_LIFT + 90.0f) * static_cast<float>(f.facing);
  const float rad = dir_deg * 3.14159265f / 180.0f;
  float x = f.x + static_cast<float>(f.facing) * 6.0f, y = f.y + arm / ARM_FULL * 5.0f;
  float vx = std::sin(rad) * THROW_SPEED_X, vy = -std::cos(rad) * THROW_SPEED_Y;
  for (int t = 1; t <= THROW_SIM_TICKS; t++) {
    vy += SWORD_GRAVITY;
    x += vx;
    y += vy;
    if (is_pos_solid(x, y - 6.0f)) return {arm, false, t};
    const TileCell* c = map_coord_tile(x, y);
    if (!c) return {arm, false, t};
    if (tiledef(c->kind).liquid) {
      return {arm, fountain_param != 0 && c->kind == TILE_FOUNTAIN && c->param == fountain_param, t};
    }
    if (fountain_param == 0 && std::fabs(x - tx) <= 5.0f && y >= ty - 8.0f && y <= ty + 6.0f) {
      return {arm, true, t};
    }
  }
  return {arm, false, THROW_SIM_TICKS};
}

// The best of the three throw heights at a target; hits false when none
// does.
ThrowShot best_throw(const Thrower& f, float tx, float ty, int fountain_param) {
  ThrowShot best{0.0f, false, 0};
  for (const AiHeight h : {AiHeight::level, AiHeight::high, AiHeight::low}) {
    const ThrowShot s = simulate_throw(f, arm_of(h), tx, ty, fountain_param);
    if (s.hits && (!best.hits || s.ticks < best.ticks)) best = s;
  }
  return best;
}

// The opponent cannot meet a point right now: its own stab is coming back
// or was blocked, it is stunned, winding up a throw, or turned away.
bool open_to_strike(const AiSeen& s, int dir) {
  if (s.state == player_anim_stun || s.state == player_anim_throw) return true;
  if (s.action & (ACT_RETURNING | ACT_BLOCKED)) return true;
  return s.facing != -dir;
}

// The distances of a fight between two of a kind (feet to feet, px).
struct Reach {
  float strike;  // a strike begun from this far reaches the body
  float near;    // closer than this a strike is caught or smothered
  float hold;    // just outside the opponent's reach, waiting for an opening
};
// Blades: a stab begun from about 34 px reaches the body (its point goes 23
// px ahead of the feet, the lunge carries ~10 px). Closer than 26 px level
// blades bind (a stab begun in a bind is caught): the strike then waits
// until the arm is off the other's height; closer than 14 the bodies touch.
constexpr Reach BLADES = {34.0f, 14.0f, 44.0f};
// Fists and feet: a standing kick lands from about 26 px (the foot goes 16
// px ahead, the lunge ~10 px); closer than 12 the bodies push apart.
constexpr Reach FISTS = {26.0f, 12.0f, 36.0f};

// The fighter can step back toward `dir`: floor there, no wall, and not the
// active room's edge (a fighter may not leave the room that way).
bool can_give_ground(const Thing* f, int dir) {
  if (!ai_safe_step(f, dir)) return false;
  if (is_pos_solid(f->x + static_cast<float>(dir) * GIVE_GROUND, f->y - 4.0f)) return false;
  const float room_w = static_cast<float>(MAPGEN_ROOM_W * tile_w());
  const float left = static_cast<float>(game.game_active_room) * room_w;
  const float x = f->x + static_cast<float>(dir) * GIVE_GROUND;
  return x > left + ROOM_EDGE_MARGIN && x < left + room_w - ROOM_EDGE_MARGIN;
}

// Two of a kind on the same footing (both armed, or both unarmed).
//
// Distances between the feet: a stab begun from about 34 px reaches the
// body (its point goes 23 px ahead of the feet, the lunge carries ~10 px).
// Closer than 26 px the hands are within 14 px and level blades bind (a
// stab begun in a bind is always caught); closer than 19 px a held point
// is inside the other's body, and whoever closes at more than 0.25 px/tick
// onto a point at another height dies on it. So: close in with the guard at
// the opponent's height, keep to the striking band, and strike from there
// at another height than its guard, at once when it is open.
uint8_t duel(AiSide* side, const AiSkill& skill, const Thing* f, const AiSeen& s, float dist, float reach_dist,
             int dir, const Reach& r) {
  const uint32_t tick = game.game_ticks;
  const uint8_t turn = f->facing != dir ? ai_dir_bit(dir) : 0;
  // Its point (fist, foot) is coming: meet it at its height, and give
  // ground.
  if (thrusting(s) && s.facing == -dir && dist < r.strike + 16.0f) {
    side->guard = ai_height_of_arm((s.tip_y - f->y) * 8.0f);
    side->strike_at = 0;
    return static_cast<uint8_t>(ai_height_bits(side->guard) | (dist < r.strike ? ai_dir_bit(-dir) : 0));
  }
  const AiHeight theirs = read_guard(side, skill, f, s);
  const float judged = reach_dist + side->misjudge;
  const bool in_band = judged <= r.strike && (dist >= r.near || !can_give_ground(f, -dir));
  const bool running = f->state_fn == player_anim_run;
  if (side->strike_at != 0) {
    // A strike under way: the arm goes off their guard, the point goes in
    // once it is far enough off (or the moment has passed).
    uint8_t cmds = static_cast<uint8_t>(ai_height_bits(side->aim) | turn);
    const float their_arm = arm_of(theirs);
    const bool apart = std::fabs(f->arm - their_arm) >= ARMS_APART && !(f->events & EV_BLADES_LEVEL);
    if (tick > side->strike_at + STRIKE_PATIENCE || !in_band) {
      side->strike_at = 0;
    } else if (apart && !running) {
      cmds |= CMD_ATTACK;
      side->strike_at = 0;
      side->decide_at = tick + static_cast<uint32_t>(ai_rand(side, 4, 12));
      side->misjudge = static_cast<float>(ai_rand(side, -100, 100)) * skill.aim_error / 100.0f;
    }
    return cmds;
  }
  side->guard = theirs;
  const uint8_t guard = ai_height_bits(side->guard);
  if ((f->events & EV_BLADES_LEVEL) && !running) {
    // Bound blade to blade: push (hold the stick toward its own arm's side)
    // and strike: a stab begun while pushing is a pommel blow that knocks
    // the other's sword away. A poorer choice gives ground instead.
    const uint8_t push = ai_height_bits(f->arm < 0 ? AiHeight::high : AiHeight::low);
    const bool pushing = (f->events & (EV_PUSH_SAME | EV_PUSH_AGAINST)) != 0;
    if (side->bind_choice == 0) side->bind_choice = ai_best(side, skill) ? 1 : 2;
    if (side->bind_choice == 1 || !can_give_ground(f, -dir)) {
      if (pushing && tick >= side->decide_at) {
        side->decide_at = tick + static_cast<uint32_t>(ai_rand(side, 6, 16));
        side->bind_choice = 0;
        return static_cast<uint8_t>(push | turn | CMD_ATTACK);
      }
      return static_cast<uint8_t>(push | turn);
    }
  } else {
    side->bind_choice = 0;
  }
  if (dist < r.near && can_give_ground(f, -dir)) {
    // Too close to strike: step back to the band, not into its point.
    return static_cast<uint8_t>(guard | ai_dir_bit(-dir));
  }
  if (!in_band) {
    // Out of reach: close in to just outside its reach and wait there for
    // an opening (its strike coming back, a stun, a throw); step in when
    // one comes or patience runs out.
    // (Time spent near the opponent adds up; only leaving it well behind
    // starts the count again.)
    const bool open = open_to_strike(s, dir);
    side->in_band = false;
    if (dist > r.hold + WAIT_ZONE) side->waited = 0;
    if (dist > r.hold || open) return static_cast<uint8_t>(guard | ai_dir_bit(dir));
    if (++side->waited > side->patience) return static_cast<uint8_t>(guard | ai_dir_bit(dir));
    return static_cast<uint8_t>(guard | turn);
  }
  side->waited = 0;
  // In the band: stand (a press while running would throw), and strike,
  // after a moment's hesitation on coming into reach (a slower eye hesitates
  // longer).
  if (!side->in_band) {
    side->in_band = true;
    const uint32_t hesitation = static_cast<uint32_t>(ai_rand(side, 0, skill.reaction));
    if (side->decide_at < tick + hesitation) side->decide_at = tick + hesitation;
  }
  if (tick < side->decide_at) return static_cast<uint8_t>(guard | turn);
  if (open_to_strike(s, dir) && ai_best(side, skill) && !running) {
    side->aim = aim_past(side, skill, ai_height_of_arm((s.tip_y - f->y) * 8.0f));
    side->decide_at = tick + static_cast<uint32_t>(ai_rand(side, 6, 16));
    return static_cast<uint8_t>(turn | ai_height_bits(side->aim) | CMD_ATTACK);
  }
  side->aim = aim_past(side, skill, theirs);
  side->strike_at = tick;
  return static_cast<uint8_t>(turn | ai_height_bits(side->aim));
}

// Armed against an unarmed opponent: it cannot guard a blade, but its kick
// at the guard knocks the sword away. Strike from outside its kick.
uint8_t against_unarmed(AiSide* side, const AiSkill& skill, const Thing* f, float dist, int dir) {
  uint8_t cmds = 0;
  const float judged = dist + side->misjudge;
  if (judged > STAB_RANGE) return ai_dir_bit(dir);
  if (f->facing != dir) cmds |= ai_dir_bit(dir);
  if (game.game_ticks >= side->decide_at) {
    side->decide_at = game.game_ticks + static_cast<uint32_t>(ai_rand(side, 6, 16));
    side->misjudge = static_cast<float>(ai_rand(side, -100, 100)) * skill.aim_error / 100.0f;
    cmds |= CMD_ATTACK;
  }
  return cmds;
}

// Unarmed against a sword: a blow caught by its guard knocks the sword out
// of its hand, so the kick goes at the guard's height, from outside the
// point's reach where it can; and out of the way of its stab.
uint8_t against_sword(AiSide* side, const AiSkill& skill, const Thing* f, const AiSeen& s, float dist, int dir) {
  const uint32_t tick = game.game_ticks;
  const AiHeight theirs = read_guard(side, skill, f, s);
  if (thrusting(s) && s.facing == -dir && dist < STAB_RANGE + 8.0f) {
    // Its point comes: back, and under a raised one.
    return static_cast<uint8_t>(ai_dir_bit(-dir) | (s.tip_y < f->y - 3.0f ? CMD_DOWN : 0));
  }
  if (tick >= side->decide_at) {
    side->decide_at = tick + static_cast<uint32_t>(ai_rand(side, 4, 10));
    side->misjudge = static_cast<float>(ai_rand(side, -100, 100)) * skill.aim_error / 100.0f;
    side->aim = ai_best(side, skill) ? theirs : aim_past(side, skill, theirs);
  }
  uint8_t cmds = ai_height_bits(side->aim);
  const float judged = dist + side->misjudge;
  if (judged > FISTS.strike) return static_cast<uint8_t>(cmds | ai_dir_bit(dir));
  if (f->facing != dir) cmds |= ai_dir_bit(dir);
  const bool ready = std::fabs(f->arm - arm_of(side->aim)) < 12.0f;
  if ((ready || ai_chance(side, 64)) && !(f->cmds & CMD_ATTACK)) cmds |= CMD_ATTACK;
  return cmds;
}

// Winds a throw up along `shot`: from a run (a press in stance stabs), with
// the arm at the shot's height until the release.
uint8_t wind_up(AiSide* side, const Thing* f, const ThrowShot& shot, int dir) {
  side->aim = ai_height_of_arm(shot.arm);
  uint8_t cmds = static_cast<uint8_t>(ai_dir_bit(dir) | ai_height_bits(side->aim));
  const bool running = f->state_fn == player_anim_run && f->count > 0;
  if (running && f->facing == dir) cmds |= CMD_ATTACK;
  return cmds;
}

}  // namespace

bool ai_fight(AiSide* side, const AiSkill& skill, const Thing* f, const Thing* o, const AiSeen& s,
              uint8_t* cmds) {
  if (!o || o->dead || !s.alive) return false;
  // In the air on a move of the plan, the flight goes on (the caller keeps
  // the guard at the opponent's point).
  if (!(f->bumped & BUMP_FLOOR) && side->flying) return false;
  // Where the opponent is now, as the player judges it from what it saw,
  // and where it will be when a strike begun now arrives.
  const float ox = s.x + s.vx * static_cast<float>(skill.reaction) * 0.75f;
  const float dx = ox - f->x;
  const float dist = std::fabs(dx);
  const int dir = dx < 0 ? -1 : 1;
  const float reach_dist = std::fabs(ox + s.vx * STRIKE_TICKS - f->x);
  // The fight is on within striking distance, or where the fighter can
  // walk up to the opponent on its floor; otherwise the way there is found.
  const bool walkable = ai_floor_between(f, ox);
  if (dist > FIGHT_RANGE || std::fabs(s.y - f->y) > SAME_LEVEL || (!walkable && dist > STAB_RANGE + 8.0f)) {
    side->strike_at = 0;
    return false;
  }
  if (busy(f)) {
    // Mid-strike or stunned: hold the arm; keep a throw wound up.
    *cmds = ai_height_bits(side->strike_at ? side->aim : side->guard);
    if (f->state_fn == player_anim_throw) *cmds |= CMD_ATTACK;
    return true;
  }
  uint8_t c;
  if (armed(f) && !s.unarmed) {
    c = duel(side, skill, f, s, dist, reach_dist, dir, BLADES);
  } else if (armed(f)) {
    c = against_unarmed(side, skill, f, dist, dir);
  } else {
    c = s.unarmed ? duel(side, skill, f, s, dist, reach_dist, dir, FISTS) : against_sword(side, skill, f, s, dist, dir);
  }
  uint8_t safe = ai_keep_footing(f, c);
  // A lunge into the opponent's body goes no further than its body.
  if ((c & CMD_ATTACK) && !(safe & CMD_ATTACK) && (f->bumped & BUMP_FLOOR) && dist < BODY_BLOCKS &&
      f->facing == dir && ai_safe_step(f, f->vx < 0 ? -1 : 1)) {
    safe |= CMD_ATTACK;
  }
  *cmds = ai_air_guard(f, s, safe);
  return true;
}

uint8_t ai_air_guard(const Thing* f, const AiSeen& s, uint8_t cmds) {
  if ((f->bumped & BUMP_FLOOR) || f->unarmed || !s.alive || s.unarmed) return cmds;
  if (std::fabs(s.tip_x - f->x) > AIR_GUARD_RANGE || std::fabs(s.tip_y - f->y) > AIR_GUARD_RANGE) return cmds;
  const float want = (s.tip_y - f->y) * 8.0f;  // the arm that puts the hand at its point
  cmds &= static_cast<uint8_t>(~(CMD_UP | CMD_DOWN));
  if (want < f->arm - 8.0f) cmds |= CMD_UP;
  if (want > f->arm + 8.0f) cmds |= CMD_DOWN;
  return cmds;
}

uint8_t ai_keep_footing(const Thing* f, uint8_t c) {
  const bool floor = (f->bumped & BUMP_FLOOR) != 0;
  // An armed fighter's attack in the air throws the sword: only on purpose.
  if (armed(f) && !floor) c &= static_cast<uint8_t>(~CMD_ATTACK);
  if (!floor) return c;
  // Never off a ledge or into a liquid while fighting: no step that way,
  // and a slide toward the edge is braked (an attack pressed now would go
  // off in the air).
  if ((c & CMD_LEFT) && !ai_safe_step(f, -1)) c &= static_cast<uint8_t>(~CMD_LEFT);
  if ((c & CMD_RIGHT) && !ai_safe_step(f, 1)) c &= static_cast<uint8_t>(~CMD_RIGHT);
  // A stab or a kick lunges forward (about 20 px): only with floor for it.
  if (c & CMD_ATTACK) {
    int toward = f->facing;
    if (c & CMD_RIGHT) toward = 1;
    if (c & CMD_LEFT) toward = -1;
    if (!ai_no_drop_toward(f, f->x + static_cast<float>(toward) * LUNGE_PX)) c &= static_cast<uint8_t>(~CMD_ATTACK);
  }
  const int sliding = f->vx > SLIDE_SPEED ? 1 : (f->vx < -SLIDE_SPEED ? -1 : 0);
  if (sliding != 0 && !ai_safe_step(f, sliding)) {
    c = static_cast<uint8_t>((c & ~(CMD_LEFT | CMD_RIGHT | CMD_ATTACK)) | ai_dir_bit(-sliding));
  }
  return c;
}

bool ai_guard_flying(AiSide* side, const AiSkill& skill, const Thing* f, uint8_t* cmds) {
  AiThreat t;
  if (!ai_sense_flying_sword(&side->sight, f, game.game_ticks, skill.reaction, &t)) return false;
  // Where it will be when it meets the front of the fighter's body (6 px
  // ahead of its feet), flown tick by tick as the sword flies.
  const int from = t.vx > 0 ? -1 : 1;  // the side it comes from
  const float front = f->x + static_cast<float>(from) * BODY_FRONT;
  float x = t.x, y = t.y, vy = t.vy;
  for (int n = 0; n < SWORD_LOOK_AHEAD && (x - front) * static_cast<float>(from) > 0.0f; n++) {
    vy += SWORD_GRAVITY;
    x += t.vx;
    y += vy;
  }
  if (armed(f) && f->facing == from && !busy(f)) {
    // The arm height whose hand is nearest the sword's (-5, 0 or +5 px).
    const float dy = y - f->y;
    side->guard = dy < -GUARD_SPLIT ? AiHeight::high : (dy > GUARD_SPLIT ? AiHeight::low : AiHeight::level);
    *cmds = ai_height_bits(side->guard);
    return true;
  }
  // Unarmed or turned away: a raised throw passes over a crouch, anything
  // else is jumped (when there is time) or turned to.
  if (y < f->y - 4.0f) {
    *cmds = CMD_DOWN;
  } else if (armed(f)) {
    *cmds = ai_dir_bit(from);
  } else {
    *cmds = (game.game_ticks & 1) ? 0 : CMD_JUMP;
  }
  return true;
}


bool ai_throw_at(AiSide* side, const AiSkill& skill, const Thing* f, const AiSeen& s, uint8_t* cmds) {
  if (!armed(f) || !s.alive || busy(f) || !(f->bumped & BUMP_FLOOR)) return false;
  const float dx = s.x - f->x;
  const int dir = dx < 0 ? -1 : 1;
  if (std::fabs(dx) < THROW_MIN || std::fabs(dx) > THROW_MAX) return false;
  // Where it will be when the sword arrives (its run goes on).
  const float lead = static_cast<float>(THROW_WINDUP + skill.reaction / 2) * s.vx;
  const ThrowShot shot = best_throw(Thrower{f->x, f->y, dir}, s.x + lead, s.y, 0);
  if (!shot.hits) return false;
  // A sword thrown at a guard is lost: throw at a back, an unarmed fighter
  // or one busy with its own strike (as the thrower saw it a reaction ago).
  const bool open = s.unarmed || s.facing != -dir || s.state == player_anim_stun ||
                    (s.action & (ACT_RETURNING | ACT_BLOCKED));
  if (!open) return false;
  *cmds = wind_up(side, f, shot, dir);
  return true;
}

bool ai_throw_into(AiSide* side, const Thing* f, int fountain_param, float fountain_x, uint8_t* cmds) {
  if (!armed(f) || busy(f) || !(f->bumped & BUMP_FLOOR)) return false;
  const int dir = fountain_x < f->x ? -1 : 1;
  // The wind-up brakes the fighter to a stop: it must not slide off its floor.
  if (!ai_safe_step(f, dir) || !ai_safe_step(f, f->vx < 0 ? -1 : 1)) return false;
  const ThrowShot shot = best_throw(Thrower{f->x, f->y, dir}, 0.0f, 0.0f, fountain_param);
  if (!shot.hits) return false;
  *cmds = wind_up(side, f, shot, dir);
  return true;
}

bool ai_throw_lands(float x, float y, int facing, int fountain_param) {
  return best_throw(Thrower{x, y, facing}, 0.0f, 0.0f, fountain_param).hits;
}
