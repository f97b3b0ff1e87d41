// The memory a computer player keeps for its fighter between ticks, and the
// parts of its play that work on it: finding and following its way (move)
// and fighting (fight). Used only inside the ai module.
#pragma once

#include <array>
#include <cstdint>

#include "game/ai/nav.h"
#include "game/world/mapgen.h"
#include "game/ai/play.h"
#include "game/ai/sense.h"

struct Thing;

// Arm heights a player holds its guard or aims a strike at.
enum class AiHeight : int8_t { high = -1, level = 0, low = 1 };

struct AiSide {
  uint32_t rng = 1;          // own random sequence (never the game's)
  AiSight sight;             // the opponent and the flying swords as seen
  // The way.
  NavStep step;              // the move under way (planned on the floor, followed in the air)
  int target_col = -1;       // where the plan leads (map cell)
  int target_row = -1;       // -1: any standable row of the column
  uint32_t planned_at = 0;   // match tick of the last plan
  int plan_col = -1;         // the fighter's cell when the plan was made
  int plan_row = -1;
  bool planned = false;      // step holds a plan
  bool backing = false;      // walking back for the run-up of a running jump ...
  float run_up_edge = 0;     // ... that takes off at this x ...
  int run_up_dir = 0;        // ... in this direction
  uint32_t backing_since = 0;  // match tick the backing began
  // Moves through the air that came down somewhere else: avoided for a while.
  std::array<NavAvoid, NAV_AVOID_MAX> failed{};
  std::array<uint32_t, NAV_AVOID_MAX> failed_until{};
  int failed_next = 0;       // ring position of the next failure
  bool flying = false;       // a jump, climb or drop of the plan is under way ...
  NavAvoid flight;           // ... from this cell to that one
  bool run_up_refused = false; // the last run-up was stopped short: jump from here
  // The fight.
  AiHeight guard = AiHeight::level;  // height the guard is held at
  AiHeight aim = AiHeight::level;    // height of the strike being prepared
  uint32_t decide_at = 0;    // match tick at which the next tactical choice is made
  uint32_t strike_at = 0;    // match tick at which the prepared strike is let go (0: none)
  float misjudge = 0;        // px its judgement of the distance is off by (drawn per strike)
  int waited = 0;            // ticks spent waiting just outside the opponent's reach
  bool in_band = false;      // the last fight tick found the opponent within striking distance
  int8_t bind_choice = 0;    // blades bound: 0 not chosen, 1 push and strike, 2 give ground
  int patience = 0;          // ticks it waits there for an opening before stepping in
  uint32_t hop_until = 0;    // a leader's run past its blocker lasts until this tick
  uint32_t hop_decided = 0;  // match tick of the last choice between running past and fighting
  int no_way = 0;            // ticks a leader has stood with no way on to its goal
  uint32_t wander_until = 0; // then it wanders about until this match tick
  int held = 0;              // ticks a leader has waited for an opponent guarding its next landing
  // Stand-offs: where the fighter has kept about its place, since when.
  float anchor_x = 0, anchor_y = 0;
  int still_ticks = 0;       // ticks within STILL_RADIUS of the anchor with nobody dying
  int still_limit = 0;       // ticks of that which make a stand-off (drawn each time)
  int deaths_seen = 0;       // deaths in the match when the anchor was set
  // The score arena: the cells of the room (bit c of row r: column c of the
  // room) a throw into the opponent's fountain lands from; found once a room.
  int throws_room = -1;
  std::array<uint64_t, MAPGEN_ROOM_H> throws{};
  int fetch_sword = 0;       // slot of the loose sword it is on its way to (0: none) ...
  uint32_t fetch_since = 0;  // ... since this match tick
  int skip_sword = 0;        // slot of a loose sword there is no way to ...
  uint32_t skip_sword_until = 0;  // ... left alone until this tick
  uint32_t last_tick = 0;    // match tick of the last command
  float last_x = 0;          // the fighter's x then (a jump means it was put elsewhere)
};

// What the computer players remember between ticks, one side each: part of
// the match (saved and restored with it).
struct AiMemory {
  AiSide side[2];
};
extern AiMemory ai_memory;

// Random helpers on the side's own sequence.
int ai_rand(AiSide* side, int lo, int hi);      // lo..hi inclusive
bool ai_chance(AiSide* side, int per256);       // true per256 times in 256
// True when the choice the skill makes this time is the best one.
bool ai_best(AiSide* side, const AiSkill& skill);

uint8_t ai_dir_bit(int dir);                    // CMD_LEFT, CMD_RIGHT or 0
uint8_t ai_height_bits(AiHeight h);             // CMD_UP, CMD_DOWN or 0
AiHeight ai_height_of_arm(float arm);           // the height an arm angle holds

// Moving: the command bits that take the fighter toward the cell (col, row)
// (row -1: any standable row of that column) through the active room;
// col NAV_POOL: to the goal pool, AI_EXIT: out of the room on its goal side.
// Replans on the floor when the target changed or the plan is stale.
constexpr int AI_EXIT = -2000;
uint8_t ai_move_to(AiSide* side, const Thing* f, int col, int row);
// The command bits that keep the fighter going on its current plan (in the
// air, or without a new target).
uint8_t ai_move_follow(AiSide* side, const Thing* f);
// Pressing toward dir keeps the fighter on its floor (it would not slide
// off a ledge or into a liquid before it stops).
bool ai_safe_step(const Thing* f, int dir);
// The fighter's floor goes on without a wall, a gap or a lying hazard to x.
bool ai_floor_between(const Thing* f, float x);
// Cells of floor (up to max) the fighter can run along in direction dir
// from its own before a wall, a gap or a lying hazard (a flight from a
// mine goes over mine tiles).
int ai_floor_run(const Thing* f, int dir, int max);
// No spikes hang within `rows` rows above the fighter's floor from its
// column to x's: a hop that way does not run into them.
bool ai_headroom(const Thing* f, float x, int rows);
// Moving toward x the fighter meets a wall before any drop or liquid.
bool ai_no_drop_toward(const Thing* f, float x);
// The fighter stands at the edge of a ledge or before a liquid in direction
// dir: stepping on would fall or drown.
bool ai_edge_ahead(const Thing* f, int dir);

// An unarmed fighter goes for the nearest loose sword within `search` px
// (height counts double) and crouches on it. False when there is none it
// has a way to.
bool ai_fetch_sword(AiSide* side, const Thing* f, float search, uint8_t* cmds);

// Fighting: the command bits for this tick when the fight is on (the
// opponent is within reach of a strike or its strikes), else false.
bool ai_fight(AiSide* side, const AiSkill& skill, const Thing* f, const Thing* o, const AiSeen& seen,
              uint8_t* cmds);
// The fight's command bits made safe: no step or slide off the floor, no
// armed attack in the air (it would throw the sword).
uint8_t ai_keep_footing(const Thing* f, uint8_t cmds);
// In the air near the opponent's point: the command bits with the hand
// brought to the point's height (a point that meets the guard does not
// kill); unchanged otherwise.
uint8_t ai_air_guard(const Thing* f, const AiSeen& seen, uint8_t cmds);
// Guarding a flying sword: the arm height (and duck or jump) against a
// sword coming at the fighter. False when nothing comes.
bool ai_guard_flying(AiSide* side, const AiSkill& skill, const Thing* f, uint8_t* cmds);
// A throw at the opponent is worth it and the line is clear: the command
// bits to wind it up this tick (attack held, arm at the height that carries
// the sword there).
bool ai_throw_at(AiSide* side, const AiSkill& skill, const Thing* f, const AiSeen& seen, uint8_t* cmds);
// A throw from where the fighter stands lands in the fountain whose cells
// carry `fountain_param` (at about x = fountain_x): the bits to wind it up.
bool ai_throw_into(AiSide* side, const Thing* f, int fountain_param, float fountain_x, uint8_t* cmds);
// A throw from feet at (x, y) facing `facing` can land in that fountain.
bool ai_throw_lands(float x, float y, int facing, int fountain_param);

// The score arena (a score target is set): the command bits for this tick.
// False in other arenas.
bool ai_score_play(AiSide* side, const AiSkill& skill, const Thing* f, const Thing* o, const AiSeen& seen,
                   uint8_t* cmds);
