// The rewind property of a match, checked: a match played straight and the
// same match played with many rewinds (save a snapshot, play up to K ticks,
// possibly with other commands, restore, play them again) must be in the
// same state after every tick.
#pragma once

#include <cstdint>

#include "game/match/match_hash.h"
#include "game/match/sim.h"

struct RollbackReport {
  bool ok = true;
  int rewinds = 0;          // restores made
  int branches = 0;         // of them, after ticks played with other commands
  int ticks = 0;            // ticks of the straight run
  int first_tick = -1;      // the first tick (0-based) whose state differed
  HashPart part = HashPart::match;  // the first part that differed there
};

// Plays config's match straight, then again with rewinds of 1..max_rewind
// ticks every few ticks (where and how far drawn from `seed`), half of them
// after a branch with other commands; compares the state after every tick.
// config.after_tick and config.record are not used.
RollbackReport sim_rollback_check(const SimConfig& config, int max_rewind, uint32_t seed);
