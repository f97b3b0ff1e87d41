// The sounds a match asks for, played once per tick: a tick played again
// after a rewind is heard only for what it adds, and a match played with
// many rewinds starts the same effects as the match played straight.
#include <gtest/gtest.h>

#include <memory>

#include "game/audio/match_sounds.h"
#include "game/audio/sounds.h"
#include "game/match/game.h"
#include "game/match/sim.h"
#include "game/match/snapshot.h"
#include "game/match/sound_requests.h"
#include "qor/audio/synth.h"
#include "qor/audio/synth_effects.h"
#include "qor/core/qor.h"
#include "qor/platform/headless/headless.h"
#include "tests/support/sound_setup.h"
#include "qor/util/rnd.h"

namespace {

constexpr int RATE = 22050;

class MatchSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_start_sound(RATE));
    match_sounds_reset();
  }
  void TearDown() override { synth_effects_clear(); }

  // A tick's list as the match would make it.
  static SoundRequestList list(uint32_t match, uint32_t tick, std::initializer_list<float> noises) {
    SoundRequestList l;
    l.match = match;
    l.tick = tick;
    for (float f : noises) {
      l.list[static_cast<std::size_t>(l.count++)] =
          SoundRequest{SoundKind::noise, SoundStyle::plain, 0, tick, f, 100, 0, -1, -1, 1, 1, 1};
    }
    return l;
  }
};

TEST_F(MatchSounds, ATickPlayedAgainIsHeardOnlyForWhatItAdds) {
  match_sounds_play(list(1, 5, {400, 400, 900}));
  EXPECT_EQ(match_sounds_started(), 3) << "two alike in one tick are two sounds";
  match_sounds_play(list(1, 6, {400}));
  EXPECT_EQ(match_sounds_started(), 4);
  // Rewound to tick 5: the same requests again start nothing; the
  // corrected tick's new request starts, and so does tick 6's second one.
  match_sounds_play(list(1, 5, {400, 900, 400, 1200}));
  EXPECT_EQ(match_sounds_started(), 5);
  EXPECT_EQ(match_sounds_skipped(), 3);
  match_sounds_play(list(1, 6, {400, 400}));
  EXPECT_EQ(match_sounds_started(), 6);
  // A new match counts its ticks from 0 again: all of it is heard.
  match_sounds_play(list(2, 5, {400, 400, 900}));
  EXPECT_EQ(match_sounds_started(), 3);
  EXPECT_EQ(match_sounds_skipped(), 0);
}

// Plays a match, with rewinds of 1..8 ticks (the same commands) when
// `rewinds`; returns the effects started.
int effects_of_match(bool rewinds) {
  match_sounds_reset();
  SimConfig config;
  config.arena = 4;  // crowd, whistles and fights
  config.ticks = 1200;
  config.seed = 21;
  config.skip_countdown = true;
  sim_start(config);
  auto snap = std::make_unique<MatchSnapshot>();
  uint32_t draw = 99;
  for (int t = 0; t < config.ticks; t++) {
    if (rewinds && onein_ex(&draw, 3)) {
      match_snapshot_save(*snap);
      const int k = rnd_ex(&draw, 1, 8);
      for (int i = 0; i < k; i++) {
        sim_step();
        match_sounds_after_tick();
      }
      match_snapshot_restore(*snap);
    }
    sim_step();
    match_sounds_after_tick();
  }
  sim_finish();
  return match_sounds_started();
}

TEST_F(MatchSounds, AMatchWithRewindsStartsTheSameEffects) {
  const int straight = effects_of_match(false);
  ASSERT_GT(straight, 50);
  EXPECT_EQ(effects_of_match(true), straight);
  EXPECT_GT(match_sounds_skipped(), 50) << "the rewound ticks asked again";
}

}  // namespace
