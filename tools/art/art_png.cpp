/*
 * Encodes an ArtImage to PNG bytes in memory and writes the file only when the bytes on disk
 * differ and the decoded old pixels differ too; also enlarges images by an integer factor. The
 * encoder streams into a vector through append_bytes, read_file loads any old file whole, and
 * same_picture decodes it for the pixel comparison.
 */
#include "art/art_png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>

namespace {

// Output callback for stbi_write_png_to_func: the context is the vector passed in by
// art_png_write_if_changed, and each chunk the encoder emits is appended after the last.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

bool read_file(const char* path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

// True when the file already holds these pixels as an 8-bit RGBA PNG.
// Pixels are compared rather than bytes, so another encoder version that
// compresses differently does not rewrite up-to-date sheets.
bool same_picture(const std::vector<uint8_t>& file, const ArtImage& img) {
  // Bytes 24 and 25 are the IHDR bit depth and colour type; anything other than 8 and 6 counts as
  // different without decoding, so the file is rewritten.
  if (file.size() < 26 || file[24] != 8 || file[25] != 6) return false;
  int w = 0, h = 0, channels = 0;
  uint8_t* px = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
  if (!px) return false;
  bool same = w == img.w && h == img.h && std::memcmp(px, img.rgba.data(), img.rgba.size()) == 0;
  stbi_image_free(px);
  return same;
}

}  // namespace

ArtWrite art_png_write_if_changed(const char* path, const ArtImage& img) {
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(append_bytes, &png, img.w, img.h, 4, img.rgba.data(), img.w * 4)) {
    std::printf("%s: PNG encoding failed\n", path);
    return ArtWrite::failed;
  }
  std::vector<uint8_t> old;
  // A missing file goes straight to the write; exact byte equality is tried before the decoding
  // pixel comparison.
  if (read_file(path, &old) && (old == png || same_picture(old, img))) return ArtWrite::unchanged;
  FILE* f = std::fopen(path, "wb");
  if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size()) {
    if (f) std::fclose(f);
    std::printf("%s: cannot write\n", path);
    return ArtWrite::failed;
  }
  std::fclose(f);
  return ArtWrite::written;
}

// Each output pixel copies source pixel (x / factor, y / factor); with factor 3, output column 7
// reads source column 2.
void art_image_scale(const ArtImage& src, int factor, ArtImage* out) {
  art_image_init(out, src.w * factor, src.h * factor);
  for (int y = 0; y < out->h; ++y)
    for (int x = 0; x < out->w; ++x)
      std::memcpy(art_pixel(out, x, y), art_pixel(src, x / factor, y / factor), 4);
}
