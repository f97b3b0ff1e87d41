// Rollback through the real match: one side played with its commands
// delayed and the other's arriving late, in bursts and predicted
// meanwhile, passes through exactly the states of the same match played
// straight, tick by tick at every checked tick, and ends in the same state.
#include <gtest/gtest.h>

#include <vector>

#include "game/fighters/command_bits.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/match_hash.h"
#include "game/match/sim.h"
#include "game/net/rollback.h"
#include "qor/util/rnd.h"

namespace {

constexpr int CHECK_EVERY = 30;

struct Streams {
  std::vector<uint8_t> cmds[2];  // fighter 0's and fighter 1's byte of every tick
};

// Bytes a player would send: the runner's generator, held a while. The
// first ticks, which an input delay leaves empty, are empty.
Streams make_streams(uint32_t seed, int ticks) {
  Streams s;
  for (int f = 0; f < 2; f++) {
    for (int t = 0; t < ticks; t++) {
      s.cmds[f].push_back(t < INPUT_DELAY_MAX ? 0 : sim_generated_command(seed, f, t, f == 0 ? 1 : -1));
    }
  }
  return s;
}

MatchRules rules_of(int arena, uint32_t seed) {
  MatchRules r;
  r.arena = arena;
  r.seed = seed;
  r.skip_countdown = 1;
  return r;
}

// The straight match: the hash after every check tick, and at the end.
std::vector<uint64_t> straight(const MatchRules& rules, const Streams& s, int ticks, uint64_t* end) {
  std::vector<uint64_t> checks;
  game_init(rules);
  game_start();
  for (int t = 0; t < ticks; t++) {
    game_set_commands(s.cmds[0][static_cast<std::size_t>(t)], s.cmds[1][static_cast<std::size_t>(t)]);
    game_update(1);
    if (t % CHECK_EVERY == CHECK_EVERY - 1) checks.push_back(game_state_hash());
  }
  *end = game_state_hash();
  return checks;
}

struct Lag {
  const char* name;
  int delay;      // the local side's input delay
  int lag;        // frames the remote's commands take to arrive
  int burst;      // they arrive this many at a time (1: every frame)
  int drop_one_in;  // now and then a frame brings nothing (0: never)
};

TEST(Rollback, LateCommandsPlayTheSameMatch) {
  constexpr int TICKS = 1200;
  const Lag lags[] = {
      {"no lag", 2, 0, 1, 0},
      {"lag within the window", 2, 5, 1, 0},
      {"no delay, lag 7 in bursts", 0, 7, 3, 0},
      {"lag beyond the window: stalls", 0, 14, 2, 0},
      {"delay 4, lag 6, gaps", 4, 6, 1, 4},
  };
  for (int arena : {0, 3, 4}) {
    const MatchRules rules = rules_of(arena, 31u + static_cast<uint32_t>(arena));
    const Streams s = make_streams(rules.seed, TICKS + 64);
    uint64_t straight_end = 0;
    const std::vector<uint64_t> checks = straight(rules, s, TICKS, &straight_end);
    for (const Lag& lag : lags) {
      for (int side = 0; side < 2; side++) {
        SCOPED_TRACE(testing::Message() << "arena " << arena << ", " << lag.name << ", side " << side);
        game_init(rules);
        game_start();
        rollback_start(side, lag.delay, CHECK_EVERY, nullptr, nullptr);
        uint32_t draw = 77;
        std::vector<FinalTick> finals;
        int delivered = 0;  // remote ticks handed over so far
        for (int frame = 0; rollback_final() < static_cast<uint32_t>(TICKS) && frame < 4 * TICKS; frame++) {
          // The keys of this frame: the local fighter's byte of the tick it is for.
          const uint32_t for_tick = rollback_next_local();
          rollback_add_local(s.cmds[side][for_tick]);
          // What the remote sent `lag` frames ago, now and then in bursts.
          const int due = frame - lag.lag;
          const bool arrives = due >= 0 && frame % lag.burst == 0 && !(lag.drop_one_in && onein_ex(&draw, lag.drop_one_in));
          if (arrives) {
            // The remote plays with its own delay: by frame `due` it had
            // sent its bytes up to about that tick.
            const int upto = std::min(due + 1, TICKS + 32);
            if (upto > delivered) {
              rollback_add_remote(static_cast<uint32_t>(delivered), &s.cmds[1 - side][static_cast<std::size_t>(delivered)],
                                  upto - delivered);
              delivered = upto;
            }
          }
          rollback_advance();
          FinalTick f[16];
          const int n = rollback_take_final(f, 16);
          for (int i = 0; i < n; i++) finals.push_back(f[i]);
        }
        ASSERT_GE(finals.size(), static_cast<std::size_t>(TICKS));
        std::size_t check = 0;
        for (int t = 0; t < TICKS; t++) {
          const FinalTick& f = finals[static_cast<std::size_t>(t)];
          ASSERT_EQ(f.tick, static_cast<uint32_t>(t));
          ASSERT_EQ(f.cmds[0], s.cmds[0][static_cast<std::size_t>(t)]) << "tick " << t;
          ASSERT_EQ(f.cmds[1], s.cmds[1][static_cast<std::size_t>(t)]) << "tick " << t;
          if (f.check) {
            ASSERT_LT(check, checks.size());
            ASSERT_EQ(f.hash, checks[check++]) << "checked tick " << t;
          }
        }
        EXPECT_EQ(check, checks.size());
        const RollbackStats& st = rollback_stats();
        EXPECT_LE(st.max_rollback, ROLLBACK_MAX);
        if (lag.lag > lag.delay + 1) {
          EXPECT_GT(st.rollbacks, 0u);
        }
        if (lag.lag > ROLLBACK_MAX + lag.delay + 1) {
          EXPECT_GT(st.stalls, 0u);
        }
      }
    }
  }
}

// The local byte goes to the tick `delay` ahead, and no further while the
// match waits for the remote.
TEST(Rollback, TheDelayHoldsAndAStallReadsNoKeysAhead) {
  game_init(rules_of(0, 5));
  game_start();
  rollback_start(0, 3, 0, nullptr, nullptr);
  EXPECT_EQ(rollback_next_local(), 3u) << "ticks 0..2 play nothing of ours";
  EXPECT_TRUE(rollback_add_local(CMD_RIGHT));
  EXPECT_FALSE(rollback_add_local(CMD_RIGHT)) << "one byte a tick played";
  int played = 0;
  for (int frame = 0; frame < 20; frame++) {
    rollback_add_local(CMD_RIGHT);
    played += rollback_advance();
  }
  EXPECT_EQ(played, ROLLBACK_MAX) << "the remote sent nothing: it waits after 8 predicted ticks";
  EXPECT_EQ(rollback_tick(), static_cast<uint32_t>(ROLLBACK_MAX));
  EXPECT_EQ(rollback_next_local(), static_cast<uint32_t>(ROLLBACK_MAX + 3 + 1));
  EXPECT_EQ(rollback_stats().stalls, 12u);
  EXPECT_EQ(rollback_local_command(0), 0);
  EXPECT_EQ(rollback_local_command(3), CMD_RIGHT);
}

// Going back to a final tick (where a machine that left ended the match):
// the state is the straight run's there, while it is kept; a tick not yet
// final, or further back than the states kept, is refused and changes
// nothing.
TEST(Rollback, GoesBackToAFinalTickWhileItsStateIsKept) {
  const MatchRules rules = rules_of(4, 9);
  const Streams s = make_streams(rules.seed, 400);
  game_init(rules);
  game_start();
  rollback_start(0, 0, 0, nullptr, nullptr);
  constexpr int LAG = 5;  // frames the remote's bytes take
  for (int frame = 0; frame < 200; frame++) {
    rollback_add_local(s.cmds[0][rollback_next_local()]);
    if (frame >= LAG) rollback_add_remote(static_cast<uint32_t>(frame - LAG), &s.cmds[1][static_cast<std::size_t>(frame - LAG)], 1);
    rollback_advance();
  }
  const uint32_t now = rollback_tick();
  const uint32_t final_ticks = rollback_final();
  ASSERT_EQ(final_ticks, now - LAG);
  const uint64_t hash_now = game_state_hash();

  EXPECT_FALSE(rollback_rewind_to(final_ticks + 1)) << "not final yet";
  EXPECT_FALSE(rollback_rewind_to(now - ROLLBACK_SNAPSHOTS)) << "no longer kept";
  EXPECT_EQ(rollback_tick(), now);
  EXPECT_EQ(game_state_hash(), hash_now);

  const uint32_t back = final_ticks - 2;
  ASSERT_TRUE(rollback_rewind_to(back));
  EXPECT_EQ(rollback_tick(), back);
  const uint64_t there = game_state_hash();
  uint64_t straight_there = 0;
  straight(rules, s, static_cast<int>(back), &straight_there);
  EXPECT_EQ(there, straight_there);
}

}  // namespace
