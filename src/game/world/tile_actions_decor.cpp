// Tile actions of the room decorations: team banners, chandeliers, spinning
// ornaments, puzzle walls, pictures and tentacles.
#include <algorithm>
#include <cstdint>

#include "game/match/colours.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/world/map.h"
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/calc.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

// Chandelier: a pendulum of 3 s per swing (degrees per tick), its phase
// shifted along the row so neighbouring lamps swing out of step.
constexpr double SWING_RATE = 2.0;
constexpr double SWING_PHASE_PER_COLUMN = 45.0;
constexpr double RAY_TURN = 31.0;            // degrees per framework tick, each way
constexpr double GLOW_HUE_TURNS = 720.0;     // hue degrees over one day
constexpr double GLOW_HUE_START = 0.125;     // day fraction added before the turn
constexpr float GLOW_SATURATION = 0.75f;
constexpr double NOON = 0.5;

// Spinning ornament: four copies 20 degrees apart, 45 degrees per column.
constexpr int SPINNY_LAYERS = 4;
constexpr int64_t SPINNY_TURN = 92;          // degrees per tick, divided by param
constexpr double SPINNY_LAYER_STEP = 20.0;
constexpr double SPINNY_PER_COLUMN = 45.0;
constexpr float SPINNY_ALPHA_FIRST = 0.15f;
constexpr float SPINNY_ALPHA_STEP = 0.425f;

// Puzzle wave: degrees per tick, per column (toward the camera's side) and
// per row.
constexpr double PUZZLE_WAVE_RATE = 2.0;
constexpr double PUZZLE_WAVE_COLUMN = 30.0;
constexpr double PUZZLE_WAVE_ROW = 30.0;

double t_now() { return static_cast<double>(game.game_ticks); }

float wave01(double degrees) { return 0.5f + 0.5f * sine_deg(degrees); }

void multiply_tint(Rgba c) {
  turtle.r *= c.r;
  turtle.g *= c.g;
  turtle.b *= c.b;
}

// An unlit plot (glows: their brightness is the picture).
SpriteQuad* plot(int frame, int flip, int batch) {
  return sprite_batch_plot(sprite_get(tiles_id + frame), flip, batch);
}

}  // namespace

int decal_action(TileCell* cell, int mode, int x, int y, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  multiply_tint(game_player_colour(x >= map_tiles_w() / 2 ? 1 : 0, 0));
  if (cell->param != 0) turtle.scale_x *= static_cast<int8_t>(cell->param);
  tile_plot_lit(cell->frame, 0, y);
  return 1;
}

void chandelier_glow_colour(double day_fraction, float* rgb) {
  angle_colour(rgb, static_cast<float>(GLOW_HUE_TURNS * (day_fraction + GLOW_HUE_START)),
               GLOW_SATURATION, 1.0f);
}

int chandelier_action(TileCell* cell, int mode, int x, int y, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  const Turtle home = turtle_save();
  const double th = tile_h();
  const double swing =
      cell->param * sine_deg(SWING_PHASE_PER_COLUMN * x + SWING_RATE * t_now());
  // The pivot is the top edge of the cell; the chain hangs in the cell and
  // the body one tile lower.
  turtle_trans(0, th * 0.5);
  turtle_turn(swing);
  turtle_trans(0, -th * 0.5);
  tile_plot_lit(cell->frame, 0, y);
  turtle_trans(0, -th);
  tile_plot_lit(cell->frame + 1, 0, y + 1);

  // The glow around the body in the colour of the time of day.
  const double day = time_scale();
  float glow[3];
  chandelier_glow_colour(day, glow);
  const Turtle body = turtle_save();
  turtle_set_angle(home.angle);
  turtle.r = home.r * glow[0];
  turtle.g = home.g * glow[1];
  turtle.b = home.b * glow[2];
  const int flip = day >= NOON ? 1 : 0;
  plot(cell->frame + 8, flip, SPRITE_BATCH_NORMAL);
  plot(cell->frame + 8, flip, SPRITE_BATCH_ADDITIVE);
  plot(cell->frame + 8, flip, SPRITE_BATCH_ADDITIVE);
  // Two sets of rays turning against each other.
  const double turn = RAY_TURN * static_cast<double>(qor_ticks());
  for (double dir : {1.0, -1.0}) {
    turtle_set_angle(home.angle + dir * turn);
    plot(cell->frame + 9, 0, SPRITE_BATCH_ADDITIVE);
  }
  turtle_restore(body);

  // The mount stays on the ceiling.
  turtle_restore(home);
  tile_plot_lit(TILE_SPRITE_MOUNT, 0, y);
  return 1;
}

int spinny_action(TileCell* cell, int mode, int x, int y, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  const int64_t slowness = cell->param != 0 ? cell->param : 1;
  const double spin = static_cast<double>(SPINNY_TURN * static_cast<int64_t>(game.game_ticks) / slowness);
  const Turtle home = turtle_save();
  for (int i = 0; i < SPINNY_LAYERS; i++) {
    turtle_restore(home);
    // param times the drawing scale (the UI scale in a match).
    turtle.scale_x *= static_cast<double>(slowness);
    turtle.scale_y *= static_cast<double>(slowness);
    turtle_set_angle(home.angle + SPINNY_PER_COLUMN * x + spin + SPINNY_LAYER_STEP * i);
    turtle.a = std::min(1.0f, home.a * (SPINNY_ALPHA_FIRST + SPINNY_ALPHA_STEP * i));
    tile_plot_lit(cell->frame, 0, y);
  }
  turtle_restore(home);
  return 1;
}

uint8_t puzzley_random_frame() {
  const int base = tiledef(TILE_PUZZLEY).tmpl.frame;
  return static_cast<uint8_t>(base + rnd(0, rnd(0, 2) + 10));
}

int puzzley_action(TileCell* cell, int mode, int x, int y, int) {
  if (mode == TILE_MODE_PLACED) {
    cell->frame = puzzley_random_frame();
    return 0;
  }
  if (mode != TILE_MODE_DRAW) return 0;
  // The wave rolls across the wall toward the camera's side of the arena.
  const float side = sign(game.camera.x - map_pixels_w() * 0.5f);
  const float w = sine_deg(PUZZLE_WAVE_RATE * t_now() + side * PUZZLE_WAVE_COLUMN * x -
                           PUZZLE_WAVE_ROW * y);
  const float u = 0.75f + 0.25f * w;
  const float u2 = u * u;
  if (game.end_countdown != 0) {
    // The match is won: the wall rolls in gold and blue.
    turtle.r = u2;
    turtle.g = u2;
    turtle.b = 1.0f - u2;
  } else if (game.start_countdown > 1) {
    // Before the start: red and blue.
    turtle.r = u2;
    turtle.g = 0.0f;
    turtle.b = 1.0f - u2;
  } else {
    turtle.r *= u;
    turtle.g *= u;
    turtle.b *= u;
  }
  tile_plot_lit(cell->frame, cell->param != 0, y);
  return 1;
}

int arty_action(TileCell* cell, int mode, int x, int y, int extra) {
  if (mode != TILE_MODE_DRAW) return 0;
  if (cell->param != 0) turtle.scale_x *= static_cast<int8_t>(cell->param);
  return colouring_action(cell, mode, x, y, extra);
}

int tentacle_action(TileCell* cell, int mode, int x, int, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  const double t = t_now();
  const float m = wave01(123.0 * x + 3.0 * t);
  const float r = wave01(t + 123.0 * x);
  const float s = sine_deg(90.0 * x + 30.0 * t);
  turtle_trans(r * r * r * s, 8.0f - 32.0f * m + 32.0f * wave01(t));
  if (wave01(45.0 * x + 5.0 * t + 360.0 * m) < 0.5f) turtle.scale_x = -turtle.scale_x;
  sprite_batch_plot(sprite_get(tiles_id + cell->frame), cell->param != 0, SPRITE_BATCH_NORMAL);
  return 1;
}
