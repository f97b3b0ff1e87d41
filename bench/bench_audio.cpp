// The audio callback with every effect slot busy, as a multiple of real
// time (counter x_realtime: seconds of sound mixed per second of work).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/audio/sounds.h"
#include "qor/audio/mixer.h"
#include "qor/audio/synth.h"
#include "qor/core/qor.h"
#include "qor/platform/headless/headless.h"

namespace {

constexpr int RATE = 22050;
constexpr int TICK_FRAMES = 368;   // one logic tick at 60 ticks a second
constexpr float LONG_MS = 1.0e7f;  // envelopes that outlast the benchmark

void open_sound() {
  headless_reset();
  qor_init_audio_stream(RATE, 0);
  syn_init(&synraw, RATE, 1.0f, SYN_MODULE_COUNT);
  sound_init();
  synth_effects_clear();
  qor_enable_synth(1);
}

// The game's kinds of sound, made to last, one per slot.
void fill_slots() {
  EffectSlot* e = sound_noise(400, LONG_MS);                       // footstep noise
  e->hold = 1;
  e = sound_noise(2500, LONG_MS);                                  // a held hum
  e->hold = 1;
  sound_thump(100)->decay = LONG_MS;                               // landing
  sound_thump(250)->decay = LONG_MS;                               // blow
  sound_pip(2, LONG_MS);                                           // head bump
  e = sound_pip(1, LONG_MS);                                       // the jump's sweep
  e->duty = 0.95f;
  e->highpass = 10000;
  e->freq2 = 2 * e->freq;
  sound_sword_ching(1, 0)->release = LONG_MS;                      // ching
  sound_ringmod(1, LONG_MS);                                       // whoosh
  sound_fm(60, 100, 105)->decay = LONG_MS;                         // countdown beep
  sound_creepy(100)->decay = LONG_MS;                              // high water
  sound_warble(respawn_warble)->delay = 1 << 30;                   // respawn
  sound_fm_growl(32.704f, LONG_MS);                                // growl
}

void BM_MixerAllSlotsBusy(benchmark::State& state) {
  open_sound();
  fill_slots();
  int16_t buffer[TICK_FRAMES * 2];
  qor_count_tick();
  mixaudio(nullptr, reinterpret_cast<uint8_t*>(buffer), sizeof buffer);  // builds the patches
  if (synth_effects_active() != 12) state.SkipWithError("not every slot sounds");
  for (auto _ : state) {
    qor_count_tick();
    mixaudio(nullptr, reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations() * TICK_FRAMES);  // items = frames
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * TICK_FRAMES / RATE, benchmark::Counter::kIsRate);
  state.counters["modules"] = synraw.module_count;
  synth_effects_clear();
}
BENCHMARK(BM_MixerAllSlotsBusy);

// The same patches rendered sample by sample (the fallback), for comparison.
void BM_MixerAllSlotsBusySampleBySample(benchmark::State& state) {
  open_sound();
  fill_slots();
  synraw.block_mode = 0;
  int16_t buffer[TICK_FRAMES * 2];
  qor_count_tick();
  mixaudio(nullptr, reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
  for (auto _ : state) {
    qor_count_tick();
    mixaudio(nullptr, reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations() * TICK_FRAMES);
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * TICK_FRAMES / RATE, benchmark::Counter::kIsRate);
  synraw.block_mode = 1;
  synth_effects_clear();
}
BENCHMARK(BM_MixerAllSlotsBusySampleBySample);

}  // namespace
