// The built-in arenas and the map builder.
//
// An arena is a list of N rooms (N = 1..9), each a 33 x 12 text where every
// character names a tile. The builder lays it into the tile map as a strip of
// 2N-1 room slots: room 0 in the middle slot N-1, and rooms 1..N-1 repeated
// outwards on both sides, mirrored left-right on the right. Slot s covers
// tile columns 33s .. 33s+32.
#pragma once

#include <array>

#include "game/world/palette.h"

constexpr int MAPGEN_MAX_ROOMS = 9;
constexpr int MAPGEN_ROOM_W = 33;                                  // tiles
constexpr int MAPGEN_ROOM_H = 12;                                  // tiles
constexpr int MAPGEN_ROOM_CELLS = MAPGEN_ROOM_W * MAPGEN_ROOM_H;   // 396 characters read per room
constexpr int MAPGEN_ARENA_COUNT = 5;

// Window size handed to the map when the game has not told us one
// (the 240 x 160 view at pixel scale 4).
constexpr int MAPGEN_DEFAULT_VIEW_W = 960;
constexpr int MAPGEN_DEFAULT_VIEW_H = 640;

// Called with a slot after a room has been laid into it.
using room_plot_fn = void (*)(int slot);
// The crowd's reaction, strength 0..3 (the score-target arena starts cheering).
using mapgen_cheer_fn = void (*)(float strength);

struct RoomTemplate {
  const char* text;      // at least 396 characters, row-major, row 0 at the top
  int ambience;          // ambient behaviour run while this room is active, 0..9; 0 = none
  Palette palette[2];    // [0] in the middle or the right half, [1] in the left half
  room_plot_fn on_plot;  // null = none
};

struct MapgenState {
  // The rooms of the current arena; 0 = the middle room.
  std::array<RoomTemplate, MAPGEN_MAX_ROOMS> room_templates{};
  int roomdef_count = 0;            // N, rooms defined so far (0..9)
  const char* map_name = nullptr;   // arena name for the arena-select screen
  const char* map_author = nullptr; // author credit, or null
  int room_w = MAPGEN_ROOM_W;       // tiles per room, across
  int map_h = MAPGEN_ROOM_H;        // tiles per room and map, down
  int map_w = 0;                    // (2N-1)*33 tiles, set by the last build
  int room_pixel_w = 0;             // tile_w * 33: pixels of one room slot
  int view_w = MAPGEN_DEFAULT_VIEW_W;  // window size in pixels for map_set_view
  int view_h = MAPGEN_DEFAULT_VIEW_H;
  mapgen_cheer_fn cheer = nullptr;  // crowd reaction, or null
};

extern MapgenState mapgen;

// Palette of a freshly defined room: four mid greys, then a blue water, a
// light water highlight, a blue special and a light second special.
extern const Palette ROOM_DEFAULT_PALETTE;

// Hooks the game sets once: the window size and the crowd.
void mapgen_set_view(int window_w, int window_h);
void mapgen_set_cheer(mapgen_cheer_fn fn);

// Forgets the current arena and clears the arena rules (scores included);
// the sword limit becomes 4.
void mapdef_start();
// Appends a room with this text, ambience 0, default palettes and no
// on_plot; returns the text. Edit it through room_templates[roomdef_count-1].
const char* roomdef(const char* text);

// The five arenas, in selection order 0..4.
void mapdef1();       // "PIRATES"
void mapdef2();       // "SWORD CAVERNS"
void bigsmelly();     // "SPIKE SNIPERS"
void bubblebattle();  // "ONE WAY FUNCTION"
void basketsword();   // "ROVEV EVORAZ"

// Wraps the stored arena index into 0..4 (negative -> 4, else mod 5), stores
// it back and defines that arena.
void mapgen_init();
// Defines the selected arena and lays it into the tile map. 1 on success, -1
// when the map cannot be allocated.
int mapgen_build_map();
// Lays the rooms defined so far (at least one) into the tile map, as
// mapgen_build_map does after defining the selected arena.
int mapgen_lay_map();
// Lays one room into one slot. Nothing happens for a negative slot or room,
// a room >= N or a slot past the map's end.
void mapgen_plot_room(int slot, int room, int mirror, int flip);

// Multi-cell pieces, written straight into the map (cells above the map are
// dropped). tentacle: n cells ending at row d. lee: a 2 x 3 picture above
// (j, d). brickwall: scatters bricks over the empty cells of a slot.
void tentacle(int j, int d, int n);
void lee(int base, int j, int d);
void brickwall(int slot);

// The room shown in slot s: room_templates[|s - (N-1)|]; null for a slot
// outside 0 .. 2N-2.
RoomTemplate* mapgen_room_info(int slot);
// The palette a slot shows: its room's left-half palette left of the middle
// slot, the other one in the middle and to the right. Null outside the strip.
const Palette* mapgen_slot_palette(int slot);
// Room slots of the built map: 2N-1 (0 before the first build).
int game_room_count();
// N, the rooms of the current arena.
int mapgen_room_defs();
