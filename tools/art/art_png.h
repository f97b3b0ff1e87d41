// PNG output for the art tool: 8-bit RGBA through stb_image_write.
#pragma once

#include "art/art_source.h"

enum class ArtWrite { unchanged, written, failed };

// Encodes the image; writes the file only when it does not already hold
// the same pixels, so up-to-date sheets keep their time stamps.
ArtWrite art_png_write_if_changed(const char* path, const ArtImage& img);

// Enlarges by an integer factor (nearest neighbour).
void art_image_scale(const ArtImage& src, int factor, ArtImage* out);
