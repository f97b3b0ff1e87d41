// Watching a replay: the first pass tells whether it verifies and keeps key
// frames; a seek to any tick, forward or back, from wherever the match
// stands, lands on the state a straight run of the match has at that tick,
// and the match plays on from there as it did.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/match_hash.h"
#include "game/match/play_identity.h"
#include "game/match/sim.h"
#include "game/match/snapshot.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_player.h"

namespace {

// A runner match as a replay in memory, with the hash of its state after
// every tick of a straight run (hashes[t]: t ticks played).
struct Straight {
  ReplayHeader header;
  std::vector<uint8_t> commands;
  std::vector<uint64_t> hashes;
};

Straight straight_run(SimConfig config) {
  play_fingerprint();  // before any match is set up
  Straight s;
  s.commands.assign(static_cast<std::size_t>(config.ticks) * 2, 0);
  config.record = s.commands.data();
  sim_start(config);
  s.hashes.push_back(game_state_hash());
  int played = 0;
  while (played < config.ticks) {
    sim_step();
    played++;
    s.hashes.push_back(game_state_hash());
    if (config.until_end && game_match_ended()) break;
  }
  sim_finish();
  s.commands.resize(static_cast<std::size_t>(played) * 2);
  s.header = replay_header_now(sim_rules(config));
  s.header.ticks = static_cast<uint32_t>(played);
  s.header.final_hash = s.hashes.back();
  s.header.flags = game_match_ended() ? REPLAY_FINISHED : 0;
  s.header.winner = static_cast<int8_t>(game_match_ended() ? game.stats.winner : -1);
  return s;
}

struct Match {
  const char* name;
  SimConfig config;
};

std::vector<Match> matches() {
  SimConfig generated;
  generated.arena = 4;  // the crowd and the most room life
  generated.ticks = 2000;
  generated.seed = 9;
  SimConfig computers;  // HARD against HARD in SPIKE SNIPERS: won by fighter 2 at tick 2539
  computers.arena = 2;
  computers.ticks = 36000;
  computers.seed = 2;
  computers.players[0] = computers.players[1] = SimPlayer::hard;
  computers.until_end = true;
  return {{"generated fight", generated}, {"hard against hard, to its end", computers}};
}

TEST(ReplayWatch, ASeekLandsOnTheStateAStraightRunHasThere) {
  for (const Match& m : matches()) {
    const Straight s = straight_run(m.config);
    const uint32_t n = s.header.ticks;
    replay_player_open_replay(s.header, s.commands);
    replay_player_read_all();
    ASSERT_EQ(replay_player_stage(), ReplayStage::ready) << m.name;
    EXPECT_TRUE(replay_player_verified()) << m.name;
    EXPECT_EQ(replay_player_tick(), 0u);
    EXPECT_EQ(game_state_hash(), s.hashes[0]) << m.name << ": back at the start after the first pass";
    const uint32_t key = replay_player_key_interval();
    EXPECT_EQ(replay_player_key_frames(), n / key + 1) << m.name;
    // From wherever the previous seek left the match: forward within a key
    // interval and across several, back within one and across, onto key
    // frames and beside them, to the start, the end and back.
    const uint32_t targets[] = {7,       key - 1, key,     key + 1, 5 * key + 17, 5 * key + 3, 2 * key + 90,
                                key * 2, 0,       n,       n - 1,   n / 2,        n / 2,       3,
                                n + 500, 4 * key - 1};
    for (const uint32_t t : targets) {
      const uint32_t played = replay_player_seek(t);
      const uint32_t want = t < n ? t : n;
      ASSERT_EQ(replay_player_tick(), want) << m.name;
      EXPECT_EQ(game_state_hash(), s.hashes[want]) << m.name << ": seek to " << t;
      EXPECT_LE(played, key) << m.name << ": at most a key interval is played to get there";
    }
    // And it plays on from a seek as the straight run did.
    replay_player_seek(3 * key - 10);
    for (int i = 0; i < 40; i++) ASSERT_TRUE(replay_player_step());
    EXPECT_EQ(game_state_hash(), s.hashes[3 * key + 30]) << m.name;
    replay_player_seek(n);
    EXPECT_TRUE(replay_player_at_end());
    EXPECT_FALSE(replay_player_step()) << "nothing past the last tick";
    if (m.config.until_end) {
      EXPECT_EQ(game.stats.winner, s.header.winner);
    }
    replay_player_close();
  }
}

// A replay whose last state is not the recorded one is watched all the
// same, and says so.
TEST(ReplayWatch, AReplayThatEndsElsewhereIsNotVerified) {
  SimConfig config;
  config.arena = 1;
  config.ticks = 400;
  config.seed = 5;
  Straight s = straight_run(config);
  s.header.final_hash ^= 1;
  replay_player_open_replay(s.header, s.commands);
  replay_player_read_all();
  EXPECT_EQ(replay_player_stage(), ReplayStage::ready);
  EXPECT_FALSE(replay_player_verified());
  replay_player_seek(250);
  EXPECT_EQ(game_state_hash(), s.hashes[250]);
  replay_player_close();
}

// A key frame packed against the base comes back whole, and is far smaller
// than the snapshot.
TEST(ReplayWatch, PackedKeyFramesComeBackWhole) {
  SimConfig config;
  config.arena = 4;
  config.ticks = 1;
  config.seed = 3;
  sim_start(config);
  auto base = std::make_unique<MatchSnapshot>();
  auto later = std::make_unique<MatchSnapshot>();
  auto back = std::make_unique<MatchSnapshot>();
  match_snapshot_save(*base);
  for (int i = 0; i < 1500; i++) sim_step();
  match_snapshot_save(*later);
  const uint64_t at1500 = game_state_hash();
  std::vector<uint8_t> packed(match_snapshot_pack_bound());
  const MatchSnapshot* bases[] = {nullptr, base.get()};
  for (const MatchSnapshot* against : bases) {
    const std::size_t n = match_snapshot_pack(*later, against, packed.data(), packed.size());
    ASSERT_GT(n, 0u);
    EXPECT_LT(n, match_snapshot_used_bytes()) << (against ? "against the base" : "alone");
    EXPECT_EQ(match_snapshot_pack(*later, against, packed.data(), n - 1), 0u) << "one byte short";
    EXPECT_FALSE(match_snapshot_unpack(packed.data(), n - 1, against, *back)) << "a part missing";
    ASSERT_TRUE(match_snapshot_unpack(packed.data(), n, against, *back));
    match_snapshot_restore(*base);
    match_snapshot_restore(*back);
    EXPECT_EQ(game_state_hash(), at1500) << (against ? "against the base" : "alone");
  }
  sim_finish();
}

}  // namespace
