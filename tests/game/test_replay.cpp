// Whole matches run headless from a seed and a command stream: the same
// input always ends in the same state, and a recorded game replays to the
// state it was recorded with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_sim.h"
#include "game/world/map.h"

namespace {

std::string data_path(const char* name) {
  const char* root = std::getenv("VINTREL_SOURCE_DIR");
  return std::string(root ? root : ".") + "/tests/game/data/" + name;
}

// Recorded games kept as replay files, each played from its own rules and
// commands to the state it was recorded with. When the game's play is
// changed on purpose they are refused as "recorded by a version that plays
// differently"; re-record them with
//   vintrelplus-sim --arena 0 --ticks 1800 --seed 7
//       --commands tests/game/data/replay_pirates.vrp --save-replay tests/game/data/replay_pirates.vrp
//   vintrelplus-sim --arena 2 --ticks 2400 --seed 1
//       --commands tests/game/data/replay_snipers_fight.vrp --save-replay tests/game/data/replay_snipers_fight.vrp
// (PLAY_RULES_VERSION is raised with such a change when the fingerprint does
// not see it.)
struct Recorded {
  const char* file;
  int arena;
  uint32_t seed;
  uint32_t ticks;
};
constexpr Recorded RECORDED[] = {
    {"replay_pirates.vrp", 0, 7, 1800},          // a 30-second game in PIRATES
    {"replay_snipers_fight.vrp", 2, 1, 2400},    // a fight in SPIKE SNIPERS with kills on both sides
};

TEST(Replay, RecordedGamesStillPlayToTheirRecordedState) {
  for (const Recorded& r : RECORDED) {
    ReplayHeader h;
    std::vector<uint8_t> commands;
    ASSERT_EQ(replay_read_file(data_path(r.file).c_str(), &h, &commands), ReplayError::none) << r.file;
    EXPECT_EQ(h.rules.arena, r.arena);
    EXPECT_EQ(h.rules.seed, r.seed);
    EXPECT_EQ(h.ticks, r.ticks);
    EXPECT_EQ(replay_play_headless(h, commands), h.final_hash) << r.file;
  }
  // The fight kills on both sides: blades, throws and falls.
  EXPECT_EQ(game.stats.deaths[0], 3);
  EXPECT_EQ(game.stats.deaths[1], 3);
  EXPECT_EQ(game.stats.kills[0], 3);
  EXPECT_EQ(game.stats.kills[1], 3);
}

TEST(Replay, SameSeedSameMatchDifferentSeedDifferentMatch) {
  for (int arena = 0; arena < 5; arena++) {
    SimConfig config;
    config.arena = arena;
    config.ticks = 900;
    config.seed = 11;
    const uint64_t first = sim_run(config);
    EXPECT_EQ(sim_run(config), first) << "arena " << arena;
    config.seed = 12;
    EXPECT_NE(sim_run(config), first) << "arena " << arena;
  }
}

TEST(Replay, RecordingReplaysToTheSameState) {
  std::vector<uint8_t> record(2 * 600);
  SimConfig config;
  config.arena = 1;
  config.ticks = 600;
  config.seed = 5;
  config.record = record.data();
  const uint64_t generated = sim_run(config);
  SimConfig replay = config;
  replay.record = nullptr;
  replay.commands = record.data();
  replay.command_bytes = record.size();
  EXPECT_EQ(sim_run(replay), generated);
}

TEST(Replay, FightersStayFiniteAndOnTheMap) {
  for (int arena = 0; arena < 5; arena++) {
    SimConfig config;
    config.arena = arena;
    config.ticks = 3000;
    config.seed = 3 + arena;
    sim_run(config);
    for (Thing* f : game.player) {
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(std::isfinite(f->x) && std::isfinite(f->y)) << "arena " << arena;
      EXPECT_GE(f->x, 0.0f);
      EXPECT_LT(f->x, static_cast<float>(map_pixels_w()));
    }
  }
}

}  // namespace
