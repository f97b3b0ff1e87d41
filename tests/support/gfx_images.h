// Small images built in memory for the atlas, batch and text tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "qor/gfx/atlas.h"
#include "qor/gfx/rgba_image.h"
#include "qor/gfx/sprite.h"
#include "qor/util/sine.h"

inline uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  uint32_t p;
  std::memcpy(&p, bytes, sizeof p);
  return p;
}

struct RgbaImageDeleter {
  void operator()(RgbaImage* image) const { rgba_free(image); }
};
using ImagePtr = std::unique_ptr<RgbaImage, RgbaImageDeleter>;

// A w x h image filled with one pixel value (empty by default).
inline ImagePtr make_image(int w, int h, uint32_t fill = 0) {
  ImagePtr image(rgba_new(w, h));
  for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); i++) image->pixels[i] = fill;
  return image;
}

inline void set_pixel(RgbaImage* image, int x, int y, uint32_t value) {
  image->pixels[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)] = value;
}

inline void fill_rect(RgbaImage* image, int x, int y, int w, int h, uint32_t value) {
  for (int yy = y; yy < y + h; yy++) {
    for (int xx = x; xx < x + w; xx++) set_pixel(image, xx, yy, value);
  }
}

// Starts the drawing state afresh: sine table, empty sprite table, and
// atlas 0 being filled at side x side. Returns atlas 0.
inline Atlas* fresh_test_atlas(int side) {
  init_sine_table();
  atlas_init();
  sprites_reset();
  Atlas* atlas = atlas_get(0);
  atlas_create_texture(atlas, side, side);
  return atlas;
}
