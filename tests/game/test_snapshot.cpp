// The match as one value: a snapshot saved and restored puts the match back
// exactly, so a match played with rewinds (the ticks since a snapshot played
// again, after a branch with other commands or not) passes through the same
// states as the match played straight, in every arena and whoever plays.
//
// CI plays short matches; set VINTREL_ROLLBACK_TICKS (ticks per match) for
// a long local run, for example VINTREL_ROLLBACK_TICKS=100000.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/match_hash.h"
#include "game/match/rollback_check.h"
#include "game/match/sim.h"
#include "game/match/snapshot.h"
#include "qor/gfx/particles.h"

namespace {

constexpr int CI_TICKS = 900;  // per match: 15 seconds of play

int ticks_per_match() {
  const char* v = std::getenv("VINTREL_ROLLBACK_TICKS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : CI_TICKS;
}

struct Players {
  const char* name;
  SimPlayer p0, p1;
  bool advance;
  int computer0, computer1;  // computer-control values (1 the guard)
};

constexpr Players PLAYERS[] = {
    {"generated", SimPlayer::generated, SimPlayer::generated, false, 0, 0},
    {"advance", SimPlayer::generated, SimPlayer::generated, true, 0, 0},
    {"easy vs generated", SimPlayer::easy, SimPlayer::generated, false, 0, 0},
    {"generated vs normal", SimPlayer::generated, SimPlayer::normal, false, 0, 0},
    {"hard vs easy", SimPlayer::hard, SimPlayer::easy, false, 0, 0},
    {"guard vs generated", SimPlayer::generated, SimPlayer::generated, false, 1, 0},
    {"advance vs guard", SimPlayer::generated, SimPlayer::generated, true, 0, 1},
};

TEST(Snapshot, EveryRewindReplaysTheSameMatch) {
  const int ticks = ticks_per_match();
  for (int arena = 0; arena < 5; arena++) {
    for (const Players& p : PLAYERS) {
      SimConfig config;
      config.arena = arena;
      config.ticks = ticks;
      config.seed = static_cast<uint32_t>(11 + arena * 7);
      config.players[0] = p.p0;
      config.players[1] = p.p1;
      config.advance = p.advance;
      config.computer[0] = p.computer0;
      config.computer[1] = p.computer1;
      config.skip_countdown = arena % 2 == 0;
      const RollbackReport r = sim_rollback_check(config, 12, config.seed);
      EXPECT_TRUE(r.ok) << "arena " << arena << ", " << p.name << ": first differs at tick " << r.first_tick
                        << " in " << hash_part_name(r.part);
      EXPECT_GT(r.rewinds, ticks / 8) << p.name;
      EXPECT_GT(r.branches, 0) << p.name;
      EXPECT_EQ(r.ticks, ticks) << p.name;
    }
  }
}

// The check itself finds a match that does not come back: a snapshot of
// another moment put back in the middle of a run.
TEST(Snapshot, ARestoreOfAnotherMomentIsNoticed) {
  SimConfig config;
  config.arena = 2;
  config.ticks = 400;
  config.seed = 4;
  sim_start(config);
  for (int i = 0; i < 200; i++) sim_step();
  const StateHashes at200 = game_state_hashes();
  auto snap = std::make_unique<MatchSnapshot>();
  match_snapshot_save(*snap);
  for (int i = 0; i < 30; i++) sim_step();
  const uint64_t at230 = game_state_hash();
  EXPECT_NE(at230, game_state_hash_of(at200));
  match_snapshot_restore(*snap);
  EXPECT_EQ(game_state_hash(), game_state_hash_of(at200)) << "back at tick 200";
  for (int i = 0; i < 30; i++) sim_step();
  EXPECT_EQ(game_state_hash(), at230) << "and on to tick 230 again";
  sim_finish();
}

// Restoring brings back what a save saw, also when the pool was full or
// the live particles were others.
TEST(Snapshot, ParticlesComeBackInTheirSlotsAndOrder) {
  SimConfig config;
  config.arena = 4;  // the crowd and the most room life
  config.ticks = 1;
  config.seed = 8;
  sim_start(config);
  for (int i = 0; i < 300; i++) sim_step();
  auto snap = std::make_unique<MatchSnapshot>();
  match_snapshot_save(*snap);
  const StateHashes before = game_state_hashes();
  const int live = particles_active();
  ASSERT_GT(live, 10);
  while (particle_new()->id >= 0) {
  }
  ASSERT_EQ(particles_active(), PARTICLE_POOL_SIZE);
  for (int i = 0; i < 50; i++) sim_step();
  match_snapshot_restore(*snap);
  EXPECT_EQ(particles_active(), live);
  const StateHashes after = game_state_hashes();
  for (int i = 0; i < HASH_PART_COUNT; i++) {
    EXPECT_EQ(after.part[i], before.part[i]) << hash_part_name(static_cast<HashPart>(i));
  }
  EXPECT_LT(match_snapshot_used_bytes(), sizeof(MatchSnapshot));
  sim_finish();
}

}  // namespace
