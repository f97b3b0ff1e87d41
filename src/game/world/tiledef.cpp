/*
 * Keeps the live tile kind table, the one `tiledef` and the action dispatch read. `tiledef_init`
 * copies a compile-time base table into it, and `tiledef_update` then rewrites the
 * palette-dependent tints and animates sprite texture windows. The animation works by overwriting
 * sprite atlas rectangles. The base rectangles are kept in one file-level record, saved on first
 * use and cleared by `tiledef_forget_animation`. The solidity queries look up a map cell and
 * return its kind's `solid` byte as it is.
 */
#include "game/world/tiledef.h"

#include <cmath>

#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/world/map.h"
#include "game/world/tile_actions.h"
#include "qor/gfx/sprite.h"
#include "qor/util/sine.h"

// Zeroed until `tiledef_init` runs, so every kind has a null action then and `tile_action_ex`
// returns 0 for every cell.
std::array<TileDef, TILE_KIND_COUNT> tile_info_ = {};

namespace {

// Stored as the `solid` byte; `is_pos_solid` and `is_tile_solid` return it unchanged, so a solid
// answer is 15, not 1.
constexpr int8_t SOLID = 15;
// `tile_scroll_ex` clamps any slot into 0..7.
constexpr int SCROLL_SLOTS = 8;
constexpr int WOBBLE_SPRITE = 46;       // the `f` texture
constexpr int WATERFALL_SPRITE_A = 96;  // scrolling waterfall textures
constexpr int WATERFALL_SPRITE_B = 97;
constexpr double WOBBLE_REACH = 64.0;   // pixels the wobble slides sideways at most
constexpr double WOBBLE_CREEP = 0.1;    // pixels per tick the wobble moves down

struct Tint {
  float r, g, b;
};
constexpr Tint WHITE = {1, 1, 1};
constexpr Tint BLACK = {0, 0, 0};

// Every template leaves param and state at zero; the two tints are copied component by component.
constexpr TileDef kind_row(int kind, int frame, int8_t solid, uint8_t liquid, int8_t layer,
                           Tint colour, Tint colour2, tile_action_fn action) {
  TileDef d = {};
  d.tmpl = TileCell{static_cast<uint8_t>(kind), static_cast<uint8_t>(frame), 0, 0};
  d.solid = solid;
  d.liquid = liquid;
  d.layer = layer;
  d.colour[0] = colour.r;
  d.colour[1] = colour.g;
  d.colour[2] = colour.b;
  d.colour2[0] = colour2.r;
  d.colour2[1] = colour2.g;
  d.colour2[2] = colour2.b;
  d.action = action;
  return d;
}

// The table as every match starts it. Tints that follow the palette or the
// fighters start white and are rewritten by every tiledef_update. Only the
// unused kinds have no action.
constexpr std::array<TileDef, TILE_KIND_COUNT> BASE_TABLE = {
    TileDef{},                                                                     // 0 nothing
    kind_row(1, 2, SOLID, 0, 0, WHITE, WHITE, wall_action),                        // 1 wall
    kind_row(2, 1, SOLID, 0, 0, WHITE, WHITE, floor_action),                       // 2 floor
    kind_row(3, 1, SOLID, 0, 0, WHITE, WHITE, floor_action),                       // 3 plain floor
    kind_row(4, 2, SOLID, 0, 0, WHITE, WHITE, ceiling_action),                     // 4 ceiling
    kind_row(5, 1, SOLID, 0, 0, WHITE, WHITE, spikes_action),                      // 5 spikes
    kind_row(6, 1, SOLID, 0, 0, WHITE, WHITE, mine_action),                        // 6 mine
    kind_row(7, 32, 0, 0, 0, WHITE, WHITE, decal_action),                          // 7 decal
    kind_row(8, 24, 0, 0, -1, WHITE, WHITE, chandelier_action),                    // 8 chandelier
    kind_row(9, 101, 0, 0, 0, WHITE, WHITE, vintrel_action),                       // 9 pool surface
    kind_row(10, 101, 0, 0, 0, WHITE, WHITE, tile_action_default),                 // 10 pool body
    kind_row(11, 22, 0, 0, 0, WHITE, WHITE, spinny_action),                        // 11 spinny
    kind_row(12, 8, 0, 0, 0, WHITE, WHITE, puzzley_action),                       // 12 puzzle
    kind_row(13, 8, 0, 0, 0, WHITE, WHITE, arty_action),                           // 13 art
    kind_row(14, 23, 0, 1, -1, BLACK, WHITE, high_water_action),                   // 14 high water
    kind_row(15, 23, 0, 1, 0, WHITE, WHITE, water_action),                         // 15 water
    kind_row(16, 23, 0, 0, 0, WHITE, WHITE, waterfall_action),                     // 16 waterfall
    TileDef{},                                                                     // 17 unused
    TileDef{},                                                                     // 18 unused
    kind_row(19, 43, 0, 0, -1, WHITE, WHITE, tentacle_action),                     // 19 tentacle
    kind_row(20, 0, 0, 0, 0, WHITE, WHITE, colouring_action),                      // 20 empty
    kind_row(21, 0, 0, 0, 0, WHITE, WHITE, colouring_action),                      // 21 background
    kind_row(22, 0, 0, 0, 0, WHITE, WHITE, colouring_action),                      // 22 background 2
    kind_row(23, 0, 0, 0, 0, WHITE, WHITE, colouring_action),                      // 23 special
    kind_row(24, 0, 0, 0, 0, WHITE, WHITE, scroll_action),                         // 24 scrolling
    kind_row(25, 0, 0, 0, 0, WHITE, WHITE, colouring_action),                      // 25 pillar
    kind_row(26, 0, 0, 0, 0, WHITE, WHITE, colouring_action),                      // 26 not-vintrel
    kind_row(27, 0, 0, 0, 0, WHITE, WHITE, sky_glow_action),                       // 27 sky glow
    kind_row(28, 0, 0, 0, 0, WHITE, WHITE, spawn_thing_action),                    // 28 spawner
    kind_row(29, 62, 0, 0, 1, WHITE, WHITE, crowd_action),                         // 29 crowd
    kind_row(30, 0, 0, 1, -1, Tint{0, 0.75f, 1}, WHITE, teamzusk_action),          // 30 fountain
    kind_row(31, 2, 0, 0, 0, WHITE, WHITE, score_light_action),                    // 31 score light
    kind_row(32, 5, 0, 0, 1, WHITE, WHITE, colouring_action),                      // 32 back plain
};

// Row k must hold kind k, or 0 for the blank rows, so a cell's stored kind indexes back into its
// own row.
constexpr bool kinds_in_place() {
  for (int k = 0; k < TILE_KIND_COUNT; k++) {
    const uint8_t stored = BASE_TABLE[k].tmpl.kind;
    if (stored != k && stored != 0) return false;
  }
  return true;
}
static_assert(kinds_in_place(), "every template names its own kind");

// Atlas rectangle of a sprite, pixels.
struct SpriteRect {
  int16_t x, y, w, h;
};

// Each animation step overwrites the sprite's rectangle, so the first-seen rectangle is kept here;
// without it the halving would compound on every call.
struct TileAnimation {
  SpriteRect scroll_orig[SCROLL_SLOTS] = {};  // base rectangle per scroll slot
  bool scroll_init[SCROLL_SLOTS] = {};        // that slot's rectangle was saved
  SpriteRect wobble_orig = {};                // base rectangle of the wobbling sprite
  bool wobble_init = false;
};
TileAnimation anim;

SpriteRect rect_of(const Sprite* s) { return SpriteRect{s->x, s->y, s->w, s->h}; }

// Writes the live table only, so the next `tiledef_init` brings back the base tints.
void set_colour(int kind, Rgb c) {
  float* d = tile_info_[kind].colour;
  d[0] = c.r;
  d[1] = c.g;
  d[2] = c.b;
}

void set_colour2(int kind, Rgb c) {
  float* d = tile_info_[kind].colour2;
  d[0] = c.r;
  d[1] = c.g;
  d[2] = c.b;
}

// Fractional part of q as a whole-pixel offset into a window of n pixels.
int16_t wrap_offset(double q, int n) {
  return static_cast<int16_t>(static_cast<int>((q - std::floor(q)) * n));
}

// Slides the `f` texture sideways on a sine and creeps it slowly down.
void wobble_sprite(Sprite* s) {
  // The first call saves whatever rectangle the sprite has then as its base.
  if (!anim.wobble_init) {
    anim.wobble_orig = rect_of(s);
    anim.wobble_init = true;
  }
  const SpriteRect base = anim.wobble_orig;
  // The window shows a quarter of the base: half its width and half its height, moved about inside
  // the base. A 32×32 base gives a 16×16 window.
  const int w = base.w >> 1, h = base.h >> 1;
  // A base under 2 pixels on either side leaves the sprite untouched, although the base was
  // already saved.
  if (w < 1 || h < 1) return;
  const double t = game.game_ticks;
  // Sine at a quarter degree per tick repeats every 1440 ticks. Dividing by w makes wrap_offset
  // turn the up-to-64-pixel slide into an offset that wraps every w pixels; with w = 16 a full
  // swing passes four windows.
  const double u = sine_deg(t * 0.25) * WOBBLE_REACH / w;
  // 0.1 pixel per tick, so with h = 16 the window wraps once every 160 ticks.
  const double v = t * WOBBLE_CREEP / h;
  s->x = static_cast<int16_t>(base.x + wrap_offset(u, w));
  s->y = static_cast<int16_t>(base.y + wrap_offset(v, h));
  s->w = static_cast<int16_t>(w);
  s->h = static_cast<int16_t>(h);
}

// Only the kinds listed here follow the palette; the rest keep their base tints, such as black
// high water and the fountain's fixed blue.
void recolour() {
  const Rgb vintrel = game_vintrel_colour();
  const Rgb c1 = game_fg_colour1();
  const Rgb c2 = game_fg_colour2();
  const Rgb bg = game_bg_colour();
  const Rgb bg2 = game_bg_colour2();
  const Rgb not_vintrel = game_not_vintrel_colour();

  set_colour(TILE_VINTREL_BODY, vintrel);
  set_colour(TILE_VINTREL, vintrel);
  set_colour(TILE_SPIKES, c1);
  set_colour2(TILE_SPIKES, c2);
  set_colour(TILE_CEILING, c1);
  set_colour2(TILE_CEILING, c2);
  set_colour(TILE_FLOOR, c1);
  set_colour2(TILE_FLOOR, c2);
  set_colour(TILE_WALL, c1);
  set_colour(TILE_EMPTY, c1);
  set_colour(TILE_BG, bg);
  set_colour(TILE_BG2, bg2);
  set_colour(TILE_SPECIAL, game_special_colour());
  set_colour(TILE_SKY_GLOW, game_special_colour());
  // Halfway from the background colour to white: a channel of 0.2 becomes 0.6.
  set_colour(TILE_PILLAR, Rgb{(bg.r + 1) * 0.5f, (bg.g + 1) * 0.5f, (bg.b + 1) * 0.5f});
  set_colour(TILE_NOT_VINTREL,
             Rgb{not_vintrel.r * 0.65f, not_vintrel.g * 0.65f, not_vintrel.b * 0.65f});
  set_colour(TILE_SPINNY, bg);
  set_colour(TILE_PUZZLEY, bg);
  set_colour(TILE_CHANDELIER, c2);
  set_colour(TILE_TENTACLE, vintrel);
  set_colour(TILE_WATER, game_water_colour());
  set_colour(TILE_SCROLL, game_special_colour());
}

}  // namespace

// Replaces every row, actions included, and discards the tints from earlier updates until the next
// `tiledef_update`.
void tiledef_init() { tile_info_ = BASE_TABLE; }

void tiledef_update() {
  recolour();
  wobble_sprite(sprite_get(tiles_id + WOBBLE_SPRITE));
  // With offset = -ticks, the window's y drops one pixel per tick and wraps from the base's top
  // back to h - 1. With h = 16, tick 1 gives 15 and tick 2 gives 14.
  const double offset = -static_cast<double>(game.game_ticks);
  // Separate slots keep separate base rectangles for the two textures.
  tile_scroll_ex(tiles_id + WATERFALL_SPRITE_A, 0, offset);
  tile_scroll_ex(tiles_id + WATERFALL_SPRITE_B, 1, offset);
}

void tile_scroll_ex(int sprite_id, int slot, double offset) {
  if (slot < 0) slot = 0;
  if (slot >= SCROLL_SLOTS) slot = SCROLL_SLOTS - 1;
  Sprite* s = sprite_get(sprite_id);
  if (!anim.scroll_init[slot]) {
    anim.scroll_orig[slot] = rect_of(s);
    anim.scroll_init[slot] = true;
  }
  const SpriteRect base = anim.scroll_orig[slot];
  const int w = base.w >> 1, h = base.h >> 1;
  // A non-finite offset leaves the sprite as it is, but the base is saved by then.
  if (w < 1 || h < 1 || !std::isfinite(offset)) return;
  // x goes back to the base on every call; this scroll is vertical only.
  s->x = base.x;
  // Dividing by h and multiplying back inside wrap_offset leaves offset modulo h in pixels. For
  // offset -17 and h = 16: -1.0625, floor -2, fraction 0.9375, offset 15.
  s->y = static_cast<int16_t>(base.y + wrap_offset(offset / h, h));
  s->w = static_cast<int16_t>(w);
  s->h = static_cast<int16_t>(h);
}

// After this the next wobble or scroll call saves the sprite's current rectangle as its new base.
void tiledef_forget_animation() { anim = TileAnimation{}; }

// The row for out-of-range numbers is the all-zero kind 0: not solid, not liquid, no action.
const TileDef& tiledef(int kind) {
  if (kind < 0 || kind >= TILE_KIND_COUNT) return tile_info_[TILE_NOTHING];
  return tile_info_[kind];
}

// The action sees position (0, 0), so it has no way to read neighbours or place things at the
// cell.
int tile_action(TileCell* cell, int mode) { return tile_action_ex(cell, mode, 0, 0, 0); }

int tile_action_ex(TileCell* cell, int mode, int x, int y, int extra) {
  // A null cell or an actionless kind yields 0, which a draw caller reads as "not drawn".
  if (!cell) return 0;
  const tile_action_fn action = tiledef(cell->kind).action;
  return action ? action(cell, mode, x, y, extra) : 0;
}

int tile_action_default(TileCell*, int, int, int, int) { return 0; }

// No cell gives 0; otherwise the kind's raw `solid` byte comes back.
int is_pos_solid(float x, float y) {
  const TileCell* cell = map_coord_tile(x, y);
  return cell ? tiledef(cell->kind).solid : 0;
}

int is_tile_solid(float tx, float ty, int outside) {
  // Beyond the int range (or NaN) there is no cell; truncation is towards zero.
  constexpr float LIMIT = 2147483520.0f;
  // Casting a float outside the int range is undefined, and this is the largest float below 2^31.
  // NaN fails every comparison here, so it also returns `outside`.
  if (!(tx > -LIMIT && tx < LIMIT && ty > -LIMIT && ty < LIMIT)) return outside;
  // Truncation puts tx = -0.5 in column 0, not column -1.
  const TileCell* cell = map_tile(static_cast<int>(tx), static_cast<int>(ty));
  return cell ? tiledef(cell->kind).solid : outside;
}
