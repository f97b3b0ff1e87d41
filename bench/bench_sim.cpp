// Ticks per second of the headless match with two fighters under random
// commands.
#include <benchmark/benchmark.h>

#include "game/match/sim.h"

namespace {

void BM_SimPiratesRandomCommands(benchmark::State& state) {
  SimConfig config;
  config.arena = 0;
  config.ticks = static_cast<int>(state.range(0));
  config.seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(sim_run(config));
  state.SetItemsProcessed(state.iterations() * config.ticks);  // items = match ticks
}
BENCHMARK(BM_SimPiratesRandomCommands)->Arg(3600)->Unit(benchmark::kMillisecond);

}  // namespace
