// Decoded images in memory: 8-bit RGBA, four bytes a pixel (R, G, B, A in
// memory order), rows top to bottom. A pixel is empty when all four bytes
// are 0.
#pragma once

#include <cstddef>
#include <cstdint>

struct RgbaImage {
  int width;          // pixels, >= 1
  int height;         // pixels, >= 1
  uint32_t* pixels;   // width * height pixels, owned
};

// Decodes a PNG file; null when it is missing, not an image or too large.
RgbaImage* rgba_load(const char* path);
// A new image of w x h empty pixels; null for sizes <= 0 or too large.
RgbaImage* rgba_new(int w, int h);
void rgba_free(RgbaImage* image);  // null ignored

// Pixel count w * h, or 0 when w or h is not positive or the bytes
// (count * 4) would not fit size_t.
size_t rgba_pixel_count(int w, int h);

// The pixel at (x, y), or an empty pixel outside the image.
inline uint32_t rgba_pixel(const RgbaImage* image, int x, int y) {
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
  return image->pixels[static_cast<size_t>(y) * static_cast<size_t>(image->width) +
                       static_cast<size_t>(x)];
}
