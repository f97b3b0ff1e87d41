// Ticks per second of the headless match: generated fights (both fighters
// armed, attacking, throwing, swords flying) in every arena, and the same
// players with attack masked out (movement only) for comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/match/sim.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int TICKS = 3600;  // a minute of play

void use_game_art() {
  static const bool ready = [] {
    wrapper_file_program_dir_from_system();
    return sim_prepare_art() == 1;
  }();
  (void)ready;
}

void BM_SimFight(benchmark::State& state) {
  use_game_art();
  SimConfig config;
  config.arena = static_cast<int>(state.range(0));
  config.ticks = TICKS;
  config.seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(sim_run(config));
  state.SetItemsProcessed(state.iterations() * config.ticks);  // items = match ticks
}
BENCHMARK(BM_SimFight)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The generated players of a fight recorded once, then replayed without
// their attack presses.
void BM_SimMovementOnly(benchmark::State& state) {
  use_game_art();
  SimConfig config;
  config.arena = static_cast<int>(state.range(0));
  config.ticks = TICKS;
  config.seed = 1;
  std::vector<uint8_t> commands(2 * TICKS);
  config.record = commands.data();
  sim_run(config);
  for (uint8_t& c : commands) c &= static_cast<uint8_t>(~0x01);  // no attack
  config.record = nullptr;
  config.commands = commands.data();
  config.command_bytes = commands.size();
  for (auto _ : state) benchmark::DoNotOptimize(sim_run(config));
  state.SetItemsProcessed(state.iterations() * config.ticks);
}
BENCHMARK(BM_SimMovementOnly)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
