#include "game/world/mapgen.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/match/game_state.h"
#include "game/render/gfx.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/core/check.h"
#include "qor/util/rnd.h"

MapgenState mapgen;

const Palette ROOM_DEFAULT_PALETTE = {{
    {0.5f, 0.5f, 0.5f},    // colour1
    {0.5f, 0.5f, 0.5f},    // colour2
    {0.5f, 0.5f, 0.5f},    // colourbg
    {0.5f, 0.5f, 0.5f},    // colourbg2
    {0.0f, 0.5f, 0.75f},   // colourwater
    {0.9f, 0.9f, 0.9f},    // colourwaterh
    {0.0f, 0.5f, 0.75f},   // colourspecial
    {0.9f, 0.9f, 0.9f},    // colourspecial2
}};

static_assert(2 * MAPGEN_MAX_ROOMS - 1 == MAX_ROOM_SLOTS, "the match keeps a record per room slot");

namespace {

// How a room character is laid.
enum class Place : uint8_t {
  tile,       // the kind's template, its placed action, then frame and param
  keep,       // the cell is left as it is
  wall,       // '@': a wall under solid ground, else a floor
  waterfall,  // as tile, and an empty cell above grows a cap
  decal,      // a 3 x 3 decal block above the cell
  lee,        // a 2 x 3 picture above the cell (frame = base frame)
  tentacle,   // a tentacle ending at the cell (value = height)
};

// Where the frame comes from (after the placed action has run).
enum class Frame : uint8_t {
  none,         // the template's or the placed action's frame stays
  fixed,        // frame
  spread3,      // frame + rnd(0..2)
  pattern_bit,  // frame + bit 2 of the pattern byte
};

// Where the param comes from.
enum class Param : uint8_t {
  value,         // value
  pattern,       // the cell's pattern byte
  west_half,     // 1 when the column lies in the left half of the map
  past_middle,   // 1 when the column lies more than a room right of the middle
  row_parity,    // row mod 2
};

struct CharRule {
  char ch;
  Place place;
  uint8_t kind;
  Frame frame_rule;
  uint8_t frame;
  Param param_rule;
  uint8_t value;
};

constexpr CharRule BLANK_RULE = {' ', Place::tile, TILE_EMPTY, Frame::none, 0, Param::value, 0};

constexpr CharRule CHAR_RULES[] = {
    BLANK_RULE,
    {'!', Place::tile, TILE_FLOOR_PLAIN, Frame::none, 0, Param::pattern, 0},
    {'#', Place::tile, TILE_BG, Frame::fixed, 45, Param::pattern, 0},
    {'(', Place::tile, TILE_EMPTY, Frame::fixed, 106, Param::past_middle, 0},
    {')', Place::tile, TILE_EMPTY, Frame::fixed, 107, Param::past_middle, 0},
    {'*', Place::tile, TILE_SPAWN, Frame::none, 0, Param::value, 2},       // a sword
    {'+', Place::tile, TILE_BG2, Frame::spread3, 93, Param::pattern, 0},
    {'-', Place::tile, TILE_BG, Frame::fixed, 60, Param::value, 0},
    {'1', Place::tile, TILE_FOUNTAIN, Frame::fixed, 5, Param::value, 1},   // fighter number
    {'2', Place::tile, TILE_FOUNTAIN, Frame::fixed, 5, Param::value, 2},
    {':', Place::tile, TILE_BG, Frame::fixed, 61, Param::value, 0},
    {'=', Place::tile, TILE_BG, Frame::fixed, 31, Param::pattern, 0},
    {'?', Place::keep, 0, Frame::none, 0, Param::value, 0},
    {'@', Place::wall, TILE_WALL, Frame::none, 0, Param::value, 0},
    {'A', Place::tile, TILE_SPINNY, Frame::none, 0, Param::value, 4},
    {'C', Place::tile, TILE_CHANDELIER, Frame::none, 0, Param::value, 30},  // swing angle
    {'E', Place::tile, TILE_VINTREL_BODY, Frame::none, 0, Param::value, 0},
    {'F', Place::tile, TILE_SPECIAL, Frame::fixed, 89, Param::value, 0},
    {'G', Place::decal, TILE_DECAL, Frame::fixed, 40, Param::value, 0},
    {'H', Place::tile, TILE_BG, Frame::fixed, 6, Param::value, 0},
    {'I', Place::tile, TILE_BG, Frame::fixed, 30, Param::pattern, 0},
    {'K', Place::tile, TILE_SPAWN, Frame::none, 0, Param::value, 3},       // a hazard
    {'L', Place::lee, TILE_ARTY, Frame::fixed, 64, Param::value, 0},
    {'N', Place::lee, TILE_ARTY, Frame::fixed, 68, Param::value, 0},
    {'O', Place::tile, TILE_SKY_GLOW, Frame::fixed, 33, Param::west_half, 0},
    {'P', Place::tile, TILE_PUZZLEY, Frame::none, 0, Param::value, 0},
    {'Q', Place::tile, TILE_NOT_VINTREL, Frame::pattern_bit, 70, Param::pattern, 0},
    {'S', Place::tile, TILE_EMPTY, Frame::fixed, 7, Param::value, 0},
    {'T', Place::tentacle, TILE_TENTACLE, Frame::none, 0, Param::value, 4},
    {'W', Place::tile, TILE_HIGH_WATER, Frame::fixed, 5, Param::value, 0},
    {'X', Place::tile, TILE_SPIKES, Frame::none, 0, Param::pattern, 0},
    {'Y', Place::lee, TILE_ARTY, Frame::fixed, 66, Param::value, 0},
    {'Z', Place::tile, TILE_SPECIAL, Frame::fixed, 5, Param::pattern, 0},
    {'^', Place::tile, TILE_VINTREL, Frame::none, 0, Param::value, 0},
    {'_', Place::tile, TILE_CEILING, Frame::none, 0, Param::pattern, 0},
    {'`', Place::tile, TILE_BG, Frame::fixed, 86, Param::pattern, 0},
    {'c', Place::tile, TILE_CHANDELIER, Frame::none, 0, Param::value, 5},
    {'e', Place::tile, TILE_BG, Frame::fixed, 64, Param::value, 0},
    {'f', Place::tile, TILE_SCROLL, Frame::fixed, 46, Param::value, 0},
    {'i', Place::tile, TILE_CROWD, Frame::none, 0, Param::pattern, 0},
    {'l', Place::tile, TILE_SCORE_LIGHT, Frame::none, 0, Param::value, 0},
    {'m', Place::tile, TILE_MINE, Frame::none, 0, Param::value, 0},
    {'q', Place::tile, TILE_NOT_VINTREL, Frame::fixed, 111, Param::pattern, 0},
    {'s', Place::tentacle, TILE_TENTACLE, Frame::none, 0, Param::value, 2},
    {'t', Place::tentacle, TILE_TENTACLE, Frame::none, 0, Param::value, 3},
    {'u', Place::tile, TILE_EMPTY, Frame::fixed, 108, Param::value, 0},
    {'v', Place::tile, TILE_SPIKES, Frame::fixed, 2, Param::value, 0},     // hanging spikes
    {'w', Place::tile, TILE_WATER, Frame::fixed, 5, Param::value, 0},
    {'x', Place::tile, TILE_EMPTY, Frame::fixed, 86, Param::value, 0},
    {'|', Place::tile, TILE_PILLAR, Frame::fixed, 38, Param::value, 0},
    {'~', Place::waterfall, TILE_WATERFALL, Frame::fixed, 96, Param::row_parity, 0},
};
static_assert(sizeof(CHAR_RULES) / sizeof(CHAR_RULES[0]) == 51, "one rule per room character");

// Rule of every 7-bit character; unlisted ones lay the empty background.
constexpr std::array<CharRule, 128> make_rule_table() {
  std::array<CharRule, 128> table{};
  for (auto& r : table) r = BLANK_RULE;
  for (const CharRule& r : CHAR_RULES) table[static_cast<unsigned char>(r.ch)] = r;
  return table;
}
constexpr std::array<CharRule, 128> RULE_TABLE = make_rule_table();
static_assert(RULE_TABLE['@'].place == Place::wall && RULE_TABLE['Q'].frame == 70);
static_assert(RULE_TABLE['%'].kind == TILE_EMPTY && RULE_TABLE['%'].place == Place::tile);

const CharRule& rule_for(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c < RULE_TABLE.size() ? RULE_TABLE[c] : RULE_TABLE[' '];
}

// Fixed per-position value that gives plain tiles a varied mirroring.
uint8_t pattern_byte(int slot, int d, int k) {
  return static_cast<uint8_t>((slot * 1485 + d * 61 + k * 45) ^ 0x3039);
}

// A 3 x 3 decal block over the rows above (j, d), columns j-1 .. j+1.
void decal_block(int j, int d) {
  for (int r = 0; r < 3; r++) {
    for (int c = 0; c < 3; c++) {
      TileCell* cell = map_set_tile(j - 1 + c, d - 3 + r, TILE_DECAL);
      if (cell) cell->frame = static_cast<uint8_t>(40 + 8 * r + c);
    }
  }
}

// An empty cell above a waterfall becomes the waterfall's cap.
void waterfall_cap(TileCell* above, uint8_t pattern) {
  if (!above || above->frame != 0) return;
  above->kind = TILE_BG;
  above->frame = static_cast<uint8_t>(98 + rnd5050());
  above->param = pattern;
}

uint8_t param_for(const CharRule& r, int j, int d, uint8_t pattern) {
  switch (r.param_rule) {
    case Param::value: return r.value;
    case Param::pattern: return pattern;
    case Param::west_half: return j < mapgen.map_w * 0.5 ? 1 : 0;
    case Param::past_middle: return j > mapgen.map_w / 2 + MAPGEN_ROOM_W ? 1 : 0;
    case Param::row_parity: return static_cast<uint8_t>(d % 2);
  }
  return 0;
}

// Sets (j, d) to the rule's kind, runs its placed action, then stores the
// frame (when the rule gives one) and the param.
TileCell* place_tile(const CharRule& r, int j, int d, uint8_t pattern) {
  TileCell* cell = map_set_tile(j, d, r.kind);
  if (!cell) return nullptr;
  tile_action_ex(cell, TILE_MODE_PLACED, j, d, 0);
  switch (r.frame_rule) {
    case Frame::none: break;
    case Frame::fixed: cell->frame = r.frame; break;
    case Frame::spread3: cell->frame = static_cast<uint8_t>(r.frame + rnd(0, 2)); break;
    case Frame::pattern_bit:
      cell->frame = static_cast<uint8_t>(r.frame + ((pattern >> 2) & 1));
      break;
  }
  cell->param = param_for(r, j, d, pattern);
  return cell;
}

// '@': a wall when the ground above is solid (or above the map), else a
// floor. Walls show the plain side 4 times in 5 and the mirrored one else.
void place_wall(int j, int d, uint8_t pattern) {
  const bool covered = is_tile_solid(static_cast<float>(j), static_cast<float>(d - 1), 1) != 0;
  TileCell* cell = map_set_tile(j, d, covered ? TILE_WALL : TILE_FLOOR);
  if (!cell) return;
  tile_action_ex(cell, TILE_MODE_PLACED, j, d, 0);
  cell->param = covered ? (onein(5) ? 255 : 1) : pattern;
}

void place_char(char ch, int slot, int j, int d, int k) {
  const CharRule& r = rule_for(ch);
  const uint8_t pattern = pattern_byte(slot, d, k);
  TileCell* above = map_tile(j, d - 1);  // null in the top row
  switch (r.place) {
    case Place::tile: place_tile(r, j, d, pattern); break;
    case Place::keep: break;
    case Place::wall: place_wall(j, d, pattern); break;
    case Place::waterfall:
      if (place_tile(r, j, d, pattern)) waterfall_cap(above, pattern);
      break;
    case Place::decal: decal_block(j, d); break;
    case Place::lee: lee(r.frame, j, d); break;
    case Place::tentacle: tentacle(j, d, r.value); break;
  }
}

// The arena definitions in selection order.
constexpr void (*const ARENAS[])() = {mapdef1, mapdef2, bigsmelly, bubblebattle, basketsword};
static_assert(sizeof(ARENAS) / sizeof(ARENAS[0]) == MAPGEN_ARENA_COUNT);

}  // namespace

void mapgen_set_view(int window_w, int window_h) {
  mapgen.view_w = window_w;
  mapgen.view_h = window_h;
}

void mapgen_set_cheer(mapgen_cheer_fn fn) { mapgen.cheer = fn; }

void mapdef_start() {
  mapgen.room_templates = {};
  mapgen.roomdef_count = 0;
  mapgen.map_name = nullptr;
  mapgen.map_author = nullptr;
  arena_rules_clear();
  arena_set_field(ArenaField::sword_limit, 4);
}

const char* roomdef(const char* text) {
  QOR_CHECK(text != nullptr);
  // The builder reads 12 whole rows; a longer text is allowed (only its
  // first 12 rows are read), a shorter one would be read past its end.
  QOR_CHECK(std::strlen(text) >= MAPGEN_ROOM_CELLS);
  QOR_CHECK(mapgen.roomdef_count < MAPGEN_MAX_ROOMS);
  RoomTemplate& room = mapgen.room_templates[static_cast<std::size_t>(mapgen.roomdef_count++)];
  room.text = text;
  room.ambience = 0;
  room.palette[0] = ROOM_DEFAULT_PALETTE;
  room.palette[1] = ROOM_DEFAULT_PALETTE;
  room.on_plot = nullptr;
  return text;
}

void mapgen_init() {
  const int32_t stored = arena_field(ArenaField::arena);
  const int32_t index = stored < 0 ? MAPGEN_ARENA_COUNT - 1 : stored % MAPGEN_ARENA_COUNT;
  arena_set_field(ArenaField::arena, index);
  ARENAS[index]();
}

int mapgen_build_map() {
  mapgen_init();
  return mapgen_lay_map();
}

int mapgen_lay_map() {
  const int n = mapgen.roomdef_count;
  QOR_CHECK(n >= 1);
  mapgen.map_h = MAPGEN_ROOM_H;
  mapgen.room_w = MAPGEN_ROOM_W;
  mapgen.map_w = (n - 1) * 2 * MAPGEN_ROOM_W + MAPGEN_ROOM_W;

  if (map_init(mapgen.map_w, mapgen.map_h) < 0) return -1;
  map_set_view(mapgen.view_w, mapgen.view_h);
  map_set_tile_base(tiles_id, 16, 16);
  map_clear_to(TILE_EMPTY);
  mapgen.room_pixel_w = tile_w() * MAPGEN_ROOM_W;

  // Room 0 in the middle; then each further room once on the right
  // (mirrored) and once on the left, working outwards.
  mapgen_plot_room(n - 1, 0, 0, 0);
  for (int i = 1; i < n; i++) {
    mapgen_plot_room(n - 1 + i, i, 1, 0);
    mapgen_plot_room(n - 1 - i, i, 0, 0);
  }
  return 1;
}

void mapgen_plot_room(int slot, int room, int mirror, int flip) {
  if (slot < 0 || room < 0 || room >= mapgen.roomdef_count) return;
  if (slot >= mapgen.map_w / MAPGEN_ROOM_W) return;
  const RoomTemplate& tmpl = mapgen.room_templates[static_cast<std::size_t>(room)];
  const int x0 = MAPGEN_ROOM_W * slot;

  for (int d = 0; d < MAPGEN_ROOM_H; d++) {
    const int src_row = flip ? MAPGEN_ROOM_H - 1 - d : d;
    for (int k = 0; k < MAPGEN_ROOM_W; k++) {
      const int src_col = mirror ? MAPGEN_ROOM_W - 1 - k : k;
      place_char(tmpl.text[src_row * MAPGEN_ROOM_W + src_col], slot, x0 + k, d, k);
    }
  }

  // Cells of slots laid later are not in place yet; the map's outside
  // counts as solid.
  for (int d = 0; d < MAPGEN_ROOM_H; d++) {
    for (int k = 0; k < MAPGEN_ROOM_W; k++) {
      tile_action_ex(map_tile(x0 + k, d), TILE_MODE_ROOM_FINISHED, x0 + k, d, 0);
    }
  }
  if (tmpl.on_plot) tmpl.on_plot(slot);
}

void tentacle(int j, int d, int n) {
  for (int i = 0; i < n; i++) {
    TileCell* cell = map_set_tile(j, d - n + 1 + i, TILE_TENTACLE);
    if (!cell) continue;
    cell->frame = static_cast<uint8_t>(35 + 8 * i);
    cell->param = static_cast<uint8_t>(j % 2);
  }
}

void lee(int base, int j, int d) {
  // Left of or at the middle slot the picture faces right, else it is
  // drawn mirrored (param is the signed horizontal scale).
  const int side = j / MAPGEN_ROOM_W < mapgen.roomdef_count ? 1 : 0;
  const uint8_t scale = side ? 1 : 255;
  for (int r = 0; r < 3; r++) {
    const int row = d - 3 + r;
    TileCell* cell = map_set_tile(j, row, TILE_ARTY);
    if (cell) {
      cell->frame = static_cast<uint8_t>(base + 8 * r);
      cell->param = scale;
    }
    cell = map_set_tile(j - 2 * side + 1, row, TILE_ARTY);
    if (cell) {
      cell->frame = static_cast<uint8_t>(base + 8 * r + 1);
      cell->param = scale;
    }
  }
}

void brickwall(int slot) {
  const int x0 = MAPGEN_ROOM_W * slot;
  for (int d = 0; d < MAPGEN_ROOM_H; d++) {
    for (int k = 0; k < MAPGEN_ROOM_W; k++) {
      TileCell* cell = map_tile(x0 + k, d);
      if (!cell || cell->frame != 0 || !onein(3)) continue;
      cell->kind = TILE_BG;
      cell->frame = 45;
      cell->param = static_cast<uint8_t>(rnd5050());
    }
  }
}

RoomTemplate* mapgen_room_info(int slot) {
  const int n = mapgen.roomdef_count;
  if (n < 1 || slot < 0 || slot > 2 * n - 2) return nullptr;
  return &mapgen.room_templates[static_cast<std::size_t>(std::abs(slot - (n - 1)))];
}

const Palette* mapgen_slot_palette(int slot) {
  const RoomTemplate* room = mapgen_room_info(slot);
  if (!room) return nullptr;
  return &room->palette[slot < mapgen.roomdef_count - 1 ? 1 : 0];
}

int game_room_count() { return mapgen.map_w / MAPGEN_ROOM_W; }

int mapgen_room_defs() { return mapgen.roomdef_count; }
