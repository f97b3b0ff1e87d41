// Tile actions of the room decorations.
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"

int sky_glow_action(TileCell*, int mode, int, int, int) {
  return mode == TILE_MODE_DRAW ? 1 : 0;
}

uint8_t puzzley_random_frame() {
  const int base = tiledef(TILE_PUZZLEY).tmpl.frame;
  return static_cast<uint8_t>(base + rnd(0, rnd(0, 2) + 10));
}

int puzzley_action(TileCell* cell, int mode, int, int, int) {
  if (mode != TILE_MODE_PLACED || !cell) return 0;
  cell->frame = puzzley_random_frame();
  return 0;
}
