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
#include "game/world/map.h"

namespace {

std::vector<uint8_t> read_commands(const char* name) {
  const char* root = std::getenv("VINTREL_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/tests/game/data/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A recorded 30-second game in PIRATES (seed 7). When the game's behaviour
// is changed on purpose, run
//   vintrelplus-sim --arena 0 --ticks 1800 --seed 7 --commands tests/game/data/replay_pirates.cmds
// and put the new hash here; any other change of this value is a regression.
constexpr uint64_t PIRATES_REPLAY_HASH = 0x304b762ea16e619bull;

TEST(Replay, RecordedPiratesGameEndsInTheRecordedState) {
  const std::vector<uint8_t> commands = read_commands("replay_pirates.cmds");
  ASSERT_EQ(commands.size(), 3600u);
  SimConfig config;
  config.arena = 0;
  config.ticks = 1800;
  config.seed = 7;
  config.commands = commands.data();
  config.command_bytes = commands.size();
  EXPECT_EQ(sim_run(config), PIRATES_REPLAY_HASH);
}

// A recorded 40-second fight in SPIKE SNIPERS (seed 1) in which both
// fighters kill: blades, throws and falls. Re-record it with
//   vintrelplus-sim --arena 2 --ticks 2400 --seed 1 --record tests/game/data/replay_snipers_fight.cmds
// when fights change on purpose, and put the new figures here.
constexpr uint64_t SNIPERS_FIGHT_HASH = 0x481e18a3a4e6840bull;

TEST(Replay, RecordedFightWithKillsOnBothSides) {
  const std::vector<uint8_t> commands = read_commands("replay_snipers_fight.cmds");
  ASSERT_EQ(commands.size(), 4800u);
  SimConfig config;
  config.arena = 2;
  config.ticks = 2400;
  config.seed = 1;
  config.commands = commands.data();
  config.command_bytes = commands.size();
  EXPECT_EQ(sim_run(config), SNIPERS_FIGHT_HASH);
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
