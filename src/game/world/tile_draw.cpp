// The drawing routines of the plain and solid tile kinds and the vertical
// lighting every tile drawing shares.
#include <cstdint>

#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/world/map.h"
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"

namespace {

constexpr float LIGHT_FALLOFF = 10000.0f;  // squared pixels at which the light is halved
constexpr int FLOOR_EDGE_SPRITE = 3;       // the floor's top edge
constexpr int CEILING_EDGE_SPRITE = 34;    // the ceiling's lower edge
constexpr int HANGING_SPIKES_FRAME = 2;    // a spikes cell with this frame hangs under a ceiling
constexpr double SPIKES_RAISE = 3.0;       // standing spikes sit this far above the floor block
constexpr float WATER_OWN_LIGHT = 0.5f;    // share of falling water's light that is its own

uint8_t lit_byte(float colour, float light) {
  const float v = colour * light * 255.0f;
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

void light_vertex(BatchVertex& v, float light) {
  v.r = lit_byte(turtle.r, light);
  v.g = lit_byte(turtle.g, light);
  v.b = lit_byte(turtle.b, light);
}

void set_tint(const float* c) {
  turtle.r = c[0];
  turtle.g = c[1];
  turtle.b = c[2];
}

// The block sprite of a solid tile followed by its edge sprite in a second
// tint; `raise` lifts the block (pixels, up the screen).
void draw_block_with_edge(const TileCell* cell, int row, double raise, int edge_sprite,
                          const float* edge_tint) {
  const Turtle saved = turtle_save();
  turtle_trans(0, raise);
  // Only the edge is mirrored by the pattern byte; the block keeps its
  // orientation so floors and ceilings read the same on every cell.
  tile_plot_lit(cell->frame, 0, row);
  turtle_restore(saved);
  set_tint(edge_tint);
  tile_plot_lit(edge_sprite, !(cell->param & 1), row);
  turtle_restore(saved);
}

// Spikes drawn in their own colours over a floor or under a ceiling.
void plot_white(int sprite, int flip) {
  const Turtle saved = turtle_save();
  turtle.r = turtle.g = turtle.b = 1.0f;
  sprite_batch_plot(sprite_get(tiles_id + sprite), flip, SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
}

}  // namespace

float tile_vert_lighting(int row, float offset) {
  const float th = static_cast<float>(tile_h());
  const float e = th * (static_cast<float>(row) + offset) + th * 0.5f - game.camera.y;
  const float e2 = e * e;
  const float light = 1.0f - e2 / (e2 + LIGHT_FALLOFF);
  return light * light * light;
}

void tile_lighting(int row, SpriteQuad* quad) {
  if (!quad) return;
  const float top = tile_vert_lighting(row, -0.5f);
  const float bottom = tile_vert_lighting(row, 0.5f);
  // Corner order: top-left, bottom-left, top-right, bottom-right.
  light_vertex(quad->v[0], top);
  light_vertex(quad->v[1], bottom);
  light_vertex(quad->v[2], top);
  light_vertex(quad->v[3], bottom);
}

float tile_vert_edge_lighting(int row, float offset) {
  return WATER_OWN_LIGHT + (1.0f - WATER_OWN_LIGHT) * tile_vert_lighting(row, offset);
}

void tile_lighting_slope(int row, SpriteQuad* quad, float left, float right) {
  if (!quad) return;
  const float top = tile_vert_edge_lighting(row, -0.5f);
  const float bottom = tile_vert_edge_lighting(row, 0.5f);
  light_vertex(quad->v[0], top * left);
  light_vertex(quad->v[1], bottom * left);
  light_vertex(quad->v[2], top * right);
  light_vertex(quad->v[3], bottom * right);
}

SpriteQuad* tile_plot_lit(int frame, int flip, int row) {
  SpriteQuad* quad = sprite_batch_plot(sprite_get(tiles_id + frame), flip, SPRITE_BATCH_NORMAL);
  tile_lighting(row, quad);
  return quad;
}

int colouring_action(TileCell* cell, int mode, int, int y, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  tile_plot_lit(cell->frame, cell->param & 1, y);
  return 1;
}

int wall_action(TileCell* cell, int mode, int x, int y, int extra) {
  if (mode == TILE_MODE_ROOM_FINISHED) {
    // Open space below turns the wall into a ceiling; below the map's bottom
    // row counts as solid.
    const TileCell* below = map_tile(x, y + 1);
    if (below && !tiledef(below->kind).solid) {
      const uint8_t param = cell->param;
      *cell = tiledef(TILE_CEILING).tmpl;
      cell->param = param;
    }
    return 0;
  }
  if (mode != TILE_MODE_DRAW) return 0;
  if (cell->param != 0) turtle.scale_x *= static_cast<int8_t>(cell->param);
  return colouring_action(cell, mode, x, y, extra);
}

int floor_action(TileCell* cell, int mode, int, int y, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  draw_block_with_edge(cell, y, 1.0, FLOOR_EDGE_SPRITE, tiledef(TILE_FLOOR).colour2);
  return 1;
}

int ceiling_action(TileCell* cell, int mode, int, int y, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  draw_block_with_edge(cell, y, 0.0, CEILING_EDGE_SPRITE, tiledef(TILE_CEILING).colour2);
  return 1;
}

int scroll_action(TileCell* cell, int mode, int x, int y, int extra) {
  if (mode != TILE_MODE_DRAW) return 0;
  turtle.scale_x *= 2;
  turtle.scale_y *= 2;
  return colouring_action(cell, mode, x, y, extra);
}

int spikes_action(TileCell* cell, int mode, int x, int y, int extra) {
  if (mode != TILE_MODE_DRAW) return 0;
  if (cell->frame == HANGING_SPIKES_FRAME) {
    ceiling_action(cell, mode, x, y, extra);
    const Turtle saved = turtle_save();
    turtle_trans(0, -tile_h());
    plot_white(TILE_SPRITE_HANGING_SPIKES, 0);
    turtle_restore(saved);
    return 1;
  }
  // A floor (the spikes' tint is the floor's palette colour).
  floor_action(cell, mode, x, y, extra);
  turtle_trans(0, SPIKES_RAISE);
  plot_white(TILE_SPRITE_FLOOR_SPIKES, 0);
  return 1;
}
