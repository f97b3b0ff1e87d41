// Tile actions of the liquids: the goal pool's surface, the black deep
// water, water, waterfalls and the fighters' fountains.
#include "game/match/colours.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/render/ambience.h"
#include "game/render/gfx.h"
#include "game/world/map.h"
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"

namespace {

// Waves: degrees per column and per tick.
constexpr double WAVE_PER_COLUMN = 30.0;
constexpr double WAVE_RATE = 6.0;
constexpr double POOL_BOB_PER_COLUMN = 15.0;
constexpr double POOL_BOB_RATE = 3.0;
constexpr float POOL_BOB_DROP = 4.0f;     // pixels the pool surface sits below its cell ...
constexpr float POOL_BOB_RANGE = 8.0f;    // ... plus up to this much more
constexpr float WATER_WAVE_HEIGHT = 8.0f; // pixels
constexpr float FOUNTAIN_WAVE_HEIGHT = 4.0f;
constexpr float FOUNTAIN_SWELL = 0.5f;    // extra height share at the wave's top
constexpr float DEEP_SWELL_BASE = 3.0f;   // the deep water's height factor: 3 ...
constexpr float DEEP_SWELL_SLOW = 4.0f;   // ... plus up to 4 on a slow swell ...
                                          // ... plus up to 1 on the column's wave
// Falling water: light falls off toward its left edge; the second texture
// runs over the first at half strength, mirrored on alternate rows.
constexpr float FALL_LEFT_LIGHT = 0.8f;
constexpr float FALL_SECOND_ALPHA = 0.5f;

double t_now() { return static_cast<double>(game.game_ticks); }

float wave01(double degrees) { return 0.5f + 0.5f * sine_deg(degrees); }

// The column's water wave 0..1 at this tick.
float column_wave(int x) { return wave01(WAVE_PER_COLUMN * x + WAVE_RATE * t_now()); }

void plot_liquid(int flip) {
  sprite_batch_plot(sprite_get(tiles_id + TILE_SPRITE_LIQUID), flip, SPRITE_BATCH_NORMAL);
}

}  // namespace

int vintrel_action(TileCell*, int mode, int x, int, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  const float bob = wave01(POOL_BOB_PER_COLUMN * x + POOL_BOB_RATE * t_now());
  turtle_trans(0, -(POOL_BOB_DROP + POOL_BOB_RANGE * bob));
  return 0;
}

int high_water_action(TileCell*, int mode, int x, int, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  turtle.scale_y *= column_wave(x) + DEEP_SWELL_BASE + DEEP_SWELL_SLOW * wave01(t_now());
  return 0;
}

int water_action(TileCell* cell, int mode, int x, int, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  turtle_trans(0, WATER_WAVE_HEIGHT * column_wave(x) - tile_h() * 0.5);
  turtle.scale_y *= 2;
  const Rgb c = game_water_colour();
  turtle.r = c.r;
  turtle.g = c.g;
  turtle.b = c.b;
  plot_liquid(cell->param != 0);
  return 1;
}

int waterfall_action(TileCell* cell, int mode, int x, int y, int) {
  if (mode == TILE_MODE_ROOM_TICK) {
    game_inc_waterfall();
    const float cx = static_cast<float>(x * tile_w()) + tile_w() * 0.5f;
    const TileCell* above = map_tile(x, y - 1);
    if (above && above->kind != TILE_WATERFALL && !tiledef(above->kind).solid) {
      waterfall_spray(cx, static_cast<float>(y * tile_h()));
    }
    const TileCell* below = map_tile(x, y + 1);
    if (below && below->kind != TILE_WATERFALL) {
      waterfall_splash(cx, static_cast<float>((y + 1) * tile_h()));
    }
    return 0;
  }
  if (mode != TILE_MODE_DRAW) return 0;
  // The textures' windows are half their cells (they scroll inside them),
  // so they are drawn at twice the size.
  turtle.scale_x *= 2;
  turtle.scale_y *= 2;
  SpriteQuad* body = sprite_batch_plot(sprite_get(tiles_id + cell->frame), 0, SPRITE_BATCH_NORMAL);
  tile_lighting_slope(y, body, FALL_LEFT_LIGHT, 1.0f);
  turtle.a *= FALL_SECOND_ALPHA;
  SpriteQuad* over = sprite_batch_plot(sprite_get(tiles_id + TILE_SPRITE_WATERFALL_B),
                                       cell->param != 0, SPRITE_BATCH_NORMAL);
  tile_lighting_slope(y, over, 1.0f, FALL_LEFT_LIGHT);
  return 1;
}

int teamzusk_action(TileCell* cell, int mode, int x, int, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  const Rgba c = game_player_colour(cell->param, 0);
  turtle.r = c.r;
  turtle.g = c.g;
  turtle.b = c.b;
  const float w = column_wave(x);
  turtle_trans(0, FOUNTAIN_WAVE_HEIGHT * w - tile_h() * 0.25);
  turtle.scale_y *= 1.0f + FOUNTAIN_SWELL * w;
  plot_liquid(cell->param != 0);
  return 1;
}
