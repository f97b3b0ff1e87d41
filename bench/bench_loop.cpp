// Cost of the run loop itself, on the headless platform.
#include <benchmark/benchmark.h>

#include "qor/core/intro.h"
#include "qor/core/qor.h"
#include "qor/core/state.h"
#include "qor/platform/headless/headless.h"

namespace {

StateDef empty_state = {nullptr, nullptr, nullptr, nullptr};

// A pass in which no tick is due: read the clock, find nothing to do.
void BM_LoopIdlePass(benchmark::State& state) {
  headless_reset();
  qor_init();
  state_switch(&empty_state);
  for (auto _ : state) benchmark::DoNotOptimize(qor_run(1));
  qor_exit();
}
BENCHMARK(BM_LoopIdlePass);

// A pass that runs one tick (events, empty update, edge clearing) and renders
// the framework's intro screen into the counting backend.
void BM_LoopPassWithTickAndIntro(benchmark::State& state) {
  headless_reset();
  qor_init();
  state_switch(qor_intro_state());
  for (auto _ : state) {
    headless_advance_ms(17);
    benchmark::DoNotOptimize(qor_run(1));
  }
  qor_exit();
}
BENCHMARK(BM_LoopPassWithTickAndIntro);

}  // namespace

