/*
 * Creates, loads and frees RgbaImage records on the C heap. Loading decodes through the platform
 * wrapper, copies the pixels into a fresh image and frees the decoder's buffer.
 */
#include "qor/gfx/rgba_image.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qor/platform/image/wrapper_image.h"

size_t rgba_pixel_count(int w, int h) {
  if (w <= 0 || h <= 0) return 0;
  const size_t sw = static_cast<size_t>(w), sh = static_cast<size_t>(h);
  // Rejects sizes whose byte count w * h * 4 would overflow size_t.
  if (sw > SIZE_MAX / 4 / sh) return 0;
  return sw * sh;
}

RgbaImage* rgba_new(int w, int h) {
  const size_t count = rgba_pixel_count(w, h);
  if (count == 0) return nullptr;
  RgbaImage* image = static_cast<RgbaImage*>(std::malloc(sizeof(RgbaImage)));
  if (!image) return nullptr;
  // calloc zeroes every pixel, so a new image starts with all pixels empty.
  image->pixels = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
  if (!image->pixels) {
    std::free(image);
    return nullptr;
  }
  image->width = w;
  image->height = h;
  return image;
}

RgbaImage* rgba_load(const char* path) {
  int w = 0, h = 0;
  uint8_t* decoded = wrapper_load_rgba(path, &w, &h);
  if (!decoded) return nullptr;
  RgbaImage* image = rgba_new(w, h);
  // When rgba_new fails, the decoded buffer is still freed and null is returned.
  if (image) std::memcpy(image->pixels, decoded, rgba_pixel_count(w, h) * sizeof(uint32_t));
  wrapper_free_rgba(decoded);
  return image;
}

void rgba_free(RgbaImage* image) {
  if (!image) return;
  std::free(image->pixels);
  std::free(image);
}
