// One cell of the tile map: four bytes, copied whole from its kind's template
// when set, then edited byte by byte.
#pragma once

#include <cstdint>

struct TileCell {
  uint8_t kind;   // index into the tile kind table; 0 = nothing
  uint8_t frame;  // sprite number within the tile sheet; 0 draws nothing
  uint8_t param;  // per-cell parameter (mirror flag for plain tiles; per kind otherwise)
  uint8_t state;  // per-cell state of the kind's action; 0 in every template
};
static_assert(sizeof(TileCell) == 4, "a cell is set with one 32-bit copy");
