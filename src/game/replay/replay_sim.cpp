/*
 * Builds a headless simulation set-up from a replay's header and commands, then runs it and
 * returns the final state hash.
 */
#include "game/replay/replay_sim.h"

// Copies the match rules field by field; ticks becomes an int, and each side's rule becomes that
// fighter's computer setting.
SimConfig replay_sim_config(const ReplayHeader& h, const std::vector<uint8_t>& commands) {
  SimConfig config;
  config.arena = h.rules.arena;
  config.seed = h.rules.seed;
  config.ticks = static_cast<int>(h.ticks);
  config.skip_countdown = h.rules.skip_countdown != 0;
  config.view_w = h.rules.view_w;
  config.view_h = h.rules.view_h;
  config.colour = h.rules.colour;
  for (std::size_t i = 0; i < 2; i++) config.computer[i] = static_cast<int>(h.rules.side[i]);
  config.commands = commands.data();
  config.command_bytes = commands.size();
  return config;
}

uint64_t replay_play_headless(const ReplayHeader& header, const std::vector<uint8_t>& commands) {
  const SimConfig config = replay_sim_config(header, commands);
  return sim_run(config);
}
