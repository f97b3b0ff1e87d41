// The global sprite table: every image packed into an atlas is one record,
// named by its index (the sprite id). Ids are masked with 8191 on lookup.
#pragma once

#include <cstdint>

#include "qor/config.h"

struct Atlas;

// All positions and sizes are pixels.
struct Sprite {
  int16_t x, y;                 // top-left of the stored image in the atlas (y downwards)
  int16_t w, h;                 // size of the stored image; 0 = nothing stored
  int16_t trim_x, trim_y;       // stored image's top-left inside its sheet cell
  int16_t cell_w, cell_h;       // sheet cell size (glyphs: the glyph box)
  int16_t trimmed_w, trimmed_h; // content box before rounding to even
  int16_t centre_x, centre_y;   // stored image's centre minus the cell's centre (y downwards)
  Atlas* atlas;                 // owning atlas; null = never filled (draws nothing)
};

Sprite* sprite_alloc();              // next free record, or null when the table is full
Sprite* sprite_last();               // the record sprite_alloc returns next, or null when full
Sprite* sprite_get(int id);          // record id & 8191
int sprite_get_id(const Sprite* s);  // index of a table record, -1 for anything else
int sprite_count();                  // records handed out
void sprites_reset();                // every record zero, count 0
