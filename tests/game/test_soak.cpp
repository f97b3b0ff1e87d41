// Long matches with generated commands in every arena, through the real
// match update, with the state's invariants (game/match/invariants.h)
// checked after every tick.
//
// CI plays a few seconds' worth; set VINTREL_SOAK_TICKS (ticks per match)
// for a long local soak, for example VINTREL_SOAK_TICKS=2000000.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/invariants.h"
#include "game/match/sim.h"

namespace {

constexpr int CI_TICKS = 20000;  // per match: about 5.5 minutes of play

struct Watch {
  int arena = 0;
  int deaths[2] = {0, 0};
  bool was_dead[2] = {false, false};
  int failures = 0;           // stop reporting after a few
};

void check_tick(int tick, void* user) {
  Watch& w = *static_cast<Watch*>(user);
  for (int i = 0; i < 2; i++) {
    const Thing* f = game.player[i];
    const bool dead = f && f->dead != 0;
    if (dead && !w.was_dead[i]) w.deaths[i]++;
    w.was_dead[i] = dead;
  }
  if (w.failures > 3) return;
  char report[512];
  if (match_check_invariants(report, sizeof report) != 0) {
    ADD_FAILURE() << "arena " << w.arena << " tick " << tick << ":\n" << report;
    w.failures++;
  }
}

int soak_ticks() {
  const char* env = std::getenv("VINTREL_SOAK_TICKS");
  const long n = env ? std::strtol(env, nullptr, 10) : 0;
  return n > 0 && n < 1000000000L ? static_cast<int>(n) : CI_TICKS;
}

TEST(Soak, RandomMatchesKeepTheirInvariantsInEveryArena) {
  const int ticks = soak_ticks();
  int total_deaths = 0;
  for (int arena = 0; arena < 5; arena++) {
    for (uint32_t seed = 1; seed <= 2; seed++) {
      Watch w;
      w.arena = arena;
      match_invariants_reset();
      SimConfig config;
      config.arena = arena;
      config.ticks = ticks;
      config.seed = seed * 7919u + static_cast<uint32_t>(arena);
      config.after_tick = check_tick;
      config.user = &w;
      sim_run(config);
      EXPECT_EQ(w.failures, 0) << "arena " << arena << " seed " << config.seed;
      total_deaths += w.deaths[0] + w.deaths[1];
    }
  }
  // The generated play does get fighters killed (falls, liquids, spikes,
  // fights), so the death checks above are exercised.
  EXPECT_GT(total_deaths, 0);
}

}  // namespace
