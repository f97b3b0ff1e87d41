// The game's art: loading the four sheets into atlas 0, the id ranges the
// rest of the game names sprites by, and flushing the sprite batches.
//
// Sheet order in the atlas: sprites.png (its cells, then the mask cells of
// its mid-grey pixels), misc.png, tiles.png, then the font. Sprite k of a
// sheet is its first id + k, counting 16 x 16 cells row by row.
#pragma once

#include "qor/gfx/atlas.h"

extern int sprites_id;      // first id of the fighter sheet
extern int sprites_count;   // fighter sprites including the mask half
extern int misc_id;         // first id of the misc sheet
extern int tiles_id;        // first id of the tile sheet
extern int glyphs_id;       // first id of the font's glyphs
extern Sprite* sprites;     // records of those first ids
extern Sprite* misc;
extern Sprite* tiles;
extern Sprite* glyphs;
extern Font font8x8;        // glyph k = character code k

// load_gfx and load_gfx_reload return this when "data/sprites.png" cannot be
// decoded; nothing else about the art has changed then.
constexpr int GFX_SPRITES_MISSING = -100;

// Builds and uploads atlas 0 from the data folder. Returns the sum of the
// misc, tiles and font loaders' results (0 when all loaded; a missing misc
// or tiles sheet adds -2, a missing font -4, a full atlas the shortfall or
// -5), or GFX_SPRITES_MISSING after printing which file is missing.
int load_gfx();
// The art reload: decodes all four sheets first and rebuilds the atlas and
// sprite table only when sprites.png decoded; otherwise the current atlas,
// sprites and ids stay as they are and GFX_SPRITES_MISSING is returned.
int load_gfx_reload();

// 1 while the sprite table holds the sheets of the last successful load
// (the fighters' hit boxes come from their body sprites); 0 before a load
// or after something else reset the table.
int gfx_loaded();

// Flushes both batches of atlas 0.
void main_sprite_batches_draw();

// Draws the whole atlas texture as one quad at the top-left, scaled to
// `height` drawing units, and flushes it. atlas_view_draw uses the
// display's height (for an unscaled, pixel-unit view).
void atlas_view_draw_ex(double height);
void atlas_view_draw();
