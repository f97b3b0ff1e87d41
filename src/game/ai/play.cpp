// The choice of what to do each tick: the leader runs for its goal (past
// its blocker when it can), the other fighter goes for the leader and
// fights; an unarmed fighter picks up a sword lying close; flying swords
// are guarded, floor dangers left; in the score arena swords go into the
// opponent's fountain.
#include "game/ai/play.h"

#include <cmath>

#include "game/ai/play_side.h"
#include "game/fighters/combat.h"
#include "game/fighters/command_bits.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"

namespace {

constexpr int LEADER_PATIENCE = 20;     // ticks a leader waits outside its blocker's reach
constexpr int BLOCKER_PATIENCE = 90;    // ... and anyone else
constexpr float LANDING_REACH = 40.0f;  // px: an armed opponent this close to a landing guards it
constexpr int HOLD_TICKS = 120;         // ticks a leader waits for such an opponent to come over
constexpr float TELEPORTED = 24.0f;
constexpr float STILL_RADIUS = 48.0f;   // px: a fighter within this of where it was keeps its place ...
constexpr int STILL_MIN = 300;          // ... and after this many ticks (up to STILL_MAX, drawn) of that
constexpr int STILL_MAX = 600;          // it breaks a stand-off
constexpr int APPROACH_CELLS = 2;       // the chase ends this many cells short of the opponent
constexpr float AIR_GUARD_RANGE = 40.0f;  // px: in the air this near its point, guard it     // px moved in one tick: the fighter was put elsewhere
constexpr float SWORD_SEARCH = 240.0f;  // an unarmed fighter goes for a sword this close
constexpr uint32_t SKIP_SWORD_TICKS = 120;  // a sword without a way to it is left this long
constexpr uint32_t FETCH_GIVE_UP = 480;     // ticks on the way to a sword before trying another
constexpr float PICK_UP_NEAR = 40.0f;   // a sword this close on the fighter's floor is walked to directly
constexpr float PICK_UP_DX = 10.0f;     // crouch on a sword this close across ...
constexpr float PICK_UP_DY = 16.0f;     // ... and up or down (the duck picks up within 12 px)
constexpr float SWORD_REST_DEPTH = 8.0f;  // px a lying sword's point is below the feet of one standing by it
constexpr int NO_WAY_TICKS = 300;       // ticks a leader stands without a way on before wandering
constexpr uint32_t WANDER_SPAN = 480;   // ticks it wanders then before looking for a way again
constexpr uint32_t WANDER_TICKS = 40;   // ticks of a wander one way, with a jump at its start
constexpr int JUMP_APEX_TICKS = 17;     // a jump from the floor is at its highest after this many ticks
constexpr int FLEE_CELLS = 3;           // cells of floor a run from a danger on the floor looks along
constexpr int HOP_ROWS = 3;             // rows above its floor a hop over a blocker passes through
constexpr float BLOCKER_RANGE = 90.0f;  // an opponent this far ahead of the leader blocks its way
constexpr float BLOCKER_DY = 24.0f;     // ... on about the same footing
constexpr float CHASER_RANGE = 48.0f;   // an opponent this close behind the leader is faced
constexpr float HOP_FROM = 38.0f;       // a leader jumps over its blocker from this far ...
constexpr float HOP_TO = 26.0f;         // ... to this far (its apex then passes over the blocker)
constexpr int HOP_LOOK_AHEAD = 3;
constexpr float HOP_LANDING = 40.0f;    // px of floor needed beyond the blocker to land on       // ticks ahead the distance is judged
constexpr uint32_t HOP_TICKS = 70;      // a run past the blocker is kept up this long
constexpr uint32_t HOP_RETHINK = 60;    // ticks between choices to run past or fight


bool on_floor(const Thing* f) { return f->bumped & BUMP_FLOOR; }

bool is_pool(const TileCell* c) { return c && (c->kind == TILE_VINTREL || c->kind == TILE_VINTREL_BODY); }

// The leader's target: the goal pool when the fight is in an end room,
// else the column just past the active room's edge on its goal side.
void goal_cell(int* col, int* row) {
  const int first = game.game_active_room * MAPGEN_ROOM_W;
  *row = -1;
  for (int c = first; c < first + MAPGEN_ROOM_W; c++) {
    for (int r = 0; r < map_tiles_h(); r++) {
      if (is_pool(map_tile(c, r))) {
        *col = NAV_POOL;
        return;
      }
    }
  }
  *col = AI_EXIT;
}

// The opponent stands in the way on the leader's run: ahead, close, on
// about the same footing.
bool blocker_ahead(const Thing* f, const AiSeen& s) {
  if (!s.alive || !s.on_floor) return false;
  const float ahead = (s.x - f->x) * static_cast<float>(f->goal_dir);
  return ahead > -8.0f && ahead < BLOCKER_RANGE && std::fabs(s.y - f->y) < BLOCKER_DY;
}

// The opponent comes at the leader's back, close enough to strike.
bool chaser_behind(const Thing* f, const AiSeen& s) {
  const float behind = (f->x - s.x) * static_cast<float>(f->goal_dir);
  const bool at_me = s.facing == (f->x > s.x ? 1 : -1);
  return behind > 0.0f && behind < CHASER_RANGE && at_me && std::fabs(s.y - f->y) < BLOCKER_DY;
}

// A long stand-off: the fighter has kept about its place for a long time
// (its own limit, drawn per stand-off) while nobody died.
bool stalled(const AiSide* side) { return side->still_ticks > side->still_limit; }

void note_stillness(AiSide* side, const Thing* f) {
  const float dx = f->x - side->anchor_x, dy = f->y - side->anchor_y;
  if (dx * dx + dy * dy > STILL_RADIUS * STILL_RADIUS || side->deaths_seen != game.stats.deaths[0] + game.stats.deaths[1]) {
    side->anchor_x = f->x;
    side->anchor_y = f->y;
    side->deaths_seen = game.stats.deaths[0] + game.stats.deaths[1];
    side->still_ticks = 0;
    side->still_limit = ai_rand(side, STILL_MIN, STILL_MAX);
    return;
  }
  side->still_ticks++;
}

// The next move of the plan comes down within reach of the armed
// opponent's point (it waits there): taking off now would land on it.
bool landing_guarded(const AiSide* side, const Thing* f, const AiSeen& s) {
  if (!on_floor(f) || !side->planned || !s.alive || s.unarmed || !s.on_floor) return false;
  const NavStep& step = side->step;
  if (step.move != NavMove::jump && step.move != NavMove::drop && step.move != NavMove::climb) return false;
  const float land_x = (static_cast<float>(step.col) + 0.5f) * static_cast<float>(tile_w());
  const float land_y = static_cast<float>((step.row + 1) * tile_h());
  return std::fabs(s.x - land_x) < LANDING_REACH && std::fabs(s.y - land_y) < static_cast<float>(tile_h());
}

// The leader presses on: a run and a jump over the blocker from where its
// apex passes over it (landing on its head knocks it down), then on toward
// the goal.
uint8_t run_past(const Thing* f, const AiSeen& s) {
  uint8_t cmds = ai_dir_bit(f->goal_dir);
  const float closing = (f->vx - s.vx) * static_cast<float>(f->goal_dir);
  const float ahead = (s.x - f->x) * static_cast<float>(f->goal_dir) - closing * HOP_LOOK_AHEAD;
  if (on_floor(f) && ahead > HOP_TO && ahead < HOP_FROM && !(f->cmds & CMD_JUMP)) return cmds | CMD_JUMP;
  return ai_keep_footing(f, cmds);
}

// There is floor to land on beyond the blocker, and no spikes hang over
// the way: a hop over it is safe.
bool room_to_hop(const Thing* f, const AiSeen& s) {
  const float landing = s.x + static_cast<float>(f->goal_dir) * HOP_LANDING;
  return ai_floor_between(f, landing) && ai_headroom(f, landing, HOP_ROWS);
}

uint8_t decide(AiSide* side, const AiSkill& skill, const Thing* f, const Thing* o) {
  const uint32_t tick = game.game_ticks;
  // A leader has somewhere to be: it waits less for an opening.
  side->patience = game.leader == f ? LEADER_PATIENCE : BLOCKER_PATIENCE;
  const AiSeen& seen = ai_sight_recall(&side->sight, tick, skill.reaction);
  uint8_t cmds = 0;
  // A throw being wound up goes on to its release.
  if (f->state_fn == player_anim_throw) return static_cast<uint8_t>(CMD_ATTACK | ai_height_bits(side->aim));
  if (ai_guard_flying(side, skill, f, &cmds)) return cmds;
  int away = 0, fuse = -1;
  if (on_floor(f) && ai_sense_floor_danger(f->x, f->y, &away, &fuse)) {
    // Away from it, unless a wall or a gap stops the run that way sooner
    // than the other.
    const int ahead = ai_floor_run(f, away, FLEE_CELLS), back = ai_floor_run(f, -away, FLEE_CELLS);
    if (fuse >= 0 && ahead < FLEE_CELLS && back < FLEE_CELLS) {
      // Boxed in with a mine: out by the way's next flight if it lands
      // clear of the blast; else as far from it as the floor goes, and as
      // high as a jump goes when it blows.
      if (side->planned && side->target_col != -1) {
        const uint8_t go = ai_move_to(side, f, side->target_col, side->target_row);
        const NavMove m = side->step.move;
        const bool flight = m == NavMove::jump || m == NavMove::climb || m == NavMove::drop;
        const int col = side->step.col, row = side->step.row;
        const bool clear = !nav_blocked(col, row) && !nav_mine_floor(col, row);
        if (flight && clear) return go;
      }
      if (fuse <= JUMP_APEX_TICKS) return (f->cmds & CMD_JUMP) ? 0 : CMD_JUMP;
      return ai_keep_footing(f, ai_dir_bit(ahead >= back ? away : -away));
    }
    return ai_dir_bit(ahead >= back ? away : -away);
  }
  const bool leader = game.leader == f;
  const bool opponent_up = o && !o->dead && seen.alive;
  if (ai_score_play(side, skill, f, o, seen, &cmds)) return cmds;
  if (leader || !opponent_up || game_is_win_condition()) {
    // A blocker across a gap is no fight: the way on (a jump) goes first.
    const bool across_gap = !ai_floor_between(f, seen.x);
    if (opponent_up && blocker_ahead(f, seen) && !game_is_win_condition() && !across_gap) {
      // Run past it, or fight it; not into a strike it has begun.
      const bool striking = seen.state == player_anim_stab || seen.state == player_anim_throw;
      if (tick >= side->hop_decided + HOP_RETHINK && tick >= side->hop_until && !striking) {
        side->hop_decided = tick;
        if (ai_chance(side, skill.press_on)) side->hop_until = tick + HOP_TICKS;
      }
      if (tick < side->hop_until && !striking && room_to_hop(f, seen)) return run_past(f, seen);
      if (ai_fight(side, skill, f, o, seen, &cmds)) return cmds;
    } else if (opponent_up && chaser_behind(f, seen) && !game_is_win_condition()) {
      // Never a back to a blade close behind.
      if (ai_fight(side, skill, f, o, seen, &cmds)) return cmds;
    }
    // A sword is worth a detour before the next blocker.
    if (!game_is_win_condition() && ai_fetch_sword(side, f, SWORD_SEARCH, &cmds)) return cmds;
    int col, row;
    goal_cell(&col, &row);
    const uint8_t go = ai_move_to(side, f, col, row);
    if (on_floor(f)) side->no_way = side->step.move == NavMove::none ? side->no_way + 1 : 0;
    if (side->no_way > NO_WAY_TICKS) {
      side->no_way = 0;
      side->wander_until = tick + WANDER_SPAN;
    }
    if (tick < side->wander_until) {
      // Shut in where no way leads on (a respawn into a closed pocket):
      // jumps this way and that, until something gives (a death included).
      const int dir = ((tick / WANDER_TICKS) & 1) ? 1 : -1;
      const uint8_t jump = (tick % WANDER_TICKS) < 2 ? CMD_JUMP : 0;
      return static_cast<uint8_t>(ai_dir_bit(dir) | jump | CMD_UP);
    }
    if (opponent_up && landing_guarded(side, f, seen) && side->held < HOLD_TICKS) {
      // Its point waits where the next jump comes down: let it come here.
      side->held++;
      return static_cast<uint8_t>(ai_height_bits(ai_height_of_arm((seen.tip_y - f->y) * 8.0f)) |
                                  (f->facing * (seen.x - f->x) < 0 ? ai_dir_bit(seen.x < f->x ? -1 : 1) : 0));
    }
    if (on_floor(f) && !landing_guarded(side, f, seen)) side->held = 0;
    return ai_air_guard(f, seen, go);
  }
  if (ai_fetch_sword(side, f, SWORD_SEARCH, &cmds)) {
    // Fight off an opponent who comes close meanwhile.
    uint8_t fight = 0;
    if (ai_fight(side, skill, f, o, seen, &fight) && std::fabs(seen.x - f->x) < 40.0f) return fight;
    return cmds;
  }
  if (ai_fight(side, skill, f, o, seen, &cmds)) return cmds;
  if (ai_throw_at(side, skill, f, seen, &cmds)) return cmds;
  // To the opponent (where it was seen): a cell a little short of it on
  // this side, not onto its point.
  // Its own cell only when nothing on this side of it will do: two
  // fighters making for each other's cells jump past each other for ever.
  // (After a long stand-off it makes for the opponent's own cell: over
  // the gap between them, onto its floor.)
  const int ocol = nav_col(seen.x), orow = nav_row(seen.y);
  const int back = seen.x < f->x ? 1 : -1;
  int col = ocol;
  for (int k = stalled(side) ? 0 : APPROACH_CELLS; k >= 1; k--) {
    if (nav_standable(ocol + back * k, orow)) {
      col = ocol + back * k;
      break;
    }
  }
  const int row = nav_standable(col, orow) ? orow : -1;
  return ai_air_guard(f, seen, ai_move_to(side, f, col, row));
}

}  // namespace

AiMemory ai_memory;

bool ai_fetch_sword(AiSide* side, const Thing* f, float search, uint8_t* cmds) {
  if (!f->unarmed) {
    side->fetch_sword = 0;
    return false;
  }
  // The sword it set out for, while it lies there (the nearest one changes
  // as the fighter moves: two at about the same distance would keep it
  // turning).
  const uint32_t tick = game.game_ticks;
  const Thing* s = side->fetch_sword ? thing_at(side->fetch_sword) : nullptr;
  if (!ai_sense_sword_loose(s)) {
    s = ai_sense_loose_sword(f, search);
    if (!s) return false;
    side->fetch_sword = s->slot;
    side->fetch_since = tick;
  }
  if (tick > side->fetch_since + FETCH_GIVE_UP) {
    // Long on the way and not there: another way or another sword.
    side->skip_sword = s->slot;
    side->skip_sword_until = tick + SKIP_SWORD_TICKS;
    side->fetch_sword = 0;
    return false;
  }
  if (s->slot == side->skip_sword && tick < side->skip_sword_until) {
    side->fetch_sword = 0;
    return false;
  }
  // A lying sword rests a little below the floor's top: the fighter stands
  // in the cell above it. Close by on its floor: straight to it, and crouch
  // on it (a crouch or a slide picks up a sword within 12 px).
  const float below = s->y - f->y, dx = s->x - f->x;
  if (on_floor(f) && below > -PICK_UP_DY && below < PICK_UP_DY && std::fabs(dx) < PICK_UP_NEAR &&
      ai_floor_between(f, s->x)) {
    if (std::fabs(dx) >= PICK_UP_DX) {
      *cmds = ai_dir_bit(dx < 0 ? -1 : 1);
    } else {
      *cmds = static_cast<uint8_t>(CMD_DOWN | (!(f->cmds & CMD_JUMP) ? CMD_JUMP : 0));
    }
    return true;
  }
  const int col = nav_col(s->x), row = nav_row(s->y - SWORD_REST_DEPTH);
  *cmds = ai_move_to(side, f, col, nav_standable(col, row) ? row : -1);
  if (on_floor(f) && side->step.move == NavMove::none) {
    // No way to it: left alone for a while.
    side->skip_sword = s->slot;
    side->skip_sword_until = tick + SKIP_SWORD_TICKS;
    side->fetch_sword = 0;
    return false;
  }
  return true;
}

int ai_rand(AiSide* side, int lo, int hi) { return rnd_ex(&side->rng, lo, hi); }

bool ai_chance(AiSide* side, int per256) { return rnd_ex(&side->rng, 0, 255) < per256; }

bool ai_best(AiSide* side, const AiSkill& skill) { return ai_chance(side, skill.best); }

uint8_t ai_dir_bit(int dir) { return dir < 0 ? CMD_LEFT : (dir > 0 ? CMD_RIGHT : 0); }

uint8_t ai_height_bits(AiHeight h) {
  return h == AiHeight::high ? CMD_UP : (h == AiHeight::low ? CMD_DOWN : 0);
}

AiHeight ai_height_of_arm(float arm) {
  if (arm < -20.0f) return AiHeight::high;
  return arm > 20.0f ? AiHeight::low : AiHeight::level;
}

uint32_t ai_seed_mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return h;
}

void ai_play_reset(uint32_t seed) {
  for (int i = 0; i < 2; i++) ai_play_reset_side(i, seed);
}

void ai_play_reset_side(int side, uint32_t seed) {
  AiSide& s = ai_memory.side[side & 1];
  s = AiSide{};
  s.rng = ai_seed_mix(seed, 0x5eed0u + static_cast<uint32_t>(side & 1)) | 1u;
}

uint8_t ai_play_command(int fighter, const AiSkill& skill) {
  AiSide& side = ai_memory.side[fighter & 1];
  const Thing* f = game.player[fighter & 1];
  const Thing* o = game.player[(fighter + 1) & 1];
  ai_sight_record(&side.sight, f, o, game.game_ticks);
  if (!f || f->dead || f->pose == POSE_VINTREL) {
    side.planned = false;
    side.strike_at = 0;
    return 0;
  }
  // Put elsewhere since the last tick (a respawn ahead of the leader): the
  // plan is stale.
  if (side.last_tick + 1 != game.game_ticks || std::fabs(f->x - side.last_x) > TELEPORTED) side.planned = false;
  side.last_tick = game.game_ticks;
  side.last_x = f->x;
  note_stillness(&side, f);
  return decide(&side, skill, f, o);
}
