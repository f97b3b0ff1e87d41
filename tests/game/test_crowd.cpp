// The crowd of the score arena through the real match update, its sounds
// played as the game plays them and read from the synthesizer's effect
// slots: cheers and the excitement they
// leave, the whistles of a calm crowd, the murmur, and the match-point chant.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fighter_fixture.h"
#include "game/audio/match_sounds.h"
#include "game/audio/sounds.h"
#include "game/match/colours.h"
#include "game/match/crowd.h"
#include "qor/audio/synth.h"
#include "qor/audio/synth_recipes.h"
#include "qor/core/qor.h"
#include "qor/platform/headless/headless.h"
#include "tests/support/sound_setup.h"

namespace {

constexpr int RATE = 22050;

class Crowd : public FighterArena {
 public:
  void SetUp() override {
    ASSERT_TRUE(test_start_sound(RATE));
    FighterArena::SetUp();
    arena_set_field(ArenaField::score_target, 5);
  }
  void TearDown() override {
    synth_effects_clear();
    qor_enable_synth(0);
    headless_reset();
    FighterArena::TearDown();
  }

  // The effects started since the slots were last cleared.
  static std::vector<const EffectSlot*> started(synth_recipe_fn recipe) {
    std::vector<const EffectSlot*> found;
    for (int i = 0; i < synth_effects_slots(); i++) {
      const EffectSlot* e = synth_effects_slot(i);
      if (e && e->recipe == recipe) found.push_back(e);
    }
    return found;
  }
  // One tick and its sounds, with the slots cleared first: what it started
  // is all there is.
  static void fresh_tick() {
    synth_effects_clear();
    tick();
    match_sounds_after_tick();
  }
};

// A cheer excites the crowd by 360 x its strength (at most 360); the
// excitement runs down a step a tick and flashes the background. A cheer
// within 60 match ticks of the last one is ignored entirely; one 60
// ticks after it counts.
TEST_F(Crowd, CheersExciteTheCrowdAtMostOnceASecond) {
  do_cheer(0.75f);
  EXPECT_EQ(game.crowd_timer, 270);
  EXPECT_FLOAT_EQ(game_crowd_state(), 0.75f);
  tick();
  EXPECT_EQ(game.crowd_timer, 269);
  bool flashed = false;
  for (int i = 0; i < 58; i++) {
    Palette dark = game.palette;
    dark.c[static_cast<int>(PaletteColour::colourbg)] = Rgb{0.0f, 0.0f, 0.0f};
    colours_set(dark);
    tick();
    flashed |= game_bg_colour().r > 0.3f;
  }
  EXPECT_TRUE(flashed) << "an excited crowd flashes the background";
  EXPECT_EQ(game.crowd_timer, 211);
  do_cheer(0.5f);  // 59 ticks after the first
  EXPECT_EQ(game.crowd_timer, 211) << "too soon: ignored";
  tick();
  do_cheer(0.5f);  // 60 ticks after
  EXPECT_EQ(game.crowd_timer, 360) << "210 + 180, at most 360";
  EXPECT_FLOAT_EQ(game_crowd_state(), 1.0f);
}

// A calm crowd whistles now and then: on every 32nd tick, one time in ten.
// That holds from the very tick its excitement runs out.
TEST_F(Crowd, ACalmCrowdWhistlesFromTheTickItsExcitementRunsOut) {
  struct Case {
    const char* name;
    int excitement;  // before the tick
    bool may_whistle;
  };
  const Case cases[] = {
      {"calm", 0, true},
      {"running out", 1, true},
      {"still excited", 2, false},
  };
  for (const Case& c : cases) {
    int whistles = 0;
    for (int trial = 0; trial < 200; trial++) {
      game.game_ticks = 32u * static_cast<uint32_t>(trial + 1);
      game.crowd_timer = c.excitement;
      fresh_tick();
      whistles += static_cast<int>(started(synth_effect_whistling).size());
      ASSERT_EQ(game.crowd_timer, std::max(0, c.excitement - 1)) << c.name;
    }
    if (c.may_whistle) {
      EXPECT_GT(whistles, 200 / 20) << c.name << ": about one in ten";
      EXPECT_LT(whistles, 200 / 5) << c.name;
    } else {
      EXPECT_EQ(whistles, 0) << c.name;
    }
  }
}

// A calm crowd murmurs every 90 match ticks: a low noise (150 Hz, 1.5 s)
// at level 0.05, its frequency and its filter each varied by up to 10 %
// on their own.
TEST_F(Crowd, ACalmCrowdMurmursEveryNinetyTicks) {
  std::vector<int> at;
  std::vector<float> freq, cutoff;
  for (int t = 0; t < 900; t++) {
    fresh_tick();
    for (const EffectSlot* e : started(synth_effect_noise)) {
      if (e->decay != 1500.0f) continue;
      at.push_back(t);
      freq.push_back(e->freq / 150.0f);
      cutoff.push_back(e->cutoff / 10000.0f);
      EXPECT_FLOAT_EQ(e->amplitude, 0.05f);
      EXPECT_FLOAT_EQ(e->pitch, 1.0f);
    }
  }
  ASSERT_EQ(at.size(), 10u);
  for (std::size_t i = 1; i < at.size(); i++) EXPECT_EQ(at[i] - at[i - 1], 90);
  bool freq_varies = false, cutoff_varies = false, apart = false;
  for (std::size_t i = 0; i < at.size(); i++) {
    EXPECT_GE(freq[i], 0.9f - 1e-6f);
    EXPECT_LE(freq[i], 1.1f + 1e-6f);
    EXPECT_GE(cutoff[i], 0.9f - 1e-6f);
    EXPECT_LE(cutoff[i], 1.1f + 1e-6f);
    freq_varies |= freq[i] != freq[0];
    cutoff_varies |= cutoff[i] != cutoff[0];
    apart |= std::fabs(freq[i] - cutoff[i]) > 1e-4f;
  }
  EXPECT_TRUE(freq_varies);
  EXPECT_TRUE(cutoff_varies);
  EXPECT_TRUE(apart) << "two draws, not one factor for both";
}

// At match point a calm crowd chants: three shouts and a rest, a step every
// 29 ticks (28 counted down, then the step), the third shout higher; a
// cheer stops the chant.
TEST_F(Crowd, MatchPointChant) {
  game.game_started = 1;
  arena_set_score(0, 4);  // one short of 5
  std::vector<int> steps;
  std::vector<float> pitches;
  std::vector<int> step_ticks;
  for (int t = 0; t < 4 * 29 + 1; t++) {
    const int before = game.chant_step;
    fresh_tick();
    for (const EffectSlot* e : started(synth_effect_noise)) {
      if (e->decay == 500.0f) pitches.push_back(e->pitch);
    }
    if (game.chant_step != before || (t == 0 && game.chant_timer != 0)) {
      steps.push_back(game.chant_step);
      step_ticks.push_back(t);
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 0, 1}));
  for (std::size_t i = 1; i < step_ticks.size(); i++) EXPECT_EQ(step_ticks[i] - step_ticks[i - 1], 29);
  ASSERT_EQ(pitches.size(), 4u) << "a shout on steps 1, 2, 3 and 1 again";
  EXPECT_LE(pitches[0], 1.0f);
  EXPECT_GE(pitches[2], 0.9f * 2.75f) << "the third shout is higher";
  do_cheer(0.75f);
  EXPECT_EQ(game.chant_step, 0);
  EXPECT_EQ(game.chant_timer, 0);
  ticks(29);
  EXPECT_EQ(game.chant_step, 0) << "an excited crowd does not chant";
}

}  // namespace
