// The skyline rectangle packer that places images in an atlas.
//
// The skyline is a list of segments {x, y, width}, ordered by x, that
// together cover the usable width; y is the lowest free row above each
// segment. A one-pixel margin is kept on every side: placements start at
// x >= 1, y >= 1 and end at or before width - 1 and height - 1, so images
// packed with a one-pixel frame never touch the texture's edges or each
// other's pixels.
#pragma once

#include <cstddef>
#include <cstdint>

struct vector;

struct SkylineNode {
  int x, y, width;  // pixels
};

struct AtlasRegion {
  int x, y, width, height;  // {-1, -1, 0, 0} when nothing fits
};

struct TextureAtlas {
  vector* nodes;      // SkylineNode, ordered by x
  unsigned width;     // packing area, pixels
  unsigned height;
  int depth;          // bytes per pixel of data: 1, 3 or 4
  int used;           // sum of the areas handed out, pixels
  unsigned texture;   // always 0 here (no GL texture of its own)
  uint8_t* data;      // width * height * depth bytes, zero-filled scratch
};

TextureAtlas* texture_atlas_new(unsigned width, unsigned height, int depth);
void texture_atlas_delete(TextureAtlas* self);
// Places a w x h rectangle: the lowest top edge wins, then the narrower
// segment, then the earlier one.
AtlasRegion texture_atlas_get_region(TextureAtlas* self, int width, int height);
// Top row a w x h rectangle would get at segment `index`, or -1 when it
// does not fit there.
int texture_atlas_fit(TextureAtlas* self, size_t index, int width, int height);
// Joins neighbouring segments of equal height.
void texture_atlas_merge(TextureAtlas* self);
// Copies height rows of width * depth bytes (row step `stride` bytes) into
// the scratch data at (x, y).
void texture_atlas_set_region(TextureAtlas* self, size_t x, size_t y, size_t width, size_t height,
                              const uint8_t* data, size_t stride);
// Back to the single initial segment, scratch zeroed, nothing used.
void texture_atlas_clear(TextureAtlas* self);
