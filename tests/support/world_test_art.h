// A stand-in tile sheet for headless world tests: plain 16 x 16 sprite
// records in atlas 0, so every plotted tile lands as one quad in batch 0.
#pragma once

#include <cstdlib>

#include "game/render/gfx.h"
#include "game/world/mapgen.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/platform/wrapper.h"

constexpr int TEST_TILE_SPRITES = 128;

// Fills the sprite table with `count` stand-in records from id 0 on and
// makes them the game's tile sheet.
inline void test_tile_sheet_make(int count = TEST_TILE_SPRITES) {
  sprites_reset();
  for (int i = 0; i < count; i++) {
    Sprite* s = sprite_alloc();
    s->x = static_cast<int16_t>((i % 16) * 32);
    s->y = static_cast<int16_t>((i / 16) * 32);
    s->w = s->h = 16;
    s->cell_w = s->cell_h = 16;
    s->atlas = atlas_get(0);
  }
  tiles_id = 0;
}

// The same stand-ins for every sheet the tile actions draw from: tiles,
// misc and the font (the crowd's figures are glyphs 176 and up), all from
// id 0.
inline void test_all_sheets_make() {
  test_tile_sheet_make(192);
  misc_id = glyphs_id = 0;
}

// A room text of 12 empty rows, for tests that need rooms but not their
// contents.
inline const char* test_blank_room() {
  static char text[MAPGEN_ROOM_CELLS + 1] = {};
  if (!text[0]) {
    for (int i = 0; i < MAPGEN_ROOM_CELLS; i++) text[i] = ' ';
  }
  return text;
}

// The game's own art from the source tree's data/, loaded unless it is
// already (fighter hit boxes come from the body sprites).
inline void test_use_game_art() {
  if (gfx_loaded()) return;
  const char* root = std::getenv("VINTREL_SOURCE_DIR");
  wrapper_file_set_program_dir(root ? root : ".");
  load_gfx();
}

inline SpriteBatch& test_batch0() { return atlas_get(0)->batches[SPRITE_BATCH_NORMAL]; }

// Centre of a plotted quad, screen pixels.
inline void test_quad_centre(const SpriteQuad& q, float* x, float* y) {
  *x = (q.v[0].x + q.v[1].x + q.v[2].x + q.v[3].x) * 0.25f;
  *y = (q.v[0].y + q.v[1].y + q.v[2].y + q.v[3].y) * 0.25f;
}
