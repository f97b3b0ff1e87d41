// PNG decoding over stb_image. Images are always decoded to 8-bit RGBA
// (4 bytes a pixel, rows top to bottom), whatever the file stores; images
// wider or taller than 4096 pixels are rejected.
#pragma once

#include <cstdint>

constexpr int WRAPPER_IMAGE_MAX_SIDE = 4096;

// Returns the pixels (free with wrapper_free_rgba) or null; fills w and h.
uint8_t* wrapper_load_rgba(const char* path, int* w, int* h);
void wrapper_free_rgba(uint8_t* pixels);
// Writes an RGBA PNG; 1 on success (used by tools and tests).
int wrapper_save_png(const char* path, const uint8_t* rgba, int w, int h);
