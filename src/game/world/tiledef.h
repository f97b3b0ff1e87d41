// The tile kinds: template cell, solid and liquid flags, draw layer, tints
// and the action routine of each of the 33 kinds the room texts name.
#pragma once

#include <array>
#include <cstdint>

#include "game/world/tile_cell.h"

constexpr int TILE_KIND_COUNT = 33;

// Kinds by name (the numbers are stored in cells).
enum : int {
  TILE_NOTHING = 0,
  TILE_WALL = 1,
  TILE_FLOOR = 2,
  TILE_FLOOR_PLAIN = 3,   // a floor the palette never recolours
  TILE_CEILING = 4,
  TILE_SPIKES = 5,
  TILE_MINE = 6,
  TILE_DECAL = 7,
  TILE_CHANDELIER = 8,
  TILE_VINTREL = 9,       // the goal pool's surface
  TILE_VINTREL_BODY = 10, // the goal pool's body
  TILE_SPINNY = 11,
  TILE_PUZZLEY = 12,
  TILE_ARTY = 13,
  TILE_HIGH_WATER = 14,
  TILE_WATER = 15,
  TILE_WATERFALL = 16,
  TILE_TENTACLE = 19,
  TILE_EMPTY = 20,        // the empty background
  TILE_BG = 21,
  TILE_BG2 = 22,
  TILE_SPECIAL = 23,
  TILE_SCROLL = 24,
  TILE_PILLAR = 25,
  TILE_NOT_VINTREL = 26,
  TILE_SKY_GLOW = 27,
  TILE_SPAWN = 28,
  TILE_CROWD = 29,
  TILE_FOUNTAIN = 30,     // a fighter's team fountain (param = fighter 1 or 2)
  TILE_SCORE_LIGHT = 31,
  TILE_BACK_PLAIN = 32,
};

// Action modes.
constexpr int TILE_MODE_PLACED = 1;
constexpr int TILE_MODE_DRAW = 2;        // non-zero return: the action drew the cell
constexpr int TILE_MODE_MINE = 5;
constexpr int TILE_MODE_ROOM_TICK = 8;
constexpr int TILE_MODE_ROOM_RESET = 9;
constexpr int TILE_MODE_ROOM_FINISHED = 10;

using tile_action_fn = int (*)(TileCell* cell, int mode, int x, int y, int extra);

struct TileDef {
  TileCell tmpl;          // the cell value map_set_tile stores
  int8_t solid;           // non-zero (15) for solid kinds
  uint8_t liquid;         // 1 for water-like kinds
  int8_t layer;           // 1 behind everything, 0 normal, -1 in front of the fighters
  float colour[3];        // tint when a cell of the kind is drawn
  float colour2[3];       // second tint for overlay sprites
  tile_action_fn action;  // null = none
};

extern std::array<TileDef, TILE_KIND_COUNT> tile_info_;

void tiledef_init();
void tiledef_update();
// Kind record, or the "nothing" kind for numbers outside the table.
const TileDef& tiledef(int kind);
int tile_action(TileCell* cell, int mode);
int tile_action_ex(TileCell* cell, int mode, int x, int y, int extra);
int tile_action_default(TileCell* cell, int mode, int x, int y, int extra);
int is_pos_solid(float x, float y);                  // 0 outside the map
int is_tile_solid(float tx, float ty, int outside);  // `outside` off the map
// Scrolls a sprite's texture window downwards: animation slot (clamped to
// 0..7) keeps the sprite's base rectangle from its first use; the window is
// the top-left half of that rectangle, moved down by `offset` pixels and
// wrapping every half height. A sprite whose half size is below one pixel is
// left alone.
void tile_scroll_ex(int sprite_id, int slot, double offset);
// Forgets the saved base rectangles of the animated tile sprites (after the
// art is reloaded).
void tiledef_forget_animation();
