// Fuzz target: the sprite-sheet cutter and the glyph scanner, on decoded
// images of any size and content. The input chooses the image size, the
// cell size and count, the border flags and the atlas size; the rest of it
// paints the image with four colours (2 bits a pixel), so cells, empty
// borders and glyph boxes all occur. Every sprite made must lie inside the
// atlas, and every trimmed cell inside its cell.
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/sprite.h"

namespace {

constexpr int MAX_SIDE = 32;          // image pixels per side
constexpr int MAX_INPUT = 16 + MAX_SIDE * MAX_SIDE / 4;
constexpr int SPRITE_TABLE_CLEAR_AT = 2048;

constexpr unsigned FLAG_CHOICES[] = {
    0,
    ATLAS_NO_TRIM,
    ATLAS_BORDER_CLEAR,
    ATLAS_BORDER_CLAMP,
    ATLAS_BORDER_WRAP,
    ATLAS_BORDER_CLAMP | ATLAS_NO_TRIM,
    ATLAS_BORDER_WRAP | ATLAS_BORDER_CLEAR,
};
constexpr int FLAG_COUNT = static_cast<int>(sizeof FLAG_CHOICES / sizeof FLAG_CHOICES[0]);

constexpr TextureFormat FORMATS[] = {ATLAS_FORMAT_RGBA8, ATLAS_FORMAT_ALPHA8,
                                     ATLAS_FORMAT_RGBA4444, ATLAS_FORMAT_RGBA5551};

RgbaImage* paint(FuzzBytes* in) {
  const int w = in->range(1, MAX_SIDE);
  const int h = in->range(1, MAX_SIDE);
  uint32_t colours[4];
  colours[0] = in->byte() & 1 ? 0 : in->u32();  // often the empty pixel
  for (int i = 1; i < 4; i++) colours[i] = in->u32();
  RgbaImage* image = rgba_new(w, h);
  fuzz_require(image != nullptr);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (std::size_t i = 0; i < count; i += 4) {
    const uint8_t bits = in->byte();
    for (std::size_t k = 0; k < 4 && i + k < count; k++) {
      image->pixels[i + k] = colours[(bits >> (2 * k)) & 3];
    }
  }
  return image;
}

// Every record from `first` on: stored inside the atlas, and a trimmed
// sheet cell's stored box inside its cell (whole cells carry no cell box).
void check_sprites(const Atlas* atlas, int first, bool cells) {
  for (int id = first; id < sprite_count(); id++) {
    const Sprite* s = sprite_get(id);
    fuzz_require(s->atlas == atlas);
    fuzz_require(s->w >= 1 && s->h >= 1);
    fuzz_require(s->x >= 0 && s->y >= 0 && s->x + s->w <= atlas->width &&
                 s->y + s->h <= atlas->height);
    if (!cells) continue;
    fuzz_require(s->trim_x >= 0 && s->trim_y >= 0);
    fuzz_require(s->trim_x + s->w <= s->cell_w && s->trim_y + s->h <= s->cell_h);
  }
}

}  // namespace

const FuzzPieces fuzz_pieces = {nullptr, 0, 0, MAX_INPUT};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzBytes in{data, size};
  const int atlas_side = 16 << in.range(0, 2);  // 16 .. 64: small ones run out
  const int cell_w = in.range(0, MAX_SIDE + 4);  // 0: the image's width
  const int cell_h = in.range(0, MAX_SIDE + 4);
  const int count = in.range(0, 24);             // 0: every cell
  const unsigned flags = FLAG_CHOICES[in.range(0, FLAG_COUNT - 1)];
  const TextureFormat format = FORMATS[in.range(0, 3)];
  RgbaImage* image = paint(&in);

  // Clearing the whole sprite table is most of an input's time, so it is
  // cleared only once half full: an input adds at most about 5000 records,
  // so the table never runs full because of earlier inputs.
  if (sprite_count() > SPRITE_TABLE_CLEAR_AT) sprites_reset();
  const int first = sprite_count();
  atlas_init();
  Atlas* atlas = atlas_get(0);
  fuzz_require(atlas_create_texture(atlas, atlas_side, atlas_side) != nullptr);

  const int missing = atlas_add_spritesheet_from_rgba(atlas, cell_w, cell_h, count, flags, image);
  fuzz_require(count == 0 ? missing == 0 : sprite_count() - first + missing == count);
  check_sprites(atlas, first, (flags & ATLAS_NO_TRIM) == 0);

  const int cells = sprite_count();
  Font font;
  const int result = atlas_add_font(atlas, &font, in.byte(), image);
  fuzz_require(result == 0 || result == -5);
  fuzz_require(font.count == sprite_count() - cells);
  check_sprites(atlas, cells, false);

  fuzz_require(atlas_upload(atlas, in.byte() & 1, format) == 1);
  rgba_free(image);
  atlas_exit();
  return 0;
}
