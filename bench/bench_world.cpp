#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/world_test_art.h"

#include "game/match/colours.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"

namespace {

constexpr int ROOM_W = 33, ROOM_H = 12, SLOTS = 9;
constexpr int SCALE = 4;
constexpr int VIEW_W = 240 * SCALE, VIEW_H = 160 * SCALE;

// A strip of rooms laid by hand: floor and ceiling bands, brick background
// with pillars, a lamp row in front and a crowd row behind.
void build_map() {
  tiledef_init();
  map_init(SLOTS * ROOM_W, ROOM_H);
  map_set_tile_base(tiles_id, 16, 16);
  map_set_view(VIEW_W, VIEW_H);
  map_clear_to(TILE_EMPTY);
  for (int x = 0; x < SLOTS * ROOM_W; x++) {
    for (int y = 0; y < ROOM_H; y++) {
      TileCell* c = nullptr;
      if (y == 0) c = map_set_tile(x, y, TILE_CEILING);
      else if (y >= 10) c = map_set_tile(x, y, y == 10 ? TILE_FLOOR : TILE_WALL);
      else if (y == 1 && x % 5 == 0) c = map_set_tile(x, y, TILE_CHANDELIER);
      else if (y == 2 && x % 3 == 0) c = map_set_tile(x, y, TILE_CROWD);
      else if (x % 7 == 0) (c = map_set_tile(x, y, TILE_PILLAR))->frame = 38;
      else if ((x * 5 + y * 3) % 3 == 0) (c = map_set_tile(x, y, TILE_BG))->frame = 45;
      if (c) c->param = static_cast<uint8_t>((x ^ y) & 1);
    }
  }
}

// Times one frame's three map passes around (cx, cy): behind, normal, in
// front. Only batch filling is measured; the batch is emptied between frames
// without being handed to the backend.
void measure_three_layers(benchmark::State& state, float cx, float cy) {
  SpriteBatch& batch = atlas_get(0)->batches[SPRITE_BATCH_NORMAL];
  int64_t quads = 0;
  for (auto _ : state) {
    turtle_reset();
    turtle_set_scale(SCALE);
    turtle_set_pos_unscaled(VIEW_W * 0.5, VIEW_H * 0.5);
    batch.count = 0;
    for (int layer : {1, 0, -1}) {
      map_set_draw_mode(layer);
      map_draw(cx, cy);
    }
    quads += batch.count;
    benchmark::DoNotOptimize(batch.quads);
  }
  state.counters["quads_per_frame"] =
      benchmark::Counter(static_cast<double>(quads) / static_cast<double>(state.iterations()));
  atlas_exit();
  sprites_reset();
}

// A hand-laid strip with every cell filled: the heaviest a view can be.
void BM_map_draw_three_layers(benchmark::State& state) {
  init_sine_table();
  test_tile_sheet_make();
  game = GameState{};
  game.game_started = 1;
  Palette p = {};
  for (Rgb& c : p.c) c = Rgb{0.6f, 0.5f, 0.4f};
  colours_set(p);
  build_map();
  tiledef_update();
  const float cx = SLOTS * ROOM_W * 16 * 0.5f + 7.5f, cy = ROOM_H * 16 * 0.5f;
  game.camera.y = cy;
  measure_three_layers(state, cx, cy);
}
BENCHMARK(BM_map_draw_three_layers);

// The same three passes over the middle room of the PIRATES arena as the
// map builder lays it.
void BM_map_draw_pirates_middle_room(benchmark::State& state) {
  init_sine_table();
  test_tile_sheet_make();
  game = GameState{};
  game.game_started = 1;
  arena_set_field(ArenaField::arena, 0);
  mapgen_set_view(VIEW_W, VIEW_H);
  tiledef_init();
  mapgen_build_map();
  colours_set(mapgen_room_info(mapgen_room_defs() - 1)->palette[0]);
  tiledef_update();
  const float cx = (mapgen_room_defs() - 0.5f) * static_cast<float>(mapgen.room_pixel_w);
  const float cy = static_cast<float>(map_pixels_h()) * 0.5f - 16.0f;
  game.camera.y = cy;
  measure_three_layers(state, cx, cy);
}
BENCHMARK(BM_map_draw_pirates_middle_room);

struct RoomChoice {
  int arena = 0, slot = 0, quads = 0;
};

// Builds an arena's map and shows room slot `slot` as a match would: its
// palette, the camera on the room's middle one tile above its centre.
void show_room(int arena, int slot) {
  game = GameState{};
  game.game_started = 1;
  arena_set_field(ArenaField::arena, arena);
  mapgen_set_view(VIEW_W, VIEW_H);
  tiledef_init();
  mapgen_build_map();
  game.game_active_room = game.game_old_active_room = slot;
  colours_set(*mapgen_slot_palette(slot));
  game.camera.x = (slot + 0.5f) * static_cast<float>(mapgen.room_pixel_w);
  game.camera.y = static_cast<float>(map_pixels_h()) * 0.5f - 16.0f;
  game.crowd_timer = 360;  // a cheering crowd, where there is one
  tiledef_update();
}

int quads_of_one_frame() {
  Atlas* atlas = atlas_get(0);
  turtle_reset();
  turtle_set_scale(SCALE);
  turtle_set_pos_unscaled(VIEW_W * 0.5, VIEW_H * 0.5);
  atlas->batches[SPRITE_BATCH_NORMAL].count = atlas->batches[SPRITE_BATCH_ADDITIVE].count = 0;
  for (int layer : {1, 0, -1}) {
    map_set_draw_mode(layer);
    map_draw(game.camera.x, game.camera.y);
  }
  return atlas->batches[SPRITE_BATCH_NORMAL].count + atlas->batches[SPRITE_BATCH_ADDITIVE].count;
}

// The room slot of all arenas whose frame plots the most quads.
RoomChoice busiest_room() {
  RoomChoice best;
  for (int arena = 0; arena < MAPGEN_ARENA_COUNT; arena++) {
    arena_set_field(ArenaField::arena, arena);
    mapgen_build_map();
    const int slots = game_room_count();
    for (int slot = 0; slot < slots; slot++) {
      show_room(arena, slot);
      const int quads = quads_of_one_frame();
      if (quads > best.quads) best = RoomChoice{arena, slot, quads};
    }
  }
  return best;
}

// Every tile action of the arenas' busiest room (chandeliers, spinners,
// lamps and the rest) in one frame's three map passes, both batches.
void BM_map_draw_busiest_room(benchmark::State& state) {
  init_sine_table();
  test_all_sheets_make();
  const RoomChoice room = busiest_room();
  show_room(room.arena, room.slot);
  SpriteBatch& normal = atlas_get(0)->batches[SPRITE_BATCH_NORMAL];
  SpriteBatch& additive = atlas_get(0)->batches[SPRITE_BATCH_ADDITIVE];
  int64_t quads = 0;
  for (auto _ : state) {
    turtle_reset();
    turtle_set_scale(SCALE);
    turtle_set_pos_unscaled(VIEW_W * 0.5, VIEW_H * 0.5);
    normal.count = additive.count = 0;
    for (int layer : {1, 0, -1}) {
      map_set_draw_mode(layer);
      map_draw(game.camera.x, game.camera.y);
    }
    quads += normal.count + additive.count;
    benchmark::DoNotOptimize(normal.quads);
  }
  state.counters["quads_per_frame"] =
      benchmark::Counter(static_cast<double>(quads) / static_cast<double>(state.iterations()));
  state.SetLabel(std::string(mapgen.map_name ? mapgen.map_name : "?") + " slot " +
                 std::to_string(room.slot));
  atlas_exit();
  sprites_reset();
}
BENCHMARK(BM_map_draw_busiest_room);

// The room tick of the room with the most waterfalls (each counts itself
// and sprays), with the particles it makes updated as in a match.
void BM_room_tick_waterfall_room(benchmark::State& state) {
  init_sine_table();
  test_all_sheets_make();
  show_room(0, 9);  // PIRATES: the wall of waterfalls over the quay
  particles_init();
  const int first = MAPGEN_ROOM_W * game.game_active_room;
  for (auto _ : state) {
    game.waterfall_count = 0;
    for (int col = first; col < first + MAPGEN_ROOM_W; col++) {
      for (int row = 0; row < MAPGEN_ROOM_H; row++) {
        tile_action_ex(map_tile(col, row), TILE_MODE_ROOM_TICK, col, row, 0);
      }
    }
    particles_update();
    game.game_ticks++;
  }
  state.counters["waterfalls"] = game.waterfall_count;
  state.counters["particles"] = particles_active();
  atlas_exit();
  sprites_reset();
}
BENCHMARK(BM_room_tick_waterfall_room);

}  // namespace
