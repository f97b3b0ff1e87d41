// The sounds the particles make: the wall-jump thump, the drip's plink and
// the bat's squeak, each asked for by the real particle code in a small
// room (a ceiling over a floor) and played as the game plays a tick's
// sounds, then read from its effect slot and its patch.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/audio/match_sounds.h"
#include "game/audio/sounds.h"
#include "game/match/sound_requests.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/render/ambience.h"
#include "game/render/game_particles.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/audio/offline_render.h"
#include "qor/audio/synth.h"
#include "qor/audio/synth_recipes.h"
#include "qor/core/qor.h"
#include "qor/gfx/particles.h"
#include "qor/platform/headless/headless.h"
#include "tests/support/sound_setup.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr int RATE = 22050;

// Three room slots of 33 x 12 tiles of 16 px, the fight in the middle one:
// a floor across row 10, a ceiling across row 2 of the middle slot.
class AmbientSounds : public ::testing::Test {
 protected:
  static constexpr int TILE = 16;
  static constexpr float ROOM_LEFT = 33.0f * TILE;

  void SetUp() override {
    ASSERT_TRUE(test_start_sound(RATE));
    ASSERT_EQ(audio_render_begin(&render, RATE, 60), 1);

    init_sine_table();
    rnd_seed(5);
    tiledef_init();
    mapgen.roomdef_count = 2;
    mapgen.room_templates = {};
    mapgen.room_pixel_w = 33 * TILE;
    ASSERT_EQ(map_init(99, 12), 1);
    map_set_tile_base(0, TILE, TILE);
    map_clear_to(TILE_EMPTY);
    for (int c = 0; c < 99; c++) {
      map_set_tile(c, 10, TILE_FLOOR);
      map_set_tile(c, 11, TILE_WALL);
    }
    for (int c = 33; c < 66; c++) map_set_tile(c, 2, TILE_CEILING);
    game = GameState{};
    game.game_active_room = 1;
    game.camera.x = ROOM_LEFT + 264.0f;
    game.camera.y = 96.0f;
    particles_init();
    match_sounds_reset();
  }
  void TearDown() override {
    particles_init();
    synth_effects_clear();
    qor_enable_synth(0);
    headless_reset();
  }

  // A tick of the particles (which start sounds), and one of the sound
  // (the effects' update, which builds new patches, and that tick's
  // samples). A pip's slot is released as soon as its patch is built.
  static void particles_tick() {
    sfx_begin_tick(game.game_ticks);
    particles_update();
    match_sounds_after_tick();
    game.game_ticks++;
  }
  void sound_tick() {
    int16_t buffer[AUDIO_RENDER_MAX_TICK_FRAMES * 2];
    audio_render_tick(&render, buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
  }
  // The slot running `recipe`, or null.
  static EffectSlot* running(synth_recipe_fn recipe) {
    for (int i = 0; i < synth_effects_slots(); i++) {
      EffectSlot* e = synth_effects_slot(i);
      if (e->recipe == recipe) return e;
    }
    return nullptr;
  }

  AudioRender render;
};

TEST_F(AmbientSounds, WallJumpThumpIsAShortBurstOfPulsedNoise) {
  struct Case {
    float strength;  // 1 / (1 + wall jumps so far / 4)
    float pitch;
  };
  const Case cases[] = {{1.0f, 4.0f}, {0.5f, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    synth_effects_clear();
    Thing fighter{};
    fighter.x = ROOM_LEFT + 200.0f;
    fighter.y = 10 * TILE;
    sfx_begin_tick(game.game_ticks++);
    walljump_effect(&fighter, c.strength);
    match_sounds_after_tick();
    EffectSlot* e = running(synth_effect_thump);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->freq, 500.0f);
    EXPECT_FLOAT_EQ(e->pitch, c.pitch);
    EXPECT_FLOAT_EQ(e->amplitude, 0.5f);
    EXPECT_EQ(e->mode, 30);
    EXPECT_FLOAT_EQ(e->decay, 100.0f);
    EXPECT_FLOAT_EQ(e->cutoff, 1000.0f);
    EXPECT_FLOAT_EQ(e->q, 0.5f);
    sound_tick();
    // The noise's level follows a 30 Hz pulse; the low-pass resonates at q.
    const int m = e->first_module;
    const SynthModule& gate = synraw.modules[m + 4];
    EXPECT_EQ(std::abs(gate.kind), 'P');
    EXPECT_FLOAT_EQ(gate.frequency, 30.0f);
    EXPECT_EQ(synraw.modules[m].in_a, m + 4);
    EXPECT_FLOAT_EQ(synraw.modules[m + 2].p1, 0.5f);
  }
}

TEST_F(AmbientSounds, DripPlinksAnOctaveUpAndGivesWayToAnyOtherSound) {
  // A landing plinks on a coin flip: drops fall until one has.
  EffectSlot* plink = nullptr;
  for (int drop = 0; drop < 20 && !plink; drop++) {
    Particle* p = ambience_drip(ROOM_LEFT + 100.0f + 8.0f * drop, game.camera.y - match_view_h() * 0.5f);
    ASSERT_NE(p, nullptr);
    for (int t = 0; t < 200 && p->update && !plink; t++) {
      particles_tick();
      plink = running(synth_effect_pip);
      if (!plink) sound_tick();
    }
  }
  ASSERT_NE(plink, nullptr);
  EXPECT_EQ(plink->priority, -1);
  EXPECT_FLOAT_EQ(plink->freq2, 2.0f * plink->freq) << "an octave sweep";
  EXPECT_GE(plink->pitch, 3.0f);
  EXPECT_LE(plink->pitch, 9.0f);
  EXPECT_GE(plink->amplitude, 0.25f);
  EXPECT_LE(plink->amplitude, 0.5f);
  EXPECT_FLOAT_EQ(plink->decay, 5.0f);
  // With every other slot taken, the next sound of the fight takes the
  // plink's.
  const int others = synth_effects_slots() - 1;
  for (int i = 0; i < others; i++) ASSERT_FALSE(synth_effect_is_dummy(sound_noise(400, 500)));
  const unsigned claim = plink->claim;
  EXPECT_FALSE(synth_effect_is_dummy(sound_pip(1, 50)));
  EXPECT_EQ(plink->claim, claim + 1) << "the plink's slot was taken";
}

TEST_F(AmbientSounds, BatSqueakSwellsRisesAndGivesWay) {
  // A bat squeaks one beat of its wings in five; bats fly through until
  // one has.
  EffectSlot* squeak = nullptr;
  for (int bat = 0; bat < 10 && !squeak; bat++) {
    Particle* p = ambience_bat(-1, game.camera.y);
    ASSERT_NE(p, nullptr);
    for (int t = 0; t < 600 && p->update && !squeak; t++) {
      particles_tick();
      squeak = running(synth_effect_pip);
      if (!squeak) sound_tick();
    }
  }
  ASSERT_NE(squeak, nullptr);
  EXPECT_EQ(squeak->priority, -1);
  EXPECT_FLOAT_EQ(squeak->attack, 10.0f);
  EXPECT_GT(squeak->freq2, squeak->freq) << "a rising sweep";
  EXPECT_FLOAT_EQ(squeak->pitch, 4.0f);
  EXPECT_FLOAT_EQ(squeak->amplitude, 0.1f);
  // Built by the next update: the sweep drives the oscillator.
  sound_tick();
  const int m = squeak->first_module;
  EXPECT_EQ(synraw.modules[m].in_freq, m + 1);
}

}  // namespace
