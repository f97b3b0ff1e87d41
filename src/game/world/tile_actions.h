// Action routines of the tile kinds and the lighting they share.
//
// Every routine has the tile_action_fn shape (cell, mode, x, y, extra) with
// the cell's tile coordinates, answers only the modes it handles and returns
// 0 for the others. In the draw mode the turtle already stands on the cell's
// centre with the kind's tint multiplied in; a return of 1 means the routine
// drew the cell itself.
#pragma once

#include "game/world/tile_cell.h"

struct SpriteQuad;

// Brightness 0..1 of a point at tile row `row` + `offset` (rows, from the
// row's top edge minus half a tile): 1 at the camera's height, falling off
// above and below.
float tile_vert_lighting(int row, float offset);
// Colours the quad's top corners with the turtle colour lit for the row's top
// edge and its bottom corners lit for its bottom edge. A null quad (a full
// batch) is ignored.
void tile_lighting(int row, SpriteQuad* quad);
// Plots tile sprite `frame` at the turtle into batch 0, mirrored when `flip`
// is non-zero, and lights it for `row`. Returns the quad or null.
SpriteQuad* tile_plot_lit(int frame, int flip, int row);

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
// The scrolling texture tile: drawn at twice the size (its sprite's texture
// window is moved every tick by tiledef_update).
int scroll_action(TileCell* cell, int mode, int x, int y, int extra);
// The sky glow cell (`O`) is invisible: it only marks where the glow of the
// room's sky is; it reports itself drawn so no sprite shows.
int sky_glow_action(TileCell* cell, int mode, int x, int y, int extra);
// Puzzle tiles: placed with a random frame among their variants.
int puzzley_action(TileCell* cell, int mode, int x, int y, int extra);
// A puzzle tile's frame drawn at random: 8 + 0..10, 0..11 or 0..12.
uint8_t puzzley_random_frame();
