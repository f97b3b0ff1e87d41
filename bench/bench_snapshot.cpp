// The match as one value: saving and restoring its snapshot, playing again
// the ticks of a rollback, and an online frame at its worst, in the
// heaviest arena (ROVEV EVORAZ: the crowd and its room life) with the
// particle pool full.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/audio/match_sounds.h"
#include "game/match/game.h"
#include "game/match/sim.h"
#include "game/match/snapshot.h"
#include "game/render/scene.h"
#include "qor/gfx/particles.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int HEAVIEST_ARENA = 4;
constexpr int WARMUP_TICKS = 1200;  // the fight well under way

// A match of generated commands in the heaviest arena, played on to
// WARMUP_TICKS, its particle pool then filled up.
const SimConfig& heavy_match() {
  static SimConfig config = [] {
    SimConfig c;
    c.arena = HEAVIEST_ARENA;
    c.ticks = 1;
    c.seed = 3;
    c.skip_countdown = true;
    return c;
  }();
  static const bool ready = [] {
    wrapper_file_program_dir_from_system();
    return sim_prepare_art() == 1;
  }();
  (void)ready;
  sim_start(config);
  for (int i = 0; i < WARMUP_TICKS; i++) sim_step();
  while (particle_new()->id >= 0) {
  }
  return config;
}

void BM_SnapshotSave(benchmark::State& state) {
  heavy_match();
  auto snap = std::make_unique<MatchSnapshot>();
  for (auto _ : state) {
    match_snapshot_save(*snap);
    benchmark::ClobberMemory();
  }
  state.counters["snapshot_bytes"] = static_cast<double>(sizeof(MatchSnapshot));
  state.counters["copied_bytes"] = static_cast<double>(match_snapshot_used_bytes());
  sim_finish();
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMicrosecond);

void BM_SnapshotRestore(benchmark::State& state) {
  heavy_match();
  auto snap = std::make_unique<MatchSnapshot>();
  match_snapshot_save(*snap);
  for (auto _ : state) {
    match_snapshot_restore(*snap);
    benchmark::ClobberMemory();
  }
  sim_finish();
}
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMicrosecond);

// A rollback of 8 ticks: the snapshot put back and the 8 ticks played
// again, with their sounds handed to the player (which skips those heard).
void BM_Resimulate8Ticks(benchmark::State& state) {
  heavy_match();
  auto snap = std::make_unique<MatchSnapshot>();
  match_snapshot_save(*snap);
  for (auto _ : state) {
    match_snapshot_restore(*snap);
    for (int i = 0; i < 8; i++) {
      sim_step();
      match_sounds_after_tick();
    }
  }
  state.counters["live_particles"] = static_cast<double>(particles_active());
  sim_finish();
}
BENCHMARK(BM_Resimulate8Ticks)->Unit(benchmark::kMicrosecond);

// One frame of an online match at its worst: a rollback of 8 ticks played
// again, the frame's new tick, and the whole scene drawn once (on the
// headless backend: the drawing code's work, not the GPU's).
void BM_OnlineFrameWith8TickRollback(benchmark::State& state) {
  heavy_match();
  auto snap = std::make_unique<MatchSnapshot>();
  match_snapshot_save(*snap);
  for (auto _ : state) {
    match_snapshot_restore(*snap);
    for (int i = 0; i < 9; i++) {
      sim_step();
      match_sounds_after_tick();
    }
    game_render_begin();
    game_render();
  }
  sim_finish();
}
BENCHMARK(BM_OnlineFrameWith8TickRollback)->Unit(benchmark::kMicrosecond);

}  // namespace
