// The waterfall hum: a held noise while the fight is in a room with
// waterfalls, pitched by how many there are, let go when the fight leaves,
// started again when its slot is taken, and never changing the match.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/settings.h"
#include "game/audio/sounds.h"
#include "game/audio/match_sounds.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/world/arena_rules.h"
#include "qor/audio/offline_render.h"
#include "qor/audio/synth.h"
#include "qor/core/qor.h"
#include "qor/platform/headless/headless.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr int RATE = 22050;
constexpr int CAVERNS = 1;  // its start room has a waterfall
constexpr int PIRATES = 0;  // its start room has none

class WaterfallHum : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    init_sine_table();
    ASSERT_EQ(qor_init_audio_stream(RATE, 0), 1);
    fresh_sound();
    ASSERT_EQ(qor_enable_synth(1), 1);
    ASSERT_EQ(audio_render_begin(&render, RATE, 60), 1);
    settings_set_defaults();
    wrapper_set_graphics(960, 640, 0, 0);
  }
  void TearDown() override {
    synth_effects_clear();
    qor_enable_synth(0);
    arena_rules_clear();
    headless_reset();
  }
  static void fresh_sound() {
    syn_init(&synraw, RATE, 1.0f, SYN_MODULE_COUNT);
    sound_init();
    synth_effects_clear();
    sound_seed(1);
  }
  // A match in `arena`, started, with no commands.
  void start(int arena) {
    MatchRules rules;
    rules.arena = arena;
    rules.seed = 5;
    game_init(rules);
    game_start();
  }
  // Match ticks as the main loop runs them, the audio rendered after each.
  void play(int ticks) {
    int16_t buffer[AUDIO_RENDER_MAX_TICK_FRAMES * 2];
    for (int i = 0; i < ticks; i++) {
      qor_count_tick();
      game_update(0);
      match_sounds_after_tick();
      audio_render_mix(&render, buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
    }
  }
  // The slots holding a held voice.
  static std::vector<EffectSlot*> held() {
    std::vector<EffectSlot*> out;
    for (int i = 0; i < synth_effects_slots(); i++) {
      EffectSlot* s = synth_effects_slot(i);
      if (s && s->recipe && s->hold) out.push_back(s);
    }
    return out;
  }

  AudioRender render;
};

TEST_F(WaterfallHum, HumsWhileTheRoomHasWaterfallsAndStopsWhenLeft) {
  start(CAVERNS);
  play(3);
  ASSERT_GT(game.waterfall_count, 0);
  std::vector<EffectSlot*> hum = held();
  ASSERT_EQ(hum.size(), 1u);
  const float base = 3.0f / static_cast<float>(game.waterfall_count);
  EXPECT_GE(hum[0]->pitch, base * 0.75f);
  EXPECT_LE(hum[0]->pitch, base * 1.25f);
  EXPECT_NEAR(hum[0]->amplitude, 0.1f, 0.0101f);
  play(30);
  ASSERT_EQ(held().size(), 1u) << "one hum, kept";
  EXPECT_EQ(held()[0], hum[0]);

  // Its slot taken by another effect: the hum starts again.
  hum[0]->claim++;
  hum[0]->hold = 0;
  play(1);
  ASSERT_EQ(held().size(), 1u);

  EffectSlot* playing = held()[0];
  match_sounds_stop_hum();
  EXPECT_EQ(playing->hold, 0) << "let go with the match";

  start(PIRATES);
  play(30);
  EXPECT_EQ(game.waterfall_count, 0);
  EXPECT_TRUE(held().empty());
}

TEST_F(WaterfallHum, AMatchWithWaterfallsPlaysTheSameWithSoundOnOrOff) {
  SimConfig config;
  config.arena = CAVERNS;
  config.ticks = 900;
  config.seed = 7;
  qor_enable_synth(0);
  const uint64_t silent = sim_run(config);
  qor_enable_synth(1);
  fresh_sound();
  struct Render {
    AudioRender* render;
  } user{&render};
  config.user = &user;
  config.after_tick = [](int, void* u) {
    int16_t buffer[AUDIO_RENDER_MAX_TICK_FRAMES * 2];
    audio_render_mix(static_cast<Render*>(u)->render, buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
  };
  EXPECT_EQ(sim_run(config), silent);
}

}  // namespace
