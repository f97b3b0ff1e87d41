// A whole match run without a window: the arena, a seed and a stream of
// both fighters' command bytes in; a state hash out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/match/rules.h"

// Who plays a side when no command stream is given.
enum class SimPlayer : uint8_t {
  generated,  // the seeded generator that leans toward its opponent
  advance,    // the play-to-win generator (its skill drawn from the seed)
  easy,       // the computer opponent at each of its levels
  normal,
  hard,
};

struct SimConfig {
  int arena = 0;                     // arena index (wrapped as the builder does)
  int ticks = 600;                   // match updates to run
  uint32_t seed = 1;                 // the game's random generator and the command generator
  const uint8_t* commands = nullptr; // 2 bytes a tick (fighter 0, fighter 1), or null
  std::size_t command_bytes = 0;     // past the end both fighters send 0
  uint8_t* record = nullptr;         // optional: receives the 2*ticks bytes sent
  bool advance = false;              // both fighters play to win (overrides `players`)
  SimPlayer players[2] = {SimPlayer::generated, SimPlayer::generated};
  bool until_end = false;            // stop once the match is over (its end countdown ran out)
  // Who plays each fighter besides the command source: a non-zero value is
  // a computer-control setting's value (1 = the guard, 2..4 the opponent's
  // levels), so the match drives that side instead of the commands; `idle`
  // makes a side send nothing at all.
  int computer[2] = {0, 0};
  bool idle[2] = {false, false};
  bool skip_countdown = false;       // play starts at tick 0 (no start countdown)
  int view_w = MATCH_VIEW_W;         // the view the match is played in, world pixels
  int view_h = MATCH_VIEW_H;
  std::array<std::array<uint8_t, 2>, 2> colour = MatchRules{}.colour;  // the fighters' colour indices
  // Optional: called after every match update with the tick just played,
  // for checks of the state between ticks.
  void (*after_tick)(int tick, void* user) = nullptr;
  void* user = nullptr;
};

// Loads the game's art when it is not loaded yet (the fighters' hit boxes
// come from their sprites). 1 when it is there, 0 when data/sprites.png
// could not be read.
int sim_prepare_art();
// The rules of the configured match.
MatchRules sim_rules(const SimConfig& config);
// Sets the match up on the headless platform and runs it. Returns the hash
// of the final state.
uint64_t sim_run(const SimConfig& config);
// The same in steps, for runs that do more between ticks (the rollback
// check): set up (the config must outlive the run), one tick, done.
void sim_start(const SimConfig& config);
void sim_step();
void sim_finish();
// From now on (on) the human sides play random command bytes from `seed`
// instead of the configured ones, which are not recorded: a branch of the
// match that a rollback then undoes.
void sim_branch(bool on, uint32_t seed);
// Match updates the last sim_run played.
int sim_ticks_played();
// The command generator: a byte for fighter f at tick t from the seed,
// independent of the game's own random generator, leaning in direction
// `toward` (-1 left, +1 right: where its opponent is).
uint8_t sim_generated_command(uint32_t seed, int fighter, int tick, int toward);
