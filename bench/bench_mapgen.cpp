#include <benchmark/benchmark.h>

#include "game/world/arena_rules.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

// A whole arena build (definition, 363 x 12 cells, the placed and
// room-finished actions of every cell) for PIRATES, one of the two largest.
void BM_mapgen_build_map(benchmark::State& state) {
  init_sine_table();
  tiledef_init();
  rnd_seed(1);
  for (auto _ : state) {
    arena_set_field(ArenaField::arena, 0);
    benchmark::DoNotOptimize(mapgen_build_map());
  }
  state.SetItemsProcessed(state.iterations() * game_room_count());
}
BENCHMARK(BM_mapgen_build_map);

}  // namespace
