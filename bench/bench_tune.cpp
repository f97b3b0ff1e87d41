// The tune player as a multiple of real time: seconds of 22050 Hz stereo
// sound made per second of work ("realtime" counter), for each shipped tune
// and for a one-line tune that shows the player's own cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/audio/music.h"
#include "qor/audio/zarble.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int OUTPUT_RATE = 22050;
constexpr int FRAMES = 512;  // one device buffer

void render_loop(benchmark::State& state) {
  std::vector<int16_t> buffer(FRAMES * 2);
  for (auto _ : state) {
    zarbleplayer_callback(buffer.data(), FRAMES, OUTPUT_RATE);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * FRAMES / OUTPUT_RATE,
                         benchmark::Counter::kIsRate);
}

void BM_TuneShipped(benchmark::State& state) {
  wrapper_file_set_program_dir(VINTREL_SOURCE_DIR);
  music_reset(1);
  zarble_reset();
  const int n = static_cast<int>(state.range(0));
  if (main_load_tune(n) != 1) {
    state.SkipWithError("tune file missing or broken");
    return;
  }
  state.SetLabel(main_tune_title());
  render_loop(state);
}
BENCHMARK(BM_TuneShipped)->DenseRange(0, 5);

void BM_TuneOneLine(benchmark::State& state) {
  zarble_reset();
  zarble_play_url(zarble_encode("t t 8 >> &"));
  render_loop(state);
}
BENCHMARK(BM_TuneOneLine);

}  // namespace
