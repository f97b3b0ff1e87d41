/*
 * Keeps one shared table of atlas records and at most one live packer, which belongs to the atlas
 * named by `filling`. atlas_create_texture gives an atlas a magenta power-of-two buffer and a new
 * packer. atlas_add_rgba_image then copies images into the regions that packer hands out, adds an
 * optional frame, and records each image as a sprite. atlas_upload ends the fill, converts the
 * buffer to the chosen format with its rows reversed, and creates the backend texture. Images are
 * accepted only between create and upload (or free), and only by the atlas being filled.
 */
#include "qor/gfx/atlas.h"

#include <cstdlib>
#include <cstring>

#include "qor/gfx/texture_atlas.h"

namespace {

// `packer` and `filling` are set together and cleared together, so `filling` never names an atlas
// that has no packer.
struct AtlasModule {
  Atlas records[ATLAS_COUNT] = {};   // all zero until filled
  TextureAtlas* packer = nullptr;    // the packer of the atlas being filled, or null
  Atlas* filling = nullptr;          // the atlas `packer` belongs to; null with it
};
AtlasModule atlases;

// Masking only wraps correctly when the count is a power of two; with a count of 16, atlas_get(17)
// yields record 1.
static_assert((ATLAS_COUNT & (ATLAS_COUNT - 1)) == 0, "atlas numbers are masked");

// A pixel from bytes in R, G, B, A memory order.
uint32_t pixel_of(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  uint32_t p;
  std::memcpy(&p, bytes, sizeof p);
  return p;
}

void drop_packer() {
  if (atlases.packer) texture_atlas_delete(atlases.packer);
  atlases.packer = nullptr;
  atlases.filling = nullptr;
}

// Gives 1 for n <= 1; for 300 the loop doubles to 512.
int next_power_of_two(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

// Writes the one-pixel frame around the w x h image at (x, y). The frame
// lies in the gap the packer leaves, so it never leaves the buffer.
void write_frame(Atlas* atlas, int x, int y, int w, int h, unsigned flags) {
  // Only one mode applies, chosen by precedence: clamp first, then wrap, then clear.
  const bool clamp = flags & ATLAS_BORDER_CLAMP;
  const bool wrap = !clamp && (flags & ATLAS_BORDER_WRAP);
  const bool clear = !clamp && !wrap && (flags & ATLAS_BORDER_CLEAR);
  if (!clamp && !wrap && !clear) return;
  const size_t stride = static_cast<size_t>(atlas->width);
  auto row = [&](int yy) { return atlas->pixels + static_cast<size_t>(yy) * stride; };
  for (int r = 0; r < h; r++) {
    uint32_t* p = row(y + r);
    // For a row A..Z, clamp writes A on the left and Z on the right; wrap writes Z on the left and
    // A on the right.
    const uint32_t first = p[x], last = p[x + w - 1];
    p[x - 1] = clamp ? first : (wrap ? last : 0);
    p[x + w] = clamp ? last : (wrap ? first : 0);
  }
  // The side columns are already written, so copying w + 2 pixels from x - 1 also fills the four
  // corners from them.
  uint32_t* above = row(y - 1) + (x - 1);
  uint32_t* below = row(y + h) + (x - 1);
  const size_t frame_w = static_cast<size_t>(w) + 2;
  if (clear) {
    std::memset(above, 0, frame_w * sizeof(uint32_t));
    std::memset(below, 0, frame_w * sizeof(uint32_t));
    return;
  }
  const uint32_t* top = row(y) + (x - 1);
  const uint32_t* bottom = row(y + h - 1) + (x - 1);
  std::memcpy(above, clamp ? top : bottom, frame_w * sizeof(uint32_t));
  std::memcpy(below, clamp ? bottom : top, frame_w * sizeof(uint32_t));
}

// Keeps the top 5 bits of R, G and B and the top bit of A; R = 0xFF lands as 31 in bits 11..15.
uint16_t texel_5551(const uint8_t* c) {
  return static_cast<uint16_t>(((c[0] >> 3) << 11) | ((c[1] >> 3) << 6) | ((c[2] >> 3) << 1) |
                               (c[3] >> 7));
}

uint16_t texel_4444(const uint8_t* c) {
  return static_cast<uint16_t>(((c[0] >> 4) << 12) | ((c[1] >> 4) << 8) | ((c[2] >> 4) << 4) |
                               (c[3] >> 4));
}

}  // namespace

// Frees each record's pixels and batch buffers, then zeroes it; backend textures are not deleted
// here.
void atlas_init() {
  drop_packer();
  for (Atlas& a : atlases.records) {
    std::free(a.pixels);
    sprite_batch_free(&a.batches[0]);
    sprite_batch_free(&a.batches[1]);
    a = Atlas{};
  }
}

Atlas* atlas_get(int n) { return &atlases.records[n & (ATLAS_COUNT - 1)]; }
Atlas* atlas_get_full(int n) { return atlas_get(n); }

void atlas_exit() {
  drop_packer();
  for (Atlas& a : atlases.records) {
    std::free(a.pixels);
    if (a.texture) backend_delete_texture(a.texture);
    sprite_batch_free(&a.batches[0]);
    sprite_batch_free(&a.batches[1]);
    a = Atlas{};
  }
}

uint32_t* atlas_create_texture(Atlas* atlas, int width, int height) {
  if (!atlas || width < 0 || height < 0 || width > ATLAS_MAX_SIDE || height > ATLAS_MAX_SIDE) {
    return nullptr;
  }
  drop_packer();
  std::free(atlas->pixels);
  if (atlas->texture) backend_delete_texture(atlas->texture);
  atlas->pixels = nullptr;
  atlas->texture = 0;
  atlas->width = atlas->height = 0;
  // A zero side makes both sides the default, so a 0 x 300 request becomes square.
  if (width == 0 || height == 0) width = height = ATLAS_DEFAULT_SIDE;

  const int w = next_power_of_two(width), h = next_power_of_two(height);
  const size_t count = rgba_pixel_count(w, h);
  uint32_t* pixels = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
  if (!pixels) return nullptr;
  const uint32_t magenta = pixel_of(0xFF, 0x00, 0xFF, 0xFF);
  for (size_t i = 0; i < count; i++) pixels[i] = magenta;

  atlas->pixels = pixels;
  atlas->width = w;
  atlas->height = h;
  atlas->texture = 0;
  // The packer receives the requested size, not the rounded one, so for width 300 the columns
  // 300..511 stay magenta.
  atlases.packer = texture_atlas_new(static_cast<unsigned>(width), static_cast<unsigned>(height), 4);
  atlases.filling = atlas;
  return pixels;
}

Sprite* atlas_add_rgba_image(Atlas* atlas, const uint32_t* src, int w, int h, int stride,
                             unsigned flags) {
  if (!atlas || !atlas->pixels || atlases.filling != atlas || !src) return nullptr;
  if (w <= 0 || h <= 0 || stride < w) return nullptr;
  // The sprite table is checked before packing, so no region is used up for a sprite that could
  // not be recorded.
  if (!sprite_last()) return nullptr;  // the sprite table is full

  // With any border bit set, a 10 x 8 image asks the packer for 11 x 9.
  const int pad = (flags & ATLAS_BORDER_ANY) ? 1 : 0;
  const AtlasRegion region = texture_atlas_get_region(atlases.packer, w + pad, h + pad);
  if (region.x < 0 || region.y < 0) return nullptr;

  const size_t atlas_w = static_cast<size_t>(atlas->width);
  for (int r = 0; r < h; r++) {
    std::memcpy(atlas->pixels + static_cast<size_t>(region.y + r) * atlas_w + region.x,
                src + static_cast<size_t>(r) * static_cast<size_t>(stride),
                static_cast<size_t>(w) * sizeof(uint32_t));
  }
  if (pad) write_frame(atlas, region.x, region.y, w, h, flags);

  Sprite* sprite = sprite_alloc();
  sprite->x = static_cast<int16_t>(region.x);
  sprite->y = static_cast<int16_t>(region.y);
  sprite->w = static_cast<int16_t>(w);
  sprite->h = static_cast<int16_t>(h);
  sprite->atlas = atlas;
  return sprite;
}

size_t atlas_texel_size(TextureFormat format) {
  switch (format) {
    case TextureFormat::rgba8: return 4;
    case TextureFormat::alpha8: return 1;
    case TextureFormat::rgba4444: return 2;
    case TextureFormat::rgba5551: return 2;
  }
  // Reached only for a value outside the listed formats; it is treated as 4-byte RGBA.
  return 4;
}

void atlas_convert_pixels(const uint32_t* pixels, int w, int h, TextureFormat format, void* out) {
  const size_t width = static_cast<size_t>(w);
  for (int row = 0; row < h; row++) {
    // Output row `row` comes from pixel row h - 1 - row; with h = 4, output row 0 is pixel row 3.
    const uint32_t* src = pixels + static_cast<size_t>(h - 1 - row) * width;
    const size_t first = static_cast<size_t>(row) * width;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src);
    switch (format) {
      case TextureFormat::rgba8:
        std::memcpy(static_cast<uint32_t*>(out) + first, src, width * sizeof(uint32_t));
        break;
      case TextureFormat::alpha8:
        // Takes the first byte of each pixel in memory order, which pixel_of fills from r.
        for (size_t x = 0; x < width; x++) static_cast<uint8_t*>(out)[first + x] = bytes[x * 4];
        break;
      case TextureFormat::rgba4444:
        for (size_t x = 0; x < width; x++) {
          static_cast<uint16_t*>(out)[first + x] = texel_4444(bytes + x * 4);
        }
        break;
      case TextureFormat::rgba5551:
        for (size_t x = 0; x < width; x++) {
          static_cast<uint16_t*>(out)[first + x] = texel_5551(bytes + x * 4);
        }
        break;
    }
  }
}

int atlas_upload(Atlas* atlas, int linear, TextureFormat format) {
  if (!atlas) return -1;
  if (!atlas->pixels) return -2;
  // The packer is dropped only when this atlas is the one being filled, so another atlas's fill
  // carries on.
  if (atlases.filling == atlas) drop_packer();
  if (atlas->texture) backend_delete_texture(atlas->texture);
  atlas->texture = 0;

  const size_t count = rgba_pixel_count(atlas->width, atlas->height);
  void* texels = std::malloc(count * atlas_texel_size(format));
  if (!texels) return -3;
  atlas_convert_pixels(atlas->pixels, atlas->width, atlas->height, format, texels);
  int gl_error = 0;
  atlas->texture =
      backend_create_texture(atlas->width, atlas->height, format, texels, linear != 0, &gl_error);
  // The converted texels are freed whether or not the backend call succeeded.
  std::free(texels);
  return (gl_error != 0 || atlas->texture == 0) ? -3 : 1;
}

int atlas_update_texture(Atlas* atlas) {
  if (!atlas || !atlas->pixels || !atlas->texture) return -1;
  // Sends the stored pixels as they are, without the row reversal atlas_upload applies.
  backend_update_texture_rgba8(atlas->texture, atlas->width, atlas->height, atlas->pixels);
  return 1;
}

void atlas_delete_texture(int n) {
  Atlas* atlas = atlas_get(n);
  if (atlas->texture) backend_delete_texture(atlas->texture);
  // The pixel buffer is kept, so atlas_upload can make the texture again.
  atlas->texture = 0;
}

void atlas_free_image_data(int n) {
  Atlas* atlas = atlas_get(n);
  // Dropping the packer first keeps `filling` from naming an atlas whose pixels are gone.
  if (atlases.filling == atlas) drop_packer();
  std::free(atlas->pixels);
  atlas->pixels = nullptr;
}
