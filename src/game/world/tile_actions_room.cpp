// Tile actions of the cells that act on the match: mines, spawners, the sky
// glow, the crowd in the stands and the score lamps.
#include "game/fighters/mines.h"
#include "game/fighters/movement.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/crowd.h"
#include "game/match/game_state.h"
#include "game/render/ambience.h"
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

namespace {

constexpr unsigned MINE_BLINK_BIT = 0x4;      // framework tick bit that lights an armed mine
constexpr unsigned LAMP_FLASH_BIT = 0x4;      // framework tick bit that lights a score lamp
constexpr double SPAWN_DROP = 0.75;           // tiles below the cell's centre a spawn appears
constexpr uint8_t SPAWN_SWORD = 2;            // spawner params
constexpr uint8_t SPAWN_HAZARD = 3;

// The stands: a quarter of the camera's motion, 16 px lower than their cells.
constexpr float STANDS_PARALLAX = 0.25f;
constexpr float STANDS_DROP = 16.0f;
constexpr float STANDS_BRIGHTNESS = 0.5f;
constexpr float SPECTATOR_SPACING = 8.0f;     // pixels between a cell's two spectators
constexpr double SPECTATOR_HUE_STEP = 123.0;  // hue degrees per param step
constexpr uint32_t CALM_PERIOD = 8;           // ticks a calm spectator holds a pose
constexpr uint32_t EXCITED_PERIOD = 4;        // ticks an excited one holds a pose
constexpr float PAPER_CHANCE_BASE = 0.01f;    // per cell and tick: (crowd + base) / 20
constexpr float PAPER_CHANCE_DIVISOR = 20.0f;

// A seed from several numbers (the spectators' own sequences).
uint32_t mix(uint32_t h, uint32_t v) {
  h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
  h *= 2654435761u;
  return h ^ (h >> 15);
}

uint32_t spectator_seed(int seed, int x, int y, int who, uint32_t salt) {
  uint32_t h = mix(static_cast<uint32_t>(seed) + 1u, static_cast<uint32_t>(x));
  h = mix(h, static_cast<uint32_t>(y));
  h = mix(h, static_cast<uint32_t>(who));
  return mix(h, salt);
}

float stands_shift() { return STANDS_PARALLAX * (game.camera.x - match_view_w()); }

void set_rgb(Rgba c) {
  turtle.r = c.r;
  turtle.g = c.g;
  turtle.b = c.b;
}

void draw_spectator(const Spectator& s, Rgba colour, int row) {
  const Turtle saved = turtle_save();
  turtle_trans(0, s.hop);
  turtle.r = saved.r * colour.r;
  turtle.g = saved.g * colour.g;
  turtle.b = saved.b * colour.b;
  for (int glyph : {s.figure, s.head}) {
    SpriteQuad* q = sprite_batch_plot(sprite_get(glyphs_id + TILE_GLYPH_SPECTATOR + glyph), s.flip,
                                      SPRITE_BATCH_NORMAL);
    tile_lighting(row, q);
  }
  turtle_restore(saved);
}

Vec2 spawn_point(int x, int y) {
  const Vec2 centre = tile_to_pos(x, y);
  return Vec2{centre.x, centre.y + static_cast<float>(SPAWN_DROP * tile_h())};
}

}  // namespace

int mine_action(TileCell* cell, int mode, int x, int y, int) {
  if (mode == TILE_MODE_MINE) {
    if (cell->param != 0) return 0;
    Thing* mine = thing_new(ThingKind::mine);
    if (!mine) return 0;  // no slot: the tile stays unarmed and can be set off again
    const Vec2 p = tile_to_pos(x, y);
    mine->x = mine->old_x = p.x;
    mine->y = mine->old_y = p.y;
    mine->state_fn = mine_anim;
    mine->cooldown = MINE_FUSE_TICKS;
    mine->count = game.game_ticks;  // the tick it was set off in
    cell->param = 1;
    return 1;
  }
  if (mode != TILE_MODE_DRAW) return 0;
  // A floor in the floor's colours, with the mine on it.
  const Turtle home = turtle_save();
  const float* floor_tint = tiledef(TILE_FLOOR).colour;
  turtle.r *= floor_tint[0];
  turtle.g *= floor_tint[1];
  turtle.b *= floor_tint[2];
  floor_action(cell, mode, x, y, 0);
  turtle_restore(home);
  sprite_batch_plot(sprite_get(tiles_id + TILE_SPRITE_MINE), 0, SPRITE_BATCH_NORMAL);
  if (cell->param != 0 && (qor_ticks() & MINE_BLINK_BIT)) {
    set_rgb(game_player_colour(x > map_tiles_w() / 2 ? 1 : 0, 0));
    sprite_batch_plot(sprite_get(tiles_id + TILE_SPRITE_MINE_LIGHT), 0, SPRITE_BATCH_NORMAL);
  }
  return 1;
}

int spawn_thing_action(TileCell* cell, int mode, int x, int y, int) {
  if (mode != TILE_MODE_ROOM_RESET) return 0;
  Thing* t = nullptr;
  if (cell->param == SPAWN_SWORD) {
    t = sword_new();
  } else if (cell->param == SPAWN_HAZARD) {
    t = thing_new(ThingKind::hazard);
    if (t) {
      t->state_fn = hazard_anim;
      t->frame = static_cast<uint32_t>(tiles_id + HAZARD_TILE_SPRITE);
    }
  }
  if (!t) return 0;
  const Vec2 p = spawn_point(x, y);
  t->x = t->old_x = p.x;
  t->y = t->old_y = p.y;
  // A spawned sword starts still, like a dropped one: not spinning (stage
  // 0), so it splashes into a liquid and scores in a fountain like any
  // loose sword. A hazard keeps its mark 1 (nothing reads it).
  if (t->kind == ThingKind::hazard) t->stage = 1;
  return 1;
}

int sky_glow_action(TileCell*, int mode, int, int, int) {
  if (mode == TILE_MODE_ROOM_TICK) sky_glow_particles(game.game_ticks, game_special_colour2());
  return mode == TILE_MODE_DRAW ? 1 : 0;
}

Spectator crowd_spectator(int seed, int x, int y, int who, uint32_t t, float crowd) {
  Spectator s{};
  // Each keeps its shirt; who is cheering is drawn anew every 8 ticks, and
  // the poses every 4 ticks while cheering, every 8 while calm.
  uint32_t look = spectator_seed(seed, x, y, who, 0xC0105u);
  s.saturation = frnd_ex(&look, 0.2f, 1.0f);
  uint32_t mood = spectator_seed(seed, x, y, who, t / CALM_PERIOD);
  s.excited = frnd_ex(&mood, 0.0f, 1.0f) < crowd ? 1 : 0;
  const uint32_t period = s.excited ? EXCITED_PERIOD : CALM_PERIOD;
  uint32_t pose = spectator_seed(seed, x, y, who + 2, t / period);
  if (s.excited) {
    s.figure = rnd_ex(&pose, 2, 7);
    s.head = rnd_ex(&pose, 0, 4);
    s.hop = rnd_ex(&pose, -1, 1);
  } else {
    s.figure = rnd_ex(&pose, 0, 4);
    s.head = rnd_ex(&pose, 0, 2);
  }
  s.flip = rnd5050_ex(&pose);
  return s;
}

int crowd_action(TileCell* cell, int mode, int x, int y, int) {
  const float c = game_crowd_state();
  if (mode == TILE_MODE_ROOM_TICK) {
    if (frnd(0.0f, 1.0f) < (c + PAPER_CHANCE_BASE) / PAPER_CHANCE_DIVISOR) {
      const Vec2 p = tile_to_pos(x, y);
      crowd_paper(p.x + stands_shift(), p.y + STANDS_DROP);
    }
    return 0;
  }
  if (mode != TILE_MODE_DRAW) return 0;
  turtle_trans(stands_shift(), -STANDS_DROP);
  const Turtle home = turtle_save();
  turtle.r *= STANDS_BRIGHTNESS;
  turtle.g *= STANDS_BRIGHTNESS;
  turtle.b *= STANDS_BRIGHTNESS;
  tile_plot_lit(cell->frame, 0, y);
  turtle_restore(home);
  for (int who = 0; who < 2; who++) {
    const Spectator s = crowd_spectator(cell->param, x, y, who, game.game_ticks, c);
    float rgb[3];
    angle_colour(rgb, static_cast<float>(SPECTATOR_HUE_STEP * cell->param), s.saturation, 1.0f);
    const Rgba colour{rgb[0], rgb[1], rgb[2], 1.0f};
    const Turtle at = turtle_save();
    turtle_trans(SPECTATOR_SPACING * (who - 0.5f), 0);
    draw_spectator(s, colour, y);
    turtle_restore(at);
  }
  return 1;
}

int score_light_action(TileCell*, int mode, int, int y, int) {
  if (mode != TILE_MODE_DRAW) return 0;
  tile_plot_lit(TILE_SPRITE_LAMP_DARK, 0, y);
  // The lamp lights for the fighter whose point is newest.
  int who = -1;
  for (int i = 0; i < 2; i++) {
    if (game.score_shudder[i] > 0 && (who < 0 || game.score_shudder[i] > game.score_shudder[who])) who = i;
  }
  if (who < 0 || !(qor_ticks() & LAMP_FLASH_BIT)) return 1;
  set_rgb(game_player_colour(who, 0));
  const float k = score_shudder_scale(who);
  turtle.scale_x *= k;
  turtle.scale_y *= k;
  sprite_batch_plot(sprite_get(tiles_id + TILE_SPRITE_LAMP_LIT), 0, SPRITE_BATCH_NORMAL);
  return 1;
}
