/*
 * Collects textured quads per atlas and hands them to the render backend. A plot reads the global
 * turtle, builds four rotated, scaled and coloured vertices and appends them to one of the atlas's
 * two batches, growing its buffer on demand. sprite_batch_draw binds the atlas texture and flushes
 * the normal batch before the additive one. Every flush uses one shared index table, built once,
 * because every quad has the same vertex layout.
 */
#include "qor/gfx/sprite_batch.h"

#include <cstdlib>
#include <cstring>

#include "qor/config.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/turtle.h"
#include "qor/util/calc.h"

namespace {

// The last vertex of a full batch has index limit*4-1, and that must fit the uint16_t index table.
static_assert(SPRITE_BATCH_LIMIT * 4 - 1 <= 0xFFFF, "vertex indices are 16-bit");

struct BatchModule {
  uint16_t indices[SPRITE_BATCH_LIMIT * 6] = {};  // shared by every batch
  bool indices_filled = false;                    // set by the first flush
};
BatchModule batches;

// Each quad is two triangles that share the bottom-left and top-right vertices; for example, quad
// 2 gets 8, 9, 10 and 11, 10, 9.
void fill_indices() {
  for (int k = 0; k < SPRITE_BATCH_LIMIT; k++) {
    uint16_t* i = &batches.indices[k * 6];
    const uint16_t base = static_cast<uint16_t>(k * 4);
    i[0] = base;
    i[1] = static_cast<uint16_t>(base + 1);
    i[2] = static_cast<uint16_t>(base + 2);
    i[3] = static_cast<uint16_t>(base + 3);
    i[4] = static_cast<uint16_t>(base + 2);
    i[5] = static_cast<uint16_t>(base + 1);
  }
  batches.indices_filled = true;
}

// Makes room for one more quad; false when the batch is full or memory ran out.
bool make_room(SpriteBatch* batch) {
  if (!batch->quads) {
    batch->quads = static_cast<SpriteQuad*>(std::calloc(SPRITE_BATCH_GROW, sizeof(SpriteQuad)));
    if (!batch->quads) return false;
    batch->capacity = SPRITE_BATCH_GROW;
    batch->limit = SPRITE_BATCH_LIMIT;
    batch->count = 0;
    batch->last = nullptr;
  }
  if (batch->count >= batch->limit) return false;
  if (batch->count < batch->capacity) return true;
  // Capacity grows in whole steps until count fits, then is clamped to limit. With a step of 64,
  // capacity 64 and count 64 become 128. If realloc fails, the old buffer and its quads are kept.
  int capacity = batch->capacity;
  while (batch->count >= capacity) capacity += SPRITE_BATCH_GROW;
  if (capacity > batch->limit) capacity = batch->limit;
  void* grown = std::realloc(batch->quads, static_cast<size_t>(capacity) * sizeof(SpriteQuad));
  if (!grown) return false;
  batch->quads = static_cast<SpriteQuad*>(grown);
  std::memset(batch->quads + batch->capacity, 0,
              static_cast<size_t>(capacity - batch->capacity) * sizeof(SpriteQuad));
  batch->capacity = capacity;
  return true;
}

SpriteQuad* plot(const Sprite* sprite, int flip, int batch_index, bool cell_centred) {
  // Sprites that were never filled or store no image draw nothing, and rejecting them here means
  // no buffer is allocated for them.
  if (!sprite || !sprite->atlas || sprite->w <= 0 || sprite->h <= 0) return nullptr;
  if (batch_index != SPRITE_BATCH_NORMAL && batch_index != SPRITE_BATCH_ADDITIVE) return nullptr;
  const Atlas* atlas = sprite->atlas;
  SpriteBatch* batch = &sprite->atlas->batches[batch_index];
  if (!make_room(batch)) return nullptr;

  // Flip and the cell offset are applied to the turtle itself so that the vertex maths below sees
  // them. The saved copy is restored before returning, so callers see no change.
  const Turtle saved = turtle_save();
  if (flip) turtle.scale_x = -turtle.scale_x;
  // centre_y grows downwards while the dy of turtle_trans points forward (up at angle 0), so its
  // sign is changed.
  if (cell_centred) turtle_trans(sprite->centre_x, -sprite->centre_y);

  const double hx = sprite->w * 0.5 * turtle.scale_x;
  const double hy = sprite->h * 0.5 * turtle.scale_y;
  const double s = turtle.m3, c = turtle.m1;
  const int16_t u0 = sprite->x, u1 = static_cast<int16_t>(sprite->x + sprite->w);
  // Texture v counts from the atlas bottom while sprite y counts from the top. In a 1024-high
  // atlas, y 10 and h 20 give v 1014 at the top and 994 at the bottom.
  const int16_t v_top = static_cast<int16_t>(atlas->height - sprite->y);
  const int16_t v_bottom = static_cast<int16_t>(atlas->height - (sprite->y + sprite->h));
  // Top-left, bottom-left, top-right, bottom-right; ly grows downwards.
  const double lx[4] = {-hx, -hx, hx, hx};
  const double ly[4] = {-hy, hy, -hy, hy};
  const int16_t us[4] = {u0, u0, u1, u1};
  const int16_t vs[4] = {v_top, v_bottom, v_top, v_bottom};
  const uint8_t r = colour_byte(turtle.r), g = colour_byte(turtle.g), b = colour_byte(turtle.b),
                a = colour_byte(turtle.a);

  SpriteQuad* quad = &batch->quads[batch->count];
  for (int i = 0; i < 4; i++) {
    BatchVertex& v = quad->v[i];
    v.x = static_cast<float>(turtle.x + lx[i] * c - ly[i] * s);
    v.y = static_cast<float>(turtle.y + lx[i] * s + ly[i] * c);
    v.z = static_cast<float>(turtle.z);
    v.u = us[i];
    v.v = vs[i];
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
  }
  batch->count++;
  batch->last = quad;
  turtle_restore(saved);
  return quad;
}

void flush(SpriteBatch* batch, bool additive) {
  if (batch->count <= 0) return;
  // SpriteQuad is exactly four packed vertices, so the first vertex addresses the whole run of
  // count quads.
  backend_draw_quads(&batch->quads[0].v[0], batch->count, batches.indices, additive);
  // The buffer is kept for the next frame and only count and last reset, so quads returned earlier
  // must not be edited after a flush.
  batch->count = 0;
  batch->last = nullptr;
}

}  // namespace

SpriteQuad* sprite_batch_plot(const Sprite* sprite, int flip, int batch) {
  return plot(sprite, flip, batch, true);
}

SpriteQuad* sprite_batch_plot_centered(const Sprite* sprite, int flip, int batch) {
  return plot(sprite, flip, batch, false);
}

void sprite_batch_draw(Atlas* atlas) {
  if (!batches.indices_filled) fill_indices();
  if (!atlas) return;
  SpriteBatch* normal = &atlas->batches[SPRITE_BATCH_NORMAL];
  SpriteBatch* additive = &atlas->batches[SPRITE_BATCH_ADDITIVE];
  if (normal->count <= 0 && additive->count <= 0) return;
  draw_bind_texture(atlas);
  flush(normal, false);
  flush(additive, true);
}

SpriteQuad* sprite_last_batch_entry(Atlas* atlas, int batch) {
  if (!atlas || (batch != SPRITE_BATCH_NORMAL && batch != SPRITE_BATCH_ADDITIVE)) return nullptr;
  return atlas->batches[batch].last;
}

void sprite_batch_free(SpriteBatch* batch) {
  std::free(batch->quads);
  *batch = SpriteBatch{};
}

void draw_bind_texture(const Atlas* atlas) {
  if (!atlas) return;
  backend_bind_texture(atlas->texture, atlas->width, atlas->height);
}

const uint16_t* sprite_batch_indices() {
  if (!batches.indices_filled) fill_indices();
  return batches.indices;
}
