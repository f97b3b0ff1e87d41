// Playing a replay without a window: its match set up from its own rules
// and fed its own commands.
#pragma once

#include <cstdint>
#include <vector>

#include "game/match/sim.h"
#include "game/replay/replay_file.h"

// The headless runner's set-up of the replay's match (the commands must
// outlive the run).
SimConfig replay_sim_config(const ReplayHeader& header, const std::vector<uint8_t>& commands);
// Plays the whole replay; returns the hash of its last state (the match is
// left there).
uint64_t replay_play_headless(const ReplayHeader& header, const std::vector<uint8_t>& commands);
