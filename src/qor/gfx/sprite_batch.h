// Sprite batches: textured quads collected per atlas and drawn with one
// texture bind and one draw call per batch flush.
//
// Every atlas has two batches: 0 is drawn with normal alpha blending, 1 with
// additive blending, always after batch 0 of the same flush. A plot only
// appends to memory; sprite_batch_draw hands the quads to the backend.
// Buffers grow in steps of 64 quads the first time a frame needs them and
// are kept, so a steady frame allocates nothing.
#pragma once

#include <cstdint>

#include "qor/platform/render_backend.h"

struct Atlas;
struct Sprite;

// Four vertices: top-left, bottom-left, top-right, bottom-right in the
// sprite's own orientation. Callers may change a returned quad until the
// batch is flushed.
struct SpriteQuad {
  BatchVertex v[4];
};
static_assert(sizeof(SpriteQuad) == 128, "quads are packed back to back");

struct SpriteBatch {
  SpriteQuad* quads;  // capacity quads, owned; null until the first plot
  int count;          // quads plotted since the last flush, <= limit
  int capacity;       // quads allocated, <= limit
  int limit;          // most quads held between flushes (SPRITE_BATCH_LIMIT)
  SpriteQuad* last;   // most recently plotted quad, null after a flush
};

constexpr int SPRITE_BATCH_NORMAL = 0;
constexpr int SPRITE_BATCH_ADDITIVE = 1;

// Plots the sprite so that its sheet cell is centred on the turtle (the
// trimmed image is moved back by its centre offset), mirrored when flip is
// non-zero. Returns the quad, or null when the sprite has no image, the
// batch index is not 0 or 1, or the batch is full. The turtle is unchanged.
SpriteQuad* sprite_batch_plot(const Sprite* sprite, int flip, int batch);
// The same, with the stored image itself centred on the turtle.
SpriteQuad* sprite_batch_plot_centered(const Sprite* sprite, int flip, int batch);
// Draws and empties both batches of the atlas: batch 0, then batch 1.
void sprite_batch_draw(Atlas* atlas);
// The batch's last quad, or null.
SpriteQuad* sprite_last_batch_entry(Atlas* atlas, int batch);
// Frees a batch's buffer (the next plot allocates it again).
void sprite_batch_free(SpriteBatch* batch);

// Binds the atlas texture with a texture matrix that scales texels to 0..1;
// does nothing when it is already bound.
void draw_bind_texture(const Atlas* atlas);

// The shared index table: quad k uses 4k, 4k+1, 4k+2, 4k+3, 4k+2, 4k+1.
// Filled by the first flush.
const uint16_t* sprite_batch_indices();
