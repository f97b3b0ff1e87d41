// Building one frame of a whole match scene (backdrop, three map layers,
// particles in their layers, remains, fighters, loose swords, arrows and the
// score) on the headless backend, beside the map alone (bench_world.cpp).
#include <benchmark/benchmark.h>

#include "game/app/layout.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/sim.h"
#include "game/render/remains.h"
#include "game/render/scene.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/wrapper.h"

namespace {

// A fight played for a while in the score arena (crowd, score) or PIRATES,
// with remains strewn about, then frames drawn of its last state.
void BM_MatchSceneFrame(benchmark::State& state) {
  wrapper_file_program_dir_from_system();
  if (!sim_prepare_art()) {
    state.SkipWithError("no art");
    return;
  }
  SimConfig config;
  config.arena = static_cast<int>(state.range(0));
  config.ticks = 3000;
  config.seed = 3;
  sim_run(config);
  for (int i = 0; i < 2; i++) {
    if (Thing* f = game.player[i]) {
      for (int k = 0; k < 12; k++) {
        f->x += 9.0f;
        skeleton_statue(f);
      }
      f->x -= 108.0f;
    }
  }
  for (auto _ : state) {
    game_render_begin();
    game_render();
  }
  state.SetItemsProcessed(state.iterations());  // items = frames
}
BENCHMARK(BM_MatchSceneFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
