/*
 * Loads PNG files through stb_image as 4-channel RGBA and writes RGBA PNGs with stb_image_write,
 * zeroing w and h whenever loading fails.
 */
#include "qor/platform/image/wrapper_image.h"

#include <stb_image.h>
#include <stb_image_write.h>

uint8_t* wrapper_load_rgba(const char* path, int* w, int* h) {
  int channels = 0;
  *w = *h = 0;
  if (!path) return nullptr;
  uint8_t* pixels = stbi_load(path, w, h, &channels, 4);
  // Also rejects oversized images that the decoder accepted.
  if (pixels && (*w > WRAPPER_IMAGE_MAX_SIDE || *h > WRAPPER_IMAGE_MAX_SIDE)) {
    stbi_image_free(pixels);
    pixels = nullptr;
  }
  if (!pixels) *w = *h = 0;
  return pixels;
}

void wrapper_free_rgba(uint8_t* pixels) { stbi_image_free(pixels); }

int wrapper_save_png(const char* path, const uint8_t* rgba, int w, int h) {
  if (!path || !rgba || w <= 0 || h <= 0) return 0;
  return stbi_write_png(path, w, h, 4, rgba, w * 4) ? 1 : 0;
}
