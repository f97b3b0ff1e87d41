/*
 * Packs rectangles into a fixed-size area using a skyline, an x-ordered list of segments that each
 * hold the lowest free row above them. texture_atlas_get_region tries every segment with
 * texture_atlas_fit. It then inserts a segment for the winner, trims the segments that the new one
 * covers and merges equal neighbours. Pixels are copied into the scratch buffer separately with
 * texture_atlas_set_region, and texture_atlas_clear restores the single starting segment.
 */
#include "qor/gfx/texture_atlas.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qor/core/check.h"
#include "qor/util/vector.h"

namespace {

SkylineNode* node_at(TextureAtlas* self, size_t index) {
  return static_cast<SkylineNode*>(vector_get(self->nodes, index));
}

// Right and bottom limits of any placement (one pixel of margin), computed
// wide so a tiny packer cannot wrap around.
long long right_limit(const TextureAtlas* self) { return static_cast<long long>(self->width) - 1; }
long long bottom_limit(const TextureAtlas* self) { return static_cast<long long>(self->height) - 1; }

size_t scratch_bytes(const TextureAtlas* self) {
  const size_t w = self->width, h = self->height, d = static_cast<size_t>(self->depth);
  // Both multiplications are checked for size_t overflow before they happen, so a huge atlas fails
  // loudly instead of allocating too little.
  if (w != 0 && h != 0 && (h > SIZE_MAX / w || d > SIZE_MAX / (w * h))) qor_out_of_memory(__LINE__);
  return w * h * d;
}

void reset_nodes(TextureAtlas* self) {
  vector_clear(self->nodes);
  // A single segment spans x 1 to width-2 at row 1, which leaves a one-pixel margin on every side.
  const SkylineNode first = {1, 1, static_cast<int>(self->width) - 2};
  vector_push_back(self->nodes, &first);
}

}  // namespace

TextureAtlas* texture_atlas_new(unsigned width, unsigned height, int depth) {
  QOR_CHECK((depth == 1) || (depth == 3) || (depth == 4));
  TextureAtlas* self = static_cast<TextureAtlas*>(std::malloc(sizeof(TextureAtlas)));
  if (!self) qor_out_of_memory(__LINE__);
  *self = TextureAtlas{vector_new(sizeof(SkylineNode)), width, height, depth, 0, 0, nullptr};
  const size_t bytes = scratch_bytes(self);
  // A zero-sized area still gets a one-byte block, so data is never null after creation.
  self->data = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
  if (!self->data) qor_out_of_memory(__LINE__);
  reset_nodes(self);
  return self;
}

void texture_atlas_delete(TextureAtlas* self) {
  QOR_CHECK(self);
  vector_delete(self->nodes);
  std::free(self->data);
  // The packer never creates a texture of its own; `texture` stays 0.
  std::free(self);
}

int texture_atlas_fit(TextureAtlas* self, size_t index, int width, int height) {
  QOR_CHECK(self);
  const SkylineNode* node = node_at(self, index);
  // The rectangle must end by width-1. In a 512-wide atlas, a segment at x 500 accepts width 11
  // but refuses width 12, because 512 > 511.
  if (node->x + static_cast<long long>(width) > right_limit(self)) return -1;
  int y = node->y;
  long long width_left = width;
  size_t i = index;
  // The loop walks every segment the rectangle spans, and the rectangle rests on the highest of
  // them. With segments {1,1,10} and {11,5,20}, width 15 at index 0 covers both and gets y 5.
  while (width_left > 0) {
    if (i >= vector_size(self->nodes)) return -1;
    node = node_at(self, i);
    if (node->y > y) y = node->y;
    if (y + static_cast<long long>(height) > bottom_limit(self)) return -1;
    width_left -= node->width;
    i++;
  }
  return y;
}

void texture_atlas_merge(TextureAtlas* self) {
  QOR_CHECK(self);
  // i advances only when no merge happened, so a run of three equal segments collapses into one.
  for (size_t i = 0; i + 1 < vector_size(self->nodes);) {
    SkylineNode* node = node_at(self, i);
    const SkylineNode* next = node_at(self, i + 1);
    if (node->y == next->y) {
      node->width += next->width;
      vector_erase(self->nodes, i + 1);
    } else {
      i++;
    }
  }
}

AtlasRegion texture_atlas_get_region(TextureAtlas* self, int width, int height) {
  QOR_CHECK(self);
  AtlasRegion region = {-1, -1, 0, 0};
  if (width <= 0 || height <= 0) return region;

  long long best_bottom = LLONG_MAX;
  int best_width = INT_MAX;
  size_t best_index = SIZE_MAX;
  for (size_t i = 0; i < vector_size(self->nodes); i++) {
    const int y = texture_atlas_fit(self, i, width, height);
    if (y < 0) continue;
    const SkylineNode* node = node_at(self, i);
    const long long bottom = static_cast<long long>(y) + height;
    if (bottom < best_bottom || (bottom == best_bottom && node->width < best_width)) {
      best_bottom = bottom;
      best_width = node->width;
      best_index = i;
      region.x = node->x;
      region.y = y;
    }
  }
  if (best_index == SIZE_MAX) return region;
  region.width = width;
  region.height = height;

  // The new segment goes before the winning one, and its y is the placed rectangle's bottom edge.
  const SkylineNode placed = {region.x, region.y + height, width};
  vector_insert(self->nodes, best_index, &placed);

  // Cut the segments now covered by the new one.
  for (size_t i = best_index + 1; i < vector_size(self->nodes);) {
    SkylineNode* node = node_at(self, i);
    const SkylineNode* prev = node_at(self, i - 1);
    const int prev_end = prev->x + prev->width;
    if (node->x >= prev_end) break;
    const int shrink = prev_end - node->x;
    node->x += shrink;
    node->width -= shrink;
    if (node->width > 0) break;
    vector_erase(self->nodes, i);
  }
  texture_atlas_merge(self);
  self->used += width * height;
  return region;
}

void texture_atlas_set_region(TextureAtlas* self, size_t x, size_t y, size_t width, size_t height,
                              const uint8_t* data, size_t stride) {
  QOR_CHECK(self);
  QOR_CHECK(x > 0);
  QOR_CHECK(y > 0);
  QOR_CHECK(x < (self->width-1));
  QOR_CHECK((x + width) <= (self->width-1));
  QOR_CHECK(y < (self->height-1));
  QOR_CHECK((y + height) <= (self->height-1));
  const size_t depth = static_cast<size_t>(self->depth);
  const size_t row_bytes = width * depth;
  for (size_t row = 0; row < height; row++) {
    // Source row r lands at byte ((y + r) * width + x) * depth. stride lets the source rows be
    // wider than the copied width.
    std::memcpy(self->data + ((y + row) * self->width + x) * depth, data + row * stride, row_bytes);
  }
}

void texture_atlas_clear(TextureAtlas* self) {
  QOR_CHECK(self);
  reset_nodes(self);
  self->used = 0;
  std::memset(self->data, 0, scratch_bytes(self));
}
