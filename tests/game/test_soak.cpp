// Long matches with generated commands in every arena, through the real
// match update, with the state's invariants checked after every tick.
//
// CI plays a few seconds' worth; set VINTREL_SOAK_TICKS (ticks per match)
// for a long local soak, for example VINTREL_SOAK_TICKS=2000000.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/match/win_condition.h"

namespace {

constexpr int CI_TICKS = 20000;  // per match: about 5.5 minutes of play
// A corpse waits the respawn delay, plus hit-stops, plus the fall of a body
// still in the air; a fighter dead much longer than this is stuck.
constexpr int LONGEST_DEATH = RESPAWN_DELAY_TICKS + 120;

struct Watch {
  int arena = 0;
  int dead_for[2] = {0, 0};   // consecutive ticks dead while the match is not won
  int deaths[2] = {0, 0};
  int failures = 0;           // stop reporting after a few
};

bool finite(const Thing& t) {
  return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.vx) && std::isfinite(t.vy);
}

void check_tick(int tick, void* user) {
  Watch& w = *static_cast<Watch*>(user);
  if (w.failures > 3) return;
  int in_use = 0;
  for (const Thing& t : thing_pool.things) {
    if (t.slot == 0) continue;
    in_use++;
    if (!finite(t)) {
      ADD_FAILURE() << "arena " << w.arena << " tick " << tick << ": thing in slot "
                    << int(t.slot) << " has a non-finite position or velocity";
      w.failures++;
    }
  }
  if (in_use > THING_POOL_SIZE - 1 || thing_pool.things[0].slot != 0) {
    ADD_FAILURE() << "arena " << w.arena << " tick " << tick << ": " << in_use << " things";
    w.failures++;
  }
  for (int i = 0; i < 2; i++) {
    const Thing* f = game.player[i];
    if (!f) continue;
    if (f->dead == 0 || game_is_win_condition()) {
      w.dead_for[i] = 0;
      continue;
    }
    if (w.dead_for[i]++ == 0) w.deaths[i]++;
    if (w.dead_for[i] > LONGEST_DEATH) {
      ADD_FAILURE() << "arena " << w.arena << " tick " << tick << ": fighter " << i
                    << " has been dead for " << w.dead_for[i] << " ticks";
      w.failures++;
      w.dead_for[i] = 0;
    }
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
