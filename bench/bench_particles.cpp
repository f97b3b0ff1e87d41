// The particle pool full (512 records): one tick's update, one frame's
// drawing of all five layers, and a tick of the game's own kinds in a room
// with the pool kept full.
#include <benchmark/benchmark.h>

#include "tests/support/gfx_images.h"

#include "game/app/layout.h"
#include "game/match/game_state.h"
#include "game/render/ambience.h"
#include "game/render/game_particles.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/rnd.h"

namespace {

constexpr int LONG_LIFE = 1 << 30;

// Fills the pool with default-motion sprite particles spread over the five
// layers, drawn in the normal or the additive batch.
void fill_plain() {
  particles_init();
  for (int i = 0; i < PARTICLE_POOL_SIZE; i++) {
    Particle* p = particle_new();
    p->x = static_cast<float>(i % 64) * 4.0f;
    p->y = static_cast<float>(i / 64) * 4.0f;
    p->vx = 0.01f * static_cast<float>(i % 7);
    p->vy = -0.01f * static_cast<float>(i % 5);
    p->spin = 1.0f;
    p->life = LONG_LIFE;
    p->fade_out = 10.0f;
    p->order = i % 3;
    p->layer = static_cast<uint8_t>(i % 5);
    p->draw = (i & 1) ? particle_default_additive_draw : particle_default_alpha_draw;
  }
}

void BM_ParticlesUpdateFullPool(benchmark::State& state) {
  init_sine_table();
  fill_plain();
  for (auto _ : state) {
    particles_update();
    benchmark::DoNotOptimize(particle_pool.particles.data());
  }
  state.SetItemsProcessed(state.iterations() * PARTICLE_POOL_SIZE);  // items = particles
}
BENCHMARK(BM_ParticlesUpdateFullPool)->Unit(benchmark::kMicrosecond);

// One frame: the five layers plotted into the batches (not handed to the
// backend; the batches are emptied between frames).
void BM_ParticlesDrawFullPool(benchmark::State& state) {
  Atlas* atlas = fresh_test_atlas(64);
  Sprite* s = sprite_alloc();
  *s = Sprite{0, 0, 8, 8, 4, 4, 16, 16, 8, 8, 0, 0, atlas};
  fill_plain();
  particles_update();
  for (auto _ : state) {
    turtle_reset();
    turtle_set_scale(4);
    turtle_set_pos_unscaled(480, 320);
    for (int layer = 4; layer >= 0; layer--) particles_draw_ex(0, 128, 16, layer);
    benchmark::DoNotOptimize(atlas->batches[0].quads);
    atlas->batches[0].count = atlas->batches[1].count = 0;
  }
  state.SetItemsProcessed(state.iterations() * PARTICLE_POOL_SIZE);
  atlas_exit();
  sprites_reset();
}
BENCHMARK(BM_ParticlesDrawFullPool)->Unit(benchmark::kMicrosecond);

// A room of three slots with a floor, a ceiling and a pond, the fight in the
// middle slot.
void build_room() {
  tiledef_init();
  mapgen.roomdef_count = 2;
  mapgen.room_templates = {};
  mapgen.room_pixel_w = 33 * 16;
  map_init(99, 12);
  map_set_tile_base(0, 16, 16);
  map_clear_to(TILE_EMPTY);
  for (int c = 0; c < 99; c++) {
    map_set_tile(c, 2, TILE_CEILING);
    map_set_tile(c, 10, TILE_FLOOR);
    map_set_tile(c, 11, TILE_WALL);
    if (c % 11 < 4) map_set_tile(c, 9, TILE_WATER);
  }
  game = GameState{};
  game.game_active_room = 1;
  game.camera.x = 33 * 16 + 264.0f;
  game.camera.y = 96.0f;
  game_w = 240.0f;
  game_h = 160.0f;
}

// Makes one particle of the k-th game kind somewhere in view.
void make_kind(int k) {
  const float x = game.camera.x + frnd(-100.0f, 100.0f);
  const float y = game.camera.y + frnd(-60.0f, 40.0f);
  switch (k % 8) {
    case 0: blood_drop(x, y, frnd(-1, 1), frnd(-3, -1), Rgba{1, 0, 0, 1}, 180); break;
    case 1: spark_particle(x, y); break;
    case 2: square_smoke(x, y, frnd(-1, 1), -0.25f); break;
    case 3: ambience_fly(x, y, k & 8); break;
    case 4: ambience_bat(k & 8 ? 1 : -1, y); break;
    case 5: ambience_bug(x, y); break;
    case 6: ambience_bubble(x, y); break;
    case 7: ambience_drip(x, y - 60.0f); break;
  }
}

// A match tick's particle work with the pool kept full: the update, then
// new particles for every record freed.
void BM_ParticlesGameKindsFullPool(benchmark::State& state) {
  init_sine_table();
  rnd_seed(5);
  build_room();
  particles_init();
  int k = 0;
  while (particles_active() < PARTICLE_POOL_SIZE) make_kind(k++);
  int64_t made = 0;
  for (auto _ : state) {
    particles_update();
    game.game_ticks++;
    for (int tries = 0; particles_active() < PARTICLE_POOL_SIZE && tries < 2 * PARTICLE_POOL_SIZE;
         tries++, made++) {
      make_kind(k++);
    }
  }
  state.counters["new_per_tick"] =
      benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());  // items = ticks
}
BENCHMARK(BM_ParticlesGameKindsFullPool)->Unit(benchmark::kMicrosecond);

}  // namespace
