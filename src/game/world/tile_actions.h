// Action routines of the tile kinds and the lighting they share.
//
// Every routine has the tile_action_fn shape (cell, mode, x, y, extra) with
// the cell's tile coordinates, answers only the modes it handles and returns
// 0 for the others. In the draw mode the turtle already stands on the cell's
// centre with the kind's tint multiplied in; a return of 1 means the routine
// drew the cell itself. Drawing never touches the game's random generator:
// figures that need chance (the crowd) draw from their own seeded sequence.
//
// Angles are degrees, t is the match tick counter, and turtle moves are in
// the drawing's axes (a positive vertical move goes up the screen).
#pragma once

#include <cstdint>

#include "game/world/tile_cell.h"

struct SpriteQuad;

// Sprites of the tile sheet the actions draw besides a cell's own frame.
constexpr int TILE_SPRITE_FLOOR_SPIKES = 4;
constexpr int TILE_SPRITE_MOUNT = 21;           // the chandelier's ceiling mount
constexpr int TILE_SPRITE_HANGING_SPIKES = 52;
constexpr int TILE_SPRITE_MINE = 53;
constexpr int TILE_SPRITE_MINE_LIGHT = 54;
constexpr int TILE_SPRITE_LAMP_DARK = 91;
constexpr int TILE_SPRITE_LAMP_LIT = 92;
constexpr int TILE_SPRITE_WATERFALL_B = 97;     // second waterfall texture
constexpr int TILE_SPRITE_LIQUID = 101;
constexpr int TILE_GLYPH_SPECTATOR = 176;       // first crowd figure of the font

// --- Lighting ---------------------------------------------------------------

// Brightness 0..1 of a point at tile row `row` + `offset` (rows, from the
// row's top edge minus half a tile): 1 at the camera's height, falling off
// above and below.
float tile_vert_lighting(int row, float offset);
// Colours the quad's top corners with the turtle colour lit for the row's top
// edge and its bottom corners lit for its bottom edge. A null quad (a full
// batch) is ignored.
void tile_lighting(int row, SpriteQuad* quad);
// The light of falling water: half its own glow, half the room's vertical
// light, so a waterfall stays visible toward the top and bottom of the view.
float tile_vert_edge_lighting(int row, float offset);
// Colours the quad like tile_lighting with tile_vert_edge_lighting, and
// multiplies its left corners by `left` and its right corners by `right`
// (a sideways slope of light across the quad). A null quad is ignored.
void tile_lighting_slope(int row, SpriteQuad* quad, float left, float right);
// Plots tile sprite `frame` at the turtle into batch 0, mirrored when `flip`
// is non-zero, and lights it for `row`. Returns the quad or null.
SpriteQuad* tile_plot_lit(int frame, int flip, int row);

// --- Plain and solid tiles (tile_draw.cpp) ----------------------------------

// Plain tinted tiles (the background kinds): the frame sprite lit, mirrored
// by bit 0 of param.
int colouring_action(TileCell* cell, int mode, int x, int y, int extra);
// Walls: param is a signed horizontal scale. When the room is finished a wall
// with open space below becomes a ceiling.
int wall_action(TileCell* cell, int mode, int x, int y, int extra);
// Floors (both the palette-tinted and the plain white one): the block one
// pixel raised, then the top edge in the floor's second tint.
int floor_action(TileCell* cell, int mode, int x, int y, int extra);
// Ceilings: the block, then the lower edge in the kind's second tint.
int ceiling_action(TileCell* cell, int mode, int x, int y, int extra);
// Spikes: frame 2 hangs spikes under a ceiling into the cell below; any
// other frame is a floor with spikes standing on it.
int spikes_action(TileCell* cell, int mode, int x, int y, int extra);
// The scrolling texture tile: drawn at twice the size (its sprite's texture
// window is moved every tick by tiledef_update).
int scroll_action(TileCell* cell, int mode, int x, int y, int extra);

// --- Decorations (tile_actions_decor.cpp) -----------------------------------

// A team banner block: tinted in the colour of the fighter whose half of
// the arena it hangs in, param a signed horizontal scale.
int decal_action(TileCell* cell, int mode, int x, int y, int extra);
// A lamp hanging from the cell, swinging through +-param degrees, with its
// glow in the colour of the time of day and two turning rays.
int chandelier_action(TileCell* cell, int mode, int x, int y, int extra);
// Four turning, overlapping copies of the frame sprite, param times the UI
// scale big; param (the turning slowness) 0 counts as 1.
int spinny_action(TileCell* cell, int mode, int x, int y, int extra);
// Puzzle tiles: placed with a random frame among their variants; drawn in
// a colour wave that rolls across the wall.
int puzzley_action(TileCell* cell, int mode, int x, int y, int extra);
// A puzzle tile's frame drawn at random: 8 + 0..10, 0..11 or 0..12.
uint8_t puzzley_random_frame();
// Pictures: param is a signed horizontal scale; with the pattern mirror the
// pictures face the middle of the arena.
int arty_action(TileCell* cell, int mode, int x, int y, int extra);
// A tentacle segment swaying with its column (the whole column moves
// together; param mirrors alternate columns).
int tentacle_action(TileCell* cell, int mode, int x, int y, int extra);

// --- Liquids (tile_actions_liquid.cpp) --------------------------------------

// The goal pool's surface bobs 4..12 px below its cell.
int vintrel_action(TileCell* cell, int mode, int x, int y, int extra);
// The black deep water in front of everything, stretched by a slow swell.
int high_water_action(TileCell* cell, int mode, int x, int y, int extra);
// Water: the liquid sprite, twice as tall, riding a wave.
int water_action(TileCell* cell, int mode, int x, int y, int extra);
// Falling water; in the room tick it counts itself for the hum and sprays
// where it leaves its source and where it lands.
int waterfall_action(TileCell* cell, int mode, int x, int y, int extra);
// A fighter's fountain (param 1 or 2 names the fighter, mod 2) in that
// fighter's colour, swelling with a wave.
int teamzusk_action(TileCell* cell, int mode, int x, int y, int extra);

// --- Cells that act on the match (tile_actions_room.cpp) ---------------------

// The mine tile: a floor with a mine, blinking in its side's colour while
// armed. Set off (mode 5) it arms and makes a mine thing; returns 1 then.
int mine_action(TileCell* cell, int mode, int x, int y, int extra);
// A spawner: on every room reset it makes the thing its param names (2 a
// sword, 3 a hazard); returns 1 when it made one.
int spawn_thing_action(TileCell* cell, int mode, int x, int y, int extra);
// The sky glow cell (`O`) is invisible: it only marks a room with a glowing
// sky; it reports itself drawn so no sprite shows, and makes the glow's
// particles every room tick.
int sky_glow_action(TileCell* cell, int mode, int x, int y, int extra);
// The stands of the score arena: spectators cheering with the crowd level
// and, in the room tick, thrown paper.
int crowd_action(TileCell* cell, int mode, int x, int y, int extra);
// A score lamp: dark, or lit in the colour of the fighter who just scored.
int score_light_action(TileCell* cell, int mode, int x, int y, int extra);

// The colour of the chandeliers' glow at a fraction of the local day (0..1):
// the hue 720 * (day + 0.125) degrees at saturation 0.75, value 1.
void chandelier_glow_colour(double day_fraction, float* rgb);
// A spectator of a crowd cell: which figure (0..7, glyph offset) and head
// (0..4) it shows, its hop (-1..1 px), mirror and saturation. Spectator
// `who` (0 or 1) of the cell at (x, y) with param `seed`, at match tick `t`
// and crowd level `crowd`.
struct Spectator {
  int excited;   // 1 when cheering (draws a hop and a livelier figure)
  int figure;    // 0..7
  int head;      // 0..4
  int hop;       // -1..1 px, 0 when calm
  int flip;
  float saturation;
};
Spectator crowd_spectator(int seed, int x, int y, int who, uint32_t t, float crowd);
