#include "game/world/map.h"

#include <array>
#include <cmath>

#include "game/world/tiledef.h"
#include "qor/core/check.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"

namespace {

constexpr double SEAM_SCALE = 1.005;  // tiles drawn a hair larger so no seams show
constexpr int MAX_DRAW_TILES = 4096;  // bound on columns/rows from a degenerate view

struct TileMap {
  int sheet = 0;               // sprite id of the tile sheet's first cell
  TileCell* cells = nullptr;   // width * height cells, row-major; null when none
  int width = 0, height = 0;   // tiles
  int tile_w = 8, tile_h = 8;  // world pixels per tile, > 0
  float draw_scale_x = 1.0f;   // extra drawing scale per tile
  float draw_scale_y = 1.0f;
  int pixels_w = 0, pixels_h = 0;  // width * tile_w, height * tile_h
  int view_w = 0, view_h = 0;      // window pixels map_draw fills
};

struct MapModule {
  TileMap map;                                // the one map
  int draw_mode = 0;                          // layer the next map_draw draws
  std::array<TileCell, MAP_MAX_CELLS> store;  // backing for map.cells
};
MapModule m;

int draw_count(int view, double scale, int tile) {
  double q = view / std::fabs(scale) / tile;
  if (!(q >= 0)) q = 0;  // NaN from a zero scale with an empty view
  if (q > MAX_DRAW_TILES) q = MAX_DRAW_TILES;
  const int n = static_cast<int>(q);
  return n + ((n % 2 == 0) ? 6 : 7);
}

}  // namespace

int map_init(int width, int height) {
  TileMap& t = m.map;
  t = TileMap{};
  if (width <= 0 || height <= 0 || width > MAP_MAX_CELLS / height) return -1;
  t.cells = m.store.data();
  t.width = width;
  t.height = height;
  map_clear();
  return 1;
}

void map_clear() {
  const int n = m.map.width * m.map.height;
  for (int i = 0; i < n; i++) m.map.cells[i] = TileCell{};
}

void map_clear_to(int kind) {
  const TileCell tmpl = tiledef(kind).tmpl;
  const int n = m.map.width * m.map.height;
  for (int i = 0; i < n; i++) m.map.cells[i] = tmpl;
}

void map_set_tile_base(int sheet_id, int tile_w, int tile_h) {
  QOR_CHECK(tile_w > 0 && tile_h > 0);
  TileMap& t = m.map;
  t.sheet = sheet_id;
  t.tile_w = tile_w;
  t.tile_h = tile_h;
  t.pixels_w = tile_w * t.width;
  t.pixels_h = tile_h * t.height;
}

void map_set_view(int view_w, int view_h) {
  m.map.view_w = view_w;
  m.map.view_h = view_h;
}

int map_view_w() { return m.map.view_w; }
TileCell* map_cells() { return m.map.cells; }
int map_view_h() { return m.map.view_h; }

int map_tiles_w() { return m.map.width; }
int map_tiles_h() { return m.map.height; }
int map_pixels_w() { return m.map.pixels_w; }
int map_pixels_h() { return m.map.pixels_h; }
int tile_w() { return m.map.tile_w; }
int tile_h() { return m.map.tile_h; }
int map_sheet_id() { return m.map.sheet; }

TileCell* map_tile(int tx, int ty) {
  const TileMap& t = m.map;
  if (!t.cells || tx < 0 || ty < 0 || tx >= t.width || ty >= t.height) return nullptr;
  return &t.cells[tx + ty * t.width];
}

TileCell* map_set_tile(int tx, int ty, int kind) {
  TileCell* cell = map_tile(tx, ty);
  if (cell) *cell = tiledef(kind).tmpl;
  return cell;
}

TileCell* map_coord_tile(float x, float y) {
  const TileMap& t = m.map;
  // Written so that NaN fails every comparison and lands outside.
  if (!(x >= 0.0f && x < static_cast<float>(t.pixels_w))) return nullptr;
  if (!(y >= 0.0f && y < static_cast<float>(t.pixels_h))) return nullptr;
  int tx = static_cast<int>(static_cast<double>(x) / t.tile_w);
  int ty = static_cast<int>(static_cast<double>(y) / t.tile_h);
  if (tx >= t.width) tx = t.width - 1;  // a point a hair inside the right edge
  if (ty >= t.height) ty = t.height - 1;
  return map_tile(tx, ty);
}

MapPoint map_coord_tile_snap(int x, int y) {
  // % truncates towards zero, so -5 snaps to 0 with 16-pixel tiles.
  return MapPoint{static_cast<float>(x - x % m.map.tile_w),
                  static_cast<float>(y - y % m.map.tile_h)};
}

void map_set_draw_mode(int layer) { m.draw_mode = layer; }

int map_draw_columns(int view_w, double scale_x, int tile_w) {
  return draw_count(view_w, scale_x, tile_w);
}

void map_draw(float cx, float cy) {
  const TileMap& t = m.map;
  if (!t.cells) return;
  const int tw = t.tile_w, th = t.tile_h;
  const int cols = draw_count(t.view_w, turtle.scale_x, tw);
  const int rows = draw_count(t.view_h, turtle.scale_y, th);
  // Tile coordinates of the top-left drawn cell (fractional).
  const double fx = static_cast<double>(cx) / tw - cols * 0.5;
  const double fy = static_cast<double>(cy) / th - rows * 0.5;

  const Turtle before = turtle_save();
  // The turtle's y axis points up the screen, rows go down.
  turtle_trans(-cols * tw * 0.5 + tw * 0.5 - tw * (fx - std::floor(fx)),
               rows * th * 0.5 - th * 0.5 + th * (fy - std::floor(fy)));
  turtle.x = std::round(turtle.x);
  turtle.y = std::round(turtle.y);
  const Turtle home = turtle;

  for (int r = 0; r < rows; r++) {
    const double y = fy + r;
    if (!(y >= 0 && y < t.height)) continue;  // also rejects NaN from a bad centre
    const int ty = static_cast<int>(y);
    for (int c = 0; c < cols; c++) {
      const double x = fx + c;
      if (!(x >= 0 && x < t.width)) continue;
      const int tx = static_cast<int>(x);
      TileCell* cell = map_tile(tx, ty);
      if (!cell || cell->kind == 0 || cell->frame == 0) continue;
      const TileDef& def = tiledef(cell->kind);
      if (def.layer != m.draw_mode) continue;

      turtle = home;
      turtle_trans(static_cast<double>(tw) * c, -static_cast<double>(th) * r);
      turtle.scale_x *= SEAM_SCALE * t.draw_scale_x;
      turtle.scale_y *= SEAM_SCALE * t.draw_scale_y;
      turtle.r *= def.colour[0];
      turtle.g *= def.colour[1];
      turtle.b *= def.colour[2];
      if (tile_action_ex(cell, TILE_MODE_DRAW, tx, ty, 0)) continue;
      sprite_batch_plot(sprite_get(t.sheet + cell->frame), cell->param != 0, SPRITE_BATCH_NORMAL);
    }
  }
  turtle_restore(before);
}
