// One logic tick of input work: a busy tick's worth of platform events
// queued, applied to the key, pointer and history tables, then the edges
// cleared.

#include <benchmark/benchmark.h>

#include <array>

#include "qor/input/input.h"

namespace {

constexpr int events_per_tick = 64;

std::array<InputEvent, events_per_tick> make_tick() {
  std::array<InputEvent, events_per_tick> events{};
  for (int i = 0; i < events_per_tick; i++) {
    InputEvent& e = events[static_cast<std::size_t>(i)];
    switch (i % 4) {
      case 0: e = {INPUT_PRESS, K_A + i % 26, 0, 0, 0, 0, 0}; break;
      case 1: e = {INPUT_MOTION, K_MOUSE, 0, 0, static_cast<float>(i), 2.0f * i, 0}; break;
      case 2: e = {INPUT_RELEASE, K_A + (i - 2) % 26, 0, 0, 0, 0, 0}; break;
      default: e = {INPUT_PRESS, K_NONE, 'a' + i % 26, 0, 0, 0, 0}; break;
    }
  }
  return events;
}

void BM_input_update_events(benchmark::State& state) {
  const auto events = make_tick();
  input_reset();
  input_clear_buffer();
  for (auto _ : state) {
    for (const InputEvent& e : events) input_add_event(&e);
    benchmark::DoNotOptimize(input_update_events());
    input_clear_events();
  }
  state.SetItemsProcessed(state.iterations() * events_per_tick);
}
BENCHMARK(BM_input_update_events);

}  // namespace
