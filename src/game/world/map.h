// The tile map: the one grid of the current arena, world/tile conversions,
// and drawing of the visible part one layer at a time.
//
// World coordinates are float pixels, x right, y down; cell (tx, ty) covers
// [tx*tile_w, (tx+1)*tile_w) x [ty*tile_h, (ty+1)*tile_h). Row 0 is the top.
#pragma once

#include "game/world/tile_cell.h"

// Most cells a map can hold: 17 room slots of 33 x 12 tiles (the largest
// arena). The cells live in one static block; nothing is allocated per match.
constexpr int MAP_MAX_CELLS = 17 * 33 * 12;

struct MapPoint {
  float x, y;
};

int map_init(int width, int height);   // 1, or -1 when the cells cannot be allocated
void map_clear();                      // every byte 0
void map_clear_to(int kind);           // every cell the kind's template
// Stores the tile sheet (sprite id of its first cell) and the tile size, and
// recomputes the pixel extents.
void map_set_tile_base(int sheet_id, int tile_w, int tile_h);
// The window size in pixels that map_draw fills.
void map_set_view(int view_w, int view_h);
int map_view_w();
int map_view_h();
int map_tiles_w();
int map_tiles_h();
int map_pixels_w();
int map_pixels_h();
int tile_w();
int tile_h();
int map_sheet_id();
// The whole grid, row-major (map_tiles_w() x map_tiles_h() cells), for the
// match's snapshot; null before a map exists.
TileCell* map_cells();
// Bounds-checked cell access; null outside the grid (and for non-finite input).
TileCell* map_tile(int tx, int ty);
TileCell* map_set_tile(int tx, int ty, int kind);
TileCell* map_coord_tile(float x, float y);
// Top-left pixel corner of the tile holding (x, y), truncating remainders.
MapPoint map_coord_tile_snap(int x, int y);
void map_set_draw_mode(int layer);
// Draws the current layer's cells around world (cx, cy), which lands on the
// turtle's position (the screen centre).
void map_draw(float cx, float cy);
// Column and row counts map_draw uses for a view (spare tiles included).
int map_draw_columns(int view_w, double scale_x, int tile_w);
