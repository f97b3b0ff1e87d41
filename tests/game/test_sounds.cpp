// The game's sounds: every entry point heard alone (length, level, that it
// differs from the others), the details the recipes promise, the ching's
// one-per-tick rule, and whole matches rendered offline with sound on, off
// and without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "game/app/settings.h"
#include "game/audio/match_sounds.h"
#include "game/audio/sounds.h"
#include "game/match/sim.h"
#include "game/world/arena_rules.h"
#include "qor/audio/offline_render.h"
#include "qor/audio/synth.h"
#include "qor/audio/synth_recipes.h"
#include "qor/core/qor.h"
#include "qor/platform/headless/headless.h"
#include "tests/support/sound_setup.h"

namespace {

// Sample rate in Hz shared by the sound start-up, the offline render and every measure below,
// which turn sample indices into time with it: 2205 samples are 100 ms.
constexpr int RATE = 22050;

// Each test starts sound at RATE with no arena rules and an offline render of 60 ticks a second;
// TearDown clears effects, switches the synth off, clears the rules and resets the headless
// platform so the next test starts from nothing.
class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_start_sound(RATE));
    arena_rules_clear();
    ASSERT_EQ(audio_render_begin(&render, RATE, 60), 1);
  }
  void TearDown() override {
    synth_effects_clear();
    qor_enable_synth(0);
    arena_rules_clear();
    headless_reset();
  }

  // Renders `ticks` logic ticks; returns the left channel.
  std::vector<int16_t> play(int ticks) {
    std::vector<int16_t> left;
    // The render is interleaved stereo, so the buffer holds two samples per frame for the most
    // frames one tick can give, and only the even (left) samples are kept.
    int16_t buffer[AUDIO_RENDER_MAX_TICK_FRAMES * 2];
    for (int t = 0; t < ticks; t++) {
      const int frames = audio_render_tick(&render, buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
      for (int i = 0; i < frames; i++) left.push_back(buffer[2 * i]);
    }
    return left;
  }

  AudioRender render;
};

// --- Measures of a rendered sound ------------------------------------------------

int peak_of(const std::vector<int16_t>& s) {
  int peak = 0;
  // Widened to int before abs so that -32768 gives 32768 instead of overflowing int16_t.
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// Milliseconds until the sound has died away (last sample above -50 dB).
double length_ms(const std::vector<int16_t>& s) {
  // Index of the last sample above 100 in magnitude; stays 0 for silence, giving 0 ms. A last loud
  // sample at index 2205 gives 100 ms.
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); i++) {
    if (std::abs(static_cast<int>(s[i])) > 100) last = i;
  }
  return 1000.0 * static_cast<double>(last) / RATE;
}

// Zero crossings per second / 2 over a stretch: the pitch of a clean tone.
double crossing_hz(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
  int crossings = 0;
  // Each cycle of a tone crosses zero twice, hence the halving below; a sample of exactly 0 counts
  // as non-negative. A 2093 Hz tone over 1800 samples gives about 342 crossings, 342 * 22050 / 2 /
  // 1800 ≈ 2095 Hz.
  for (std::size_t i = from + 1; i < to && i < s.size(); i++) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings * static_cast<double>(RATE) / 2.0 / static_cast<double>(to - from);
}

// Level in dB (relative to the loudest band, floored at -40) in ten bands
// from 60 Hz to 10 kHz, each a resonant band-pass.
std::vector<double> spectrum(const std::vector<int16_t>& s) {
  std::vector<double> db;
  // Centres step by a factor of 1.26, about a third of an octave: 60, 75.6, 95.3 Hz and so on
  // while below 11000.
  for (double hz = 60; hz < 11000; hz *= 1.26) {
    const double w = 2 * std::numbers::pi * hz / RATE;
    const double r = 1.0 - w / 4.0;  // bandwidth about a quarter of the centre
    double y1 = 0, y2 = 0, energy = 0;
    for (int16_t v : s) {
      // Two-pole resonator with poles at radius r and angle w; the (1 - r)^2 factor on the energy
      // keeps narrow bands from reading louder only for their resonance gain.
      const double y = v + 2 * r * std::cos(w) * y1 - r * r * y2;
      y2 = y1;
      y1 = y;
      energy += y * y * (1 - r) * (1 - r);
    }
    // The 1e-9 keeps the logarithm finite when a band is silent.
    db.push_back(10 * std::log10(energy + 1e-9));
  }
  const double top = *std::max_element(db.begin(), db.end());
  // Levels become relative to the loudest band, so differ compares the shape of a spectrum and not
  // how loud the sound is; the -40 dB floor stops near-silent bands from counting as large
  // differences.
  for (double& v : db) v = std::max(v - top, -40.0);
  return db;
}

struct Heard {
  std::string name;
  double length;               // ms
  double crossings;            // zero crossings per second / 2
  std::vector<double> bands;   // dB
};

// The smaller value is floored at 1 so a zero length or crossing rate cannot divide by zero:
// ratio(0, 50) is 50.
double ratio(double a, double b) { return std::max(a, b) / std::max(1.0, std::min(a, b)); }

// Two sounds differ when their band levels differ by 6 dB somewhere, their
// lengths by a third or their zero-crossing rates by half.
bool differ(const Heard& a, const Heard& b) {
  double most = 0;
  // Both sounds come from spectrum, so they always have the same number of bands.
  for (std::size_t i = 0; i < a.bands.size(); i++) most = std::max(most, std::abs(a.bands[i] - b.bands[i]));
  return most > 6.0 || ratio(a.length, b.length) > 1.33 || ratio(a.crossings, b.crossings) > 1.5;
}

// --- Every entry point --------------------------------------------------------------

struct Entry {
  const char* name;
  void (*start)();
  int ticks;          // rendered
  double length;      // ms the recipe promises (attack + decay + release, or its run)
};

// An expected length of 0 (crunch) skips the length check; ticks are chosen to outlast the
// promise, for example 70 ticks (about 1167 ms) for the 1007 ms shred.
const Entry ENTRIES[] = {
    {"noise", [] { sound_noise(400, 60); }, 20, 62},
    {"thump", [] { sound_thump(100); }, 30, 252},
    {"shred", [] { sound_shred(1, 1000); }, 70, 1007},
    {"pip", [] { sound_pip(2, 100); }, 15, 102},
    {"pulse", [] { sound_pulse(1, 100); }, 15, 102},
    {"fm", [] { sound_fm(40, 440, 100); }, 40, 510},
    {"ringmod", [] { sound_ringmod(1, 0); }, 6, 17},
    {"warble", [] { sound_warble(nullptr); }, 45, 525},
    {"respawn warble", [] { sound_warble(respawn_warble); }, 45, 525},
    {"dtmf", [] { sound_dtmf(1, 2, 100); }, 15, 104},
    {"rumble", [] { sound_rumble(1); }, 70, 1000},
    {"duty pulse", [] { sound_duty_pulse(0); }, 40, 505},
    {"ruffle", [] { sound_ruffle(2000, 30, 200); }, 25, 210},
    {"crunch", [] { sound_crunch(); }, 30, 0},
    {"growl", [] { sound_fm_growl(32.704f, 3000); }, 200, 3202},
    {"creepy", [] { sound_creepy(100); }, 130, 2002},
    {"ching", [] { sound_sword_ching(1, 0); }, 35, 466},
    {"ching", [] { sound_sword_ching(1, 1); }, 35, 466},  // with its hiss
};

TEST_F(Sounds, EveryEntryPointIsHeardForItsLengthUnclippedAndUnlikeTheOthers) {
  std::vector<Heard> heard;
  for (const Entry& e : ENTRIES) {
    // Cleared before each entry so the render holds only that entry's sound.
    synth_effects_clear();
    e.start();
    const std::vector<int16_t> s = play(e.ticks);
    const int peak = peak_of(s);
    EXPECT_GT(peak, 1500) << e.name << " is heard";
    EXPECT_LT(peak, 32767) << e.name << " is not clipped on its own";
    // Every module up to the tail slot must give a finite output; one NaN or infinity would spread
    // through the mix.
    for (int k = 0; k < synth_effects_tail_slot(); k++) {
      ASSERT_TRUE(std::isfinite(synraw.modules[k].output)) << e.name << " module " << k;
    }
    const double length = length_ms(s);
    if (e.length > 0) {
      // Length must lie between 80% of the promise and 30 ms past it: the 102 ms pip must fall
      // between 81.6 and 132 ms.
      EXPECT_GT(length, e.length * 0.8) << e.name;
      EXPECT_LT(length, e.length + 30) << e.name;
    }
    heard.push_back({e.name, length, crossing_hz(s, 0, s.size()), spectrum(s)});
  }
  for (std::size_t i = 0; i < heard.size(); i++) {
    for (std::size_t j = i + 1; j < heard.size(); j++) {
      if (heard[i].name == heard[j].name) continue;  // one entry point, two uses
      EXPECT_TRUE(differ(heard[i], heard[j])) << heard[i].name << " sounds like " << heard[j].name;
    }
  }
}

TEST_F(Sounds, PipIsATriangleAtTwiceC6ForAboutATenthOfASecond) {
  // The oscillator kind is compared by magnitude, as its sign is not what this test checks.
  EffectSlot* e = sound_pip(2, 100);
  const std::vector<int16_t> s = play(10);
  const SynthModule& osc = synraw.modules[e->first_module];
  EXPECT_EQ(std::abs(osc.kind), 'T');
  EXPECT_NEAR(osc.frequency, 2093.056f, 0.01f);
  // Measured over samples 200 to 2000 (about 9 to 91 ms) to skip the onset and stay inside the
  // tone.
  EXPECT_NEAR(crossing_hz(s, 200, 2000), 2093, 60);
  EXPECT_NEAR(length_ms(s), 101, 3);
}

TEST_F(Sounds, JumpSweepRisesAnOctave) {
  EffectSlot* e = sound_pip(1, 150);
  e->duty = 0.95f;
  e->highpass = 10000;
  e->freq2 = 2 * e->freq;
  // The patch is built on the first tick, only after which module links can be read.
  play(1);
  const int m = e->first_module;
  EXPECT_EQ(synraw.modules[m].in_freq, m + 1) << "the sweep drives the oscillator";
  play(9);  // the 152 ms sweep has ended
  // The sweep module's output is a frequency per sample, so times RATE it is Hz; after 10 ticks
  // (about 167 ms) it rests at freq2, twice the starting 1046.528 Hz.
  EXPECT_NEAR(synraw.modules[m + 1].output * RATE, 2093.056f, 0.5f);
}

TEST_F(Sounds, RecipeDefaultsAndDetails) {
  EffectSlot* ring = sound_ringmod(1, 0);
  EXPECT_EQ(ring->decay, 15.0f);
  EffectSlot* duty = sound_duty_pulse(0);
  play(1);
  // Patches exist only after the tick that builds them, so both recipes' modules are read after
  // play(1).
  EXPECT_NEAR(synraw.modules[duty->first_module + 1].frequency, 65.408f, 1e-3) << "the pulse after the duty sweep";
  EXPECT_NEAR(synraw.modules[ring->first_module + 1].frequency, 1500.0f, 1e-3);
  EXPECT_EQ(synraw.modules[ring->first_module + 2].frequency, 60.0f) << "times a 60 Hz triangle";
}

TEST_F(Sounds, ThumpJumpsToTwiceItsFrequencyOnTheFourthTick) {
  // The noise stays at 25 Hz for three ticks, and on the fourth the recipe sets 200 Hz and lets go
  // (recipe becomes null) while the envelope finishes.
  EffectSlot* e = sound_thump(100);
  play(1);
  const SynthModule& noise = synraw.modules[e->first_module];
  EXPECT_EQ(noise.frequency, 25.0f);
  play(2);
  EXPECT_EQ(noise.frequency, 25.0f);
  EXPECT_NE(e->recipe, nullptr);
  play(1);
  EXPECT_EQ(noise.frequency, 200.0f);
  EXPECT_EQ(e->recipe, nullptr) << "done; the envelope sounds out";
}

TEST_F(Sounds, WarbleWithoutHookStartsAt3349Hz) {
  EffectSlot* e = sound_warble(nullptr);
  play(1);
  EXPECT_EQ(e->counter, 1);
  EXPECT_EQ(e->freq, 3349.0f);
  EXPECT_EQ(synraw.modules[e->first_module].frequency, 3349.0f);
  play(1);
  // The second step's value is -1494 masked to 12 bits, which is 2602.
  EXPECT_EQ(e->freq, static_cast<float>((-747 * 2) & 4095));
}

TEST_F(Sounds, RespawnWarbleFadesInAndJumpsBetweenOctaveRanges) {
  EffectSlot* e = sound_warble(respawn_warble);
  std::vector<float> pitch, level;
  for (int t = 0; t < 8; t++) {
    play(1);
    pitch.push_back(e->pitch);
    level.push_back(e->amplitude);
    // Every tick's frequency stays between 495 and 1320 Hz.
    EXPECT_GE(e->freq, 440.0f + 55.0f);
    EXPECT_LE(e->freq, 440.0f + 55.0f * 16);
  }
  EXPECT_EQ(pitch, (std::vector<float>{2, 6, 6, 2, 2, 6, 6, 2}));
  EXPECT_FLOAT_EQ(level[0], 0.5f / 30.0f);
  // The level grows by 0.5 / 30 each tick, so the sixth tick (index 5) has six steps of it.
  EXPECT_FLOAT_EQ(level[5], 6 * 0.5f / 30.0f);
}

TEST_F(Sounds, WhistlingCountThreeWhistlesThreeTimesThenEnds) {
  // A score target is set because without one do_whistle returns a dummy, as the last check shows.
  arena_set_field(ArenaField::score_target, 5);
  EffectSlot* e = do_whistle(3, 1.0f);
  ASSERT_FALSE(synth_effect_is_dummy(e));
  EXPECT_EQ(e->priority, -1);
  EXPECT_GE(e->delay, 15);
  EXPECT_LE(e->delay, 30);
  int whistles = 0;
  int last_repeat = 3;
  int ticks = 0;
  // Each change of repeat from its last value counts as one whistle; the 400-tick cap ends the
  // loop should the recipe never finish.
  while (e->recipe && ticks < 400) {
    play(1);
    ticks++;
    if (e->repeat != last_repeat) {
      whistles++;
      last_repeat = e->repeat;
    }
  }
  EXPECT_EQ(whistles, 3);
  EXPECT_EQ(e->recipe, nullptr);
  EXPECT_GT(peak_of(play(1)), 0) << "the last whistle sounds out";
  arena_set_field(ArenaField::score_target, 0);
  EXPECT_TRUE(synth_effect_is_dummy(do_whistle(3, 1.0f))) << "no crowd without a score target";
}

TEST_F(Sounds, TwoChingsInOneTickMakeOneSound) {
  EffectSlot* first = sound_sword_ching(1, 0);
  // A second ching in the same tick comes back as a dummy and starts neither ring nor hiss.
  EffectSlot* second = sound_sword_ching(0.75f, 0.5f);
  EXPECT_FALSE(synth_effect_is_dummy(first));
  EXPECT_TRUE(synth_effect_is_dummy(second));
  EXPECT_EQ(synth_effects_running(), 1) << "neither the second ring nor its hiss";
  play(1);
  // A second argument of 1 brings the hiss, so two effects run after this ching.
  EffectSlot* next = sound_sword_ching(1, 1);
  EXPECT_FALSE(synth_effect_is_dummy(next)) << "a new tick, a new ching";
  EXPECT_GE(next->pitch, 0.9f);
  EXPECT_LE(next->pitch, 1.2f);
  EXPECT_EQ(synth_effects_running(), 2) << "the ring and its hiss";
}

TEST_F(Sounds, LevelAndPitchAdjustAStartedEffect) {
  EffectSlot* e = sound_noise(1000, 100);
  sound_set_level(e, 0.25f);
  sound_set_pitch(e, 2.0f);
  // A null slot is accepted by sound_set_level without any effect.
  sound_set_level(nullptr, 1.0f);
  play(1);
  // 1000 Hz noise with pitch 2 gives 2000 Hz at level 0.25.
  EXPECT_EQ(synraw.modules[e->first_module + 1].frequency, 2000.0f);
  EXPECT_EQ(synraw.modules[e->first_module + 1].amplitude, 0.25f);
}

TEST_F(Sounds, HeldNoiseFollowsItsSettingsUntilLetGo) {
  EffectSlot* e = sound_noise(2500, 10);
  // Hold keeps the recipe alive past its 10 ms length; 60 ticks is one second.
  e->hold = 1;
  sound_set_level(e, 0.1f);
  play(60);
  EXPECT_NE(e->recipe, nullptr);
  EXPECT_GT(peak_of(play(5)), 500) << "still sounding a second later";
  e->pitch = 0.5f;
  play(1);
  EXPECT_EQ(synraw.modules[e->first_module + 1].frequency, 1250.0f);
  // Once hold is cleared the recipe ends within two ticks and the following render is silent.
  e->hold = 0;
  play(2);
  EXPECT_EQ(e->recipe, nullptr);
  EXPECT_EQ(peak_of(play(2)), 0) << "released";
}

// --- Whole matches -------------------------------------------------------------------

struct MatchSound {
  AudioRender* render;
  std::vector<int16_t> left;
};

// Runs after each simulated tick: the match's sound requests are played, then one tick of audio is
// mixed and its left channel kept.
void render_after_tick(int, void* user) {
  auto* m = static_cast<MatchSound*>(user);
  match_sounds_after_tick();
  int16_t buffer[AUDIO_RENDER_MAX_TICK_FRAMES * 2];
  const int frames = audio_render_mix(m->render, buffer, AUDIO_RENDER_MAX_TICK_FRAMES);
  for (int i = 0; i < frames; i++) m->left.push_back(buffer[2 * i]);
}

// A 10-second match in PIRATES with generated commands, its sound rendered
// as the simulator's --wav renders it. Returns the state hash.
uint64_t match_with_sound(AudioRender* render, std::vector<int16_t>* left) {
  MatchSound sound{render, {}};
  SimConfig config;
  config.arena = 0;
  config.ticks = 600;
  config.seed = 7;
  config.after_tick = render_after_tick;
  config.user = &sound;
  // The state hash from sim_run is returned so callers can compare the match itself across sound
  // settings.
  const uint64_t hash = sim_run(config);
  *left = sound.left;
  return hash;
}

int longest_clip(const std::vector<int16_t>& s) {
  int longest = 0, run = 0;
  for (int16_t v : s) {
    // Runs count samples at either rail (32767, or -32767 and below), resetting at the first
    // sample inside.
    run = (v >= 32767 || v <= -32767) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST_F(Sounds, AMatchIsHeardAndPlaysTheSameWithSoundOnOrOff) {
  SimConfig quiet;
  quiet.arena = 0;
  quiet.ticks = 600;
  quiet.seed = 7;
  qor_enable_synth(0);
  const uint64_t silent_hash = sim_run(quiet);
  qor_enable_synth(1);
  // The silent match drew from the sounds' own generator too: start both
  // heard matches from the same sound state.
  const auto fresh_sound = [] {
    // Resets the synth, the sounds and their generator seed, so the two heard matches start from
    // the same sound state after the silent run changed it.
    syn_init(&synraw, RATE, 1.0f, SYN_MODULE_COUNT);
    sound_init();
    synth_effects_clear();
    sound_seed(1);
  };
  fresh_sound();
  std::vector<int16_t> left;
  EXPECT_EQ(match_with_sound(&render, &left), silent_hash) << "sound never changes the match";
  // 600 ticks at 60 a second give exactly 10 seconds, 220500 left samples.
  ASSERT_EQ(left.size(), static_cast<std::size_t>(RATE) * 10);
  int loud = 0;
  for (int16_t v : left) loud += std::abs(static_cast<int>(v)) > 1000;
  // More than 2205 samples (a tenth of a second in all) must exceed 1000 in magnitude.
  EXPECT_GT(loud, RATE / 10) << "steps, jumps and landings are heard";
  EXPECT_LE(longest_clip(left), 4);
  // The same match sounds the same again.
  fresh_sound();
  std::vector<int16_t> again;
  match_with_sound(&render, &again);
  EXPECT_EQ(again, left);
}

TEST_F(Sounds, SoundSwitchedOffInTheSettingsPlaysNothing) {
  settings_set_defaults();
  // With sound off in the settings, every new effect is a dummy and the whole match renders to
  // silence; the setting is put back at the end.
  settings[SET_SOUND] = 0;
  sound_apply_settings();
  EXPECT_TRUE(synth_effect_is_dummy(sound_pip(1, 100)));
  std::vector<int16_t> left;
  match_with_sound(&render, &left);
  EXPECT_EQ(peak_of(left), 0);
  settings[SET_SOUND] = 1;
  sound_apply_settings();
  EXPECT_FALSE(synth_effect_is_dummy(sound_pip(1, 100)));
}

TEST_F(Sounds, WithoutADeviceTheGameRunsSilent) {
  SimConfig quiet;
  quiet.arena = 0;
  quiet.ticks = 600;
  quiet.seed = 7;
  const uint64_t hash = sim_run(quiet);
  // A start-up that finds no audio device.
  qor_exit();
  headless_reset();
  headless_set_audio_available(0);
  ASSERT_EQ(qor_init(), 1);
  EXPECT_LT(qor_init_audio_stream(RATE, 0), 0);
  EXPECT_LT(qor_enable_synth(1), 0);
  sound_init();
  sound_apply_settings();
  EXPECT_TRUE(synth_effect_is_dummy(sound_sword_ching(1, 1)));
  EXPECT_TRUE(synth_effect_is_dummy(sound_dummy()));
  // The silent match without a device must give the same state hash as the first run.
  EXPECT_EQ(sim_run(quiet), hash);
}

}  // namespace
