// The headless runner as one side of an online match (vintrelplus-sim
// --host / --join): the usual options choose the match (the host's) and
// who plays the local fighter; frames are paced in real time.
#pragma once

#include <cstdint>

#include "game/match/sim.h"

struct SimOnline {
  bool host = false;
  const char* address = nullptr;  // join: "host:port"; host: the address to bind (null: every interface)
  uint16_t port = 0;              // host: the port (0: a free one, printed as "port: N")
  const char* impair = nullptr;   // "delay=MS,jitter=MS,loss=PCT,dup=PCT,seed=N", or null
  int delay = 2;                  // input delay, ticks
  int fps = 60;                   // frames a second
  uint32_t desync_at = 0;         // tests: nudge this side's match at this tick (0: never)
  uint32_t leave_at = 0;          // leave the match once it has played this tick (0: never)
  const char* save_replay = nullptr;
};

// Plays the local side of the configured match; prints "playing: fighter
// N" once the match has started, then at the end hash:, ticks:,
// winner:, rollbacks:, max_rollback:, stalls:, bytes_sent: (and the
// message). Returns 0 when the match came to its end, 1 when it failed,
// 2 for bad options.
int sim_online(const SimConfig& config, const SimOnline& online);
