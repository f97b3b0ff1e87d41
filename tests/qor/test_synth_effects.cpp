// Effect slots: the layout, taking and stealing slots, the per-tick update
// run from the audio callback, stopping, and slots that sound out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qor/audio/mixer.h"
#include "qor/audio/synth.h"
#include "qor/audio/synth_effects.h"
#include "qor/core/qor.h"
#include "qor/core/state.h"
#include "qor/platform/headless/headless.h"

namespace {

int forever_calls = 0;
int other_calls = 0;

// Keeps running, sounding a quiet constant.
int run_forever(EffectSlot* e) {
  forever_calls++;
  Synth* s = synth_effects_synth();
  if (e->counter++ == 0) {
    syn_math_val(s, e->first_module, 0.01f);
    syn_mix(s, e->first_module, 1);
  }
  return 0;
}

int run_other(EffectSlot*) {
  other_calls++;
  return 0;
}

// Builds a constant under an envelope that releases over `decay` ms, plus
// an unmixed triangle, and lets it sound out.
int sound_out(EffectSlot* e) {
  Synth* s = synth_effects_synth();
  const int m = e->first_module;
  syn_osc_triangle(s, m, 100);
  syn_math_val(s, m + 1, 0.5f);
  syn_adsr(s, m + 2, 0, 0, 1, e->decay);
  syn_adsr_in(s, m + 2, m + 1);
  syn_mix(s, m + 2, 1);
  syn_reset(s, m + 2);
  return 1;
}

class EffectSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    qor_set_zarble_callback(nullptr);  // only the synthesizer is heard here
    ASSERT_EQ(qor_init_audio_stream(AUDIO_DEFAULT_RATE, 0), 1);
    syn_init(&synraw, AUDIO_DEFAULT_RATE, 1.0f, SYN_MODULE_COUNT);
    synth_effects_init(12, 8);
    synth_effects_clear();
    ASSERT_EQ(qor_enable_synth(1), 1);
    forever_calls = other_calls = 0;
  }
  void TearDown() override {
    synth_effects_clear();
    headless_reset();
  }

  // One audio callback of `frames` frames.
  static std::vector<int16_t> callback(int frames) {
    std::vector<int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixaudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), frames * 4);
    return out;
  }
  // A logic tick followed by a callback, as the loop and the device do.
  static void tick(int frames = 368) {
    qor_count_tick();
    callback(frames);
  }
  static int index_of(const EffectSlot* e) {
    for (int i = 0; i < synth_effects_slots(); i++) {
      if (synth_effects_slot(i) == e) return i;
    }
    return -1;
  }
};

TEST(EffectSlotLayout, SlotCountsAndModulesPerSlot) {
  struct Case {
    int slots, per_slot, want_slots, want_per_slot;
  };
  const Case cases[] = {
      {0, 0, 4, 8},      // defaults
      {40, 8, 32, 8},    // at most 32 slots
      {12, 32, 8, 32},   // within 256 modules
      {-1, 16, 8, 16},   // keep the slot count
      {12, 8, 12, 8},
  };
  for (const Case& c : cases) {
    synth_effects_init(c.slots, c.per_slot);
    EXPECT_EQ(synth_effects_slots(), c.want_slots) << c.slots << " x " << c.per_slot;
    EXPECT_EQ(synth_effects_per_slot(), c.want_per_slot) << c.slots << " x " << c.per_slot;
  }
  EXPECT_EQ(synth_effects_init(12, 8), 12) << "no change: the table is kept";
  EXPECT_EQ(synth_effects_tail_slot(), 96);
  EXPECT_EQ(synth_effects_slot(5)->first_module, 40);
  EXPECT_EQ(synth_effects_slot(12), nullptr);
}

TEST_F(EffectSlots, FullTableStealsOnlyForAHigherPriority) {
  const EffectSlot* last = nullptr;
  for (int i = 0; i < 12; i++) {
    last = synth_effect(run_forever);
    ASSERT_FALSE(synth_effect_is_dummy(last));
  }
  EXPECT_TRUE(synth_effect_is_dummy(synth_effect(run_other))) << "equal priority steals nothing";
  EffectSlot* stolen = synth_effect_ex(run_other, 1);
  ASSERT_FALSE(synth_effect_is_dummy(stolen));
  EXPECT_EQ(index_of(stolen), (index_of(last) + 1) % 12) << "the first slot after the last search";
  EXPECT_EQ(stolen->priority, 1);
  EXPECT_EQ(stolen->amplitude, 1.0f);
  EXPECT_EQ(stolen->pitch, 1.0f);
  tick();
  EXPECT_EQ(forever_calls, 11) << "the stolen recipe is not called again";
  EXPECT_EQ(other_calls, 1);
  EXPECT_TRUE(synth_effect_is_dummy(synth_effect_ex(run_other, -1))) << "a lower priority steals nothing";
}

TEST_F(EffectSlots, EachTakeOfASlotIsANewClaim) {
  EffectSlot* e = synth_effect(run_forever);
  const unsigned claim = e->claim;
  synth_effect_stop(e);
  tick();
  // Walk the cursor round to the same slot again.
  EffectSlot* again = nullptr;
  for (int i = 0; i < 12 && again != e; i++) again = synth_effect(run_other);
  ASSERT_EQ(again, e);
  EXPECT_EQ(e->claim, claim + 1);
}

TEST_F(EffectSlots, ThreeTicksBetweenCallbacksRunEachRecipeOnce) {
  synth_effect(run_forever);
  for (int i = 0; i < 3; i++) qor_count_tick();
  callback(512);
  EXPECT_EQ(forever_calls, 1);
  callback(512);
  EXPECT_EQ(forever_calls, 1) << "no tick passed";
  tick();
  EXPECT_EQ(forever_calls, 2);
}

TEST_F(EffectSlots, StoppedSlotsFallSilentAtTheNextUpdate) {
  EffectSlot* a = synth_effect(run_forever);
  EffectSlot* b = synth_effect(run_other);
  synth_effect(run_forever);
  tick();
  EXPECT_EQ(synth_effects_running(), 3);
  EXPECT_EQ(synth_effect_stop(a), 1);
  EXPECT_EQ(synth_effect_stop(nullptr), 0);
  tick();
  EXPECT_EQ(a->recipe, nullptr);
  EXPECT_LT(synraw.modules[a->first_module].kind, 0) << "its modules are switched off";
  EXPECT_EQ(forever_calls, 3) << "called on the first tick (2) and once more by the other slot";
  synth_effect_stop_all_func(run_forever);
  tick();
  EXPECT_EQ(synth_effects_running(), 1);
  EXPECT_EQ(b->recipe, run_other);
  synth_effect_stop_all_func(nullptr);
  tick();
  EXPECT_EQ(synth_effects_running(), 0);
  for (int16_t v : callback(64)) ASSERT_EQ(v, 0);
}

TEST_F(EffectSlots, ASoundingOutSlotIsReusedOnlyOnceSilent) {
  EffectSlot* fading = synth_effect(sound_out);
  fading->decay = 100;  // ms of release
  for (int i = 0; i < 11; i++) synth_effect(run_forever);
  tick(64);
  EXPECT_EQ(fading->recipe, nullptr) << "finished, sounding out";
  EXPECT_EQ(synth_effects_active(), 12);
  EXPECT_TRUE(synth_effect_is_dummy(synth_effect(run_other)));
  for (int i = 0; i < 7; i++) tick();  // ~117 ms: the release ends
  EXPECT_EQ(synth_effects_active(), 11);
  EXPECT_EQ(synth_effect(run_other), fading);
}

TEST_F(EffectSlots, IdleSweepSwitchesLeftoverModulesOffAndShortensTheLoop) {
  EffectSlot* e = synth_effect(sound_out);
  e->decay = 0;
  tick();
  tick();
  // The envelope has switched itself off; the unmixed triangle and
  // constant still run.
  EXPECT_EQ(synraw.module_count, e->first_module + 2);
  for (int i = 0; i < SYNTH_EFFECT_SWEEP_TICKS; i++) tick(16);
  EXPECT_EQ(synraw.module_count, 0);
}

TEST_F(EffectSlots, NothingStartsWhileTheSynthesizerIsOff) {
  ASSERT_EQ(qor_enable_synth(0), 1);
  EffectSlot* e = synth_effect(run_forever);
  EXPECT_TRUE(synth_effect_is_dummy(e));
  EXPECT_EQ(e->amplitude, 1.0f) << "the dummy takes settings like a slot";
  tick();
  EXPECT_EQ(forever_calls, 0);
  EXPECT_TRUE(synth_effect_is_dummy(synth_effect(nullptr)));
}

// --- The run loop and the device together ------------------------------------

uint32_t loop_tick = 0;
uint32_t loop_clock(unsigned) { return loop_tick; }

// The device's callback, whenever it comes (it takes the device lock).
void device_callback() {
  int16_t buffer[256 * 2];
  headless_audio_callback(reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
}

// Starts one effect in its second update.
int starter_updates = 0;
void start_in_second_update() {
  if (++starter_updates == 2) synth_effect(run_forever);
}
StateDef starter = {nullptr, start_in_second_update, nullptr, nullptr};

// A callback may come at any moment a tick does not hold the device lock,
// also while the tick reads its events. An effect that a tick starts is
// still built by the first callback after that tick.
TEST(EffectSlotsInTheLoop, AnEffectIsBuiltByTheFirstCallbackAfterItsTick) {
  headless_reset();
  loop_tick = 1000;
  qor_set_clock(loop_clock);
  ASSERT_EQ(qor_init(), 1);
  qor_set_logic_rate(60);
  qor_disable_render(1);
  qor_set_zarble_callback(nullptr);
  ASSERT_EQ(qor_init_audio_stream(AUDIO_DEFAULT_RATE, 0), 1);
  synth_effects_init(12, 8);
  synth_effects_clear();
  ASSERT_EQ(qor_enable_synth(1), 1);
  forever_calls = 0;
  starter_updates = 0;
  state_switch(&starter);
  headless_set_event_hook(device_callback);  // a callback while each tick reads its events
  for (int t = 0; t < 2; t++) {
    loop_tick++;
    qor_run(1);
  }
  ASSERT_EQ(starter_updates, 2);
  ASSERT_EQ(synth_effects_running(), 1);
  device_callback();
  EXPECT_EQ(forever_calls, 1) << "the effect started in the second tick";

  headless_set_event_hook(nullptr);
  state_set(nullptr);
  synth_effects_clear();
  qor_disable_render(0);
  qor_exit();
  qor_set_clock(nullptr);
  headless_reset();
}

}  // namespace
