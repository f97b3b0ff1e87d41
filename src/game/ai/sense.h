// What a computer player knows of the match: its opponent as it saw it a
// reaction time ago, the flying swords it has noticed, the loose swords it
// could pick up, and the dangers of the floor (armed mines, hazards).
//
// The player's own fighter and the tile map are known at once; the
// opponent and the swords in flight only after the reaction time, as a
// person sees them.
#pragma once

#include <array>
#include <cstdint>

#include "game/ai/play.h"
#include "game/fighters/thing.h"

// The opponent as seen on one tick.
struct AiSeen {
  uint32_t tick = 0;        // match tick of the sight
  bool alive = false;       // the opponent existed and was alive (false: nothing else is set)
  float x = 0, y = 0;       // feet, pixels
  float vx = 0, vy = 0;     // pixels per tick
  float arm = 0;            // arm height, degrees (negative is higher)
  float arm_target = 0;     // where the arm was moving (what its stick asked)
  float tip_x = 0, tip_y = 0;
  int8_t facing = 1;
  bool unarmed = false;
  bool on_floor = false;
  uint8_t pose = 0;         // POSE_*
  uint32_t action = 0;      // ACT_* bits
  thing_state_fn state = nullptr;
};

constexpr int AI_SIGHT_RING = 64;  // ticks of sights kept (more than AI_MAX_REACTION)
static_assert(AI_SIGHT_RING > AI_MAX_REACTION, "a reaction looks back at most the ring");

struct AiSight {
  std::array<AiSeen, AI_SIGHT_RING> ring{};  // sight of tick t at t % AI_SIGHT_RING
  uint32_t first_tick = 0;                   // tick of the oldest sight kept
  bool any = false;                          // at least one sight recorded
  // For every thing slot: match tick + 1 at which the sword in it was first
  // seen flying at the player (0: none there now).
  std::array<uint32_t, THING_POOL_SIZE> sword_since{};
};

void ai_sight_reset(AiSight* sight);
// Records the opponent and the flying swords of this tick.
void ai_sight_record(AiSight* sight, const Thing* self, const Thing* opponent, uint32_t tick);
// The opponent as seen `delay` ticks before `tick` (the oldest sight kept when
// there is none that old).
const AiSeen& ai_sight_recall(const AiSight* sight, uint32_t tick, int delay);

// A flying sword the player has seen coming for at least `delay` ticks, the
// nearest first: its position and velocity now. False when there is none.
struct AiThreat {
  float x, y, vx, vy;
  int ticks_to_reach;  // about when it reaches the player's column
};
bool ai_sense_flying_sword(const AiSight* sight, const Thing* self, uint32_t tick, int delay,
                           AiThreat* out);
// The nearest loose sword an unarmed fighter may pick up (slow or lying) in
// the active room, or null; `max_dx` limits how far away it may lie.
const Thing* ai_sense_loose_sword(const Thing* self, float max_dx);
// The thing is a sword in the active room a fighter may pick up.
bool ai_sense_sword_loose(const Thing* thing);
// Something on the floor near (x, y) will kill whoever stays: a mine set
// off within blast range that leaves just the time to run out of it (one
// with a longer fuse is walked on past), a hazard falling from close
// above or one rolling at
// (x, y) along its floor. `away` gets the direction to leave in (-1 or +1),
// `fuse` the ticks until the mine blows (-1 for a hazard).
bool ai_sense_floor_danger(float x, float y, int* away, int* fuse);
