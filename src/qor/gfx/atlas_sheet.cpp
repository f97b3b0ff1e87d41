// Cutting sprite sheets into cells and scanning glyph sheets for boxes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "qor/core/check.h"
#include "qor/gfx/atlas.h"

namespace {

// Copies the w x h block at (x, y) of the image into out (w pixels a row);
// pixels outside the image are empty.
void gather(const RgbaImage* image, int x, int y, int w, int h, uint32_t* out) {
  for (int r = 0; r < h; r++) {
    for (int c = 0; c < w; c++) out[static_cast<size_t>(r) * w + c] = rgba_pixel(image, x + c, y + r);
  }
}

struct Box {
  int x, y, w, h;  // pixels, relative to the cell
};

// The smallest box around the non-empty pixels of the cell at (cx, cy),
// reading only the part of the cell inside the image. An empty cell gives
// the 1 x 1 box at (0, 0).
Box content_box(const RgbaImage* image, int cx, int cy, int cell_w, int cell_h) {
  const int w = std::min(cell_w, image->width - cx);
  const int h = std::min(cell_h, image->height - cy);
  int min_x = w, min_y = h, max_x = -1, max_y = -1;
  for (int y = 0; y < h; y++) {
    const uint32_t* row = image->pixels + static_cast<size_t>(cy + y) * image->width + cx;
    for (int x = 0; x < w; x++) {
      if (row[x] == 0) continue;
      if (x < min_x) min_x = x;
      if (x > max_x) max_x = x;
      if (y < min_y) min_y = y;
      if (y > max_y) max_y = y;
    }
  }
  if (max_x < 0) return Box{0, 0, 1, 1};
  return Box{min_x, min_y, max_x - min_x + 1, max_y - min_y + 1};
}

// Adds one cell; false when the atlas or the sprite table is full.
bool add_cell(Atlas* atlas, const RgbaImage* image, int cx, int cy, int cell_w, int cell_h,
              unsigned flags, uint32_t* scratch) {
  if (flags & ATLAS_NO_TRIM) {
    gather(image, cx, cy, cell_w, cell_h, scratch);
    return atlas_add_rgba_image(atlas, scratch, cell_w, cell_h, cell_w, flags) != nullptr;
  }
  Box box = content_box(image, cx, cy, cell_w, cell_h);
  const bool empty = box.w == 1 && box.h == 1 && rgba_pixel(image, cx + box.x, cy + box.y) == 0;
  // Rounding an odd box up to even in an even cell keeps the centre offset
  // a whole number of pixels. An empty cell stays a single pixel.
  int stored_w = box.w, stored_h = box.h;
  if (!empty) {
    if (cell_w % 2 == 0 && box.w % 2 == 1) stored_w++;
    if (cell_h % 2 == 0 && box.h % 2 == 1) stored_h++;
  }
  if (box.x + stored_w > cell_w) box.x--;
  if (box.y + stored_h > cell_h) box.y--;

  gather(image, cx + box.x, cy + box.y, stored_w, stored_h, scratch);
  Sprite* sprite = atlas_add_rgba_image(atlas, scratch, stored_w, stored_h, stored_w, flags);
  if (!sprite) return false;
  sprite->trim_x = static_cast<int16_t>(box.x);
  sprite->trim_y = static_cast<int16_t>(box.y);
  sprite->cell_w = static_cast<int16_t>(cell_w);
  sprite->cell_h = static_cast<int16_t>(cell_h);
  sprite->trimmed_w = static_cast<int16_t>(box.w);
  sprite->trimmed_h = static_cast<int16_t>(box.h);
  sprite->centre_x = static_cast<int16_t>(std::trunc((2.0 * box.x + stored_w - cell_w) / 2.0));
  sprite->centre_y = static_cast<int16_t>(std::trunc((2.0 * box.y + stored_h - cell_h) / 2.0));
  return true;
}

// Length of the run of non-key pixels from (x, y) in steps of (dx, dy),
// stopping at the image's edge.
int run_length(const RgbaImage* image, int x, int y, int dx, int dy, uint32_t key) {
  int n = 0;
  while (x < image->width && y < image->height && rgba_pixel(image, x, y) != key) {
    n++;
    x += dx;
    y += dy;
  }
  return n;
}

}  // namespace

int atlas_add_sprite_sheet(Atlas* atlas, SpriteSheet* sheet, unsigned flags) {
  if (!sheet || !sheet->image) return -2;
  QOR_CHECK(sheet->cell_w >= 0 && sheet->cell_h >= 0);
  const RgbaImage* image = sheet->image;
  const int cell_w = sheet->cell_w ? sheet->cell_w : image->width;
  const int cell_h = sheet->cell_h ? sheet->cell_h : image->height;
  const int wanted = sheet->count;

  // One cell of scratch: a stored block is never larger than its cell.
  RgbaImage* scratch = rgba_new(cell_w, cell_h);
  if (!scratch) qor_out_of_memory(__LINE__);
  int taken = 0;
  long long col = 0, row = 0;
  while (wanted == 0 || taken < wanted) {
    const long long cx = col * cell_w, cy = row * cell_h;
    if (cy >= image->height) {
      sheet->count = taken;
      break;
    }
    if (!add_cell(atlas, image, static_cast<int>(cx), static_cast<int>(cy), cell_w, cell_h, flags,
                  scratch->pixels)) {
      break;
    }
    taken++;
    if ((col + 1) * cell_w < image->width) {
      col++;
    } else {
      col = 0;
      row++;
    }
  }
  rgba_free(scratch);
  return (wanted != 0 && wanted > taken) ? wanted - taken : 0;
}

int atlas_add_spritesheet_from_rgba(Atlas* atlas, int cell_w, int cell_h, int count,
                                    unsigned flags, RgbaImage* image) {
  if (!image) return -2;
  SpriteSheet sheet = {count, cell_w, cell_h, image};
  return atlas_add_sprite_sheet(atlas, &sheet, flags);
}

int atlas_load_spritesheet(Atlas* atlas, SpriteSheet* sheet, int cell_w, int cell_h, int count,
                           unsigned flags, const char* path) {
  SpriteSheet local;
  if (!sheet) sheet = &local;
  *sheet = SpriteSheet{count, cell_w, cell_h, rgba_load(path)};
  if (!sheet->image) return -2;
  const int result = atlas_add_sprite_sheet(atlas, sheet, flags);
  rgba_free(sheet->image);
  sheet->image = nullptr;
  return result;
}

int atlas_add_glyphs(Atlas* atlas, const RgbaImage* image, unsigned flags) {
  if (!image) return 0;
  const uint32_t key = rgba_pixel(image, 0, 0);
  int glyphs = 0;
  for (int y = 1; y < image->height; y++) {
    for (int x = 1; x < image->width; x++) {
      if (rgba_pixel(image, x, y) == key) continue;
      if (rgba_pixel(image, x - 1, y) != key || rgba_pixel(image, x, y - 1) != key ||
          rgba_pixel(image, x - 1, y - 1) != key) {
        continue;
      }
      const int w = run_length(image, x, y, 1, 0, key);
      const int h = run_length(image, x, y, 0, 1, key);
      const uint32_t* src = image->pixels + static_cast<size_t>(y) * image->width + x;
      Sprite* sprite = atlas_add_rgba_image(atlas, src, w, h, image->width, flags);
      if (!sprite) return -1;
      sprite->cell_w = static_cast<int16_t>(w);
      sprite->cell_h = static_cast<int16_t>(h);
      glyphs++;
    }
  }
  return glyphs;
}

namespace {

// The checks every font loader makes before reading its image.
int font_precheck(Atlas* atlas, Font* font) {
  if (font) *font = Font{};
  if (!atlas) return -1;
  if (!atlas->pixels || atlas->texture) return -2;
  if (!font) return -3;
  return 0;
}

}  // namespace

int atlas_add_font(Atlas* atlas, Font* font, int first_char, const RgbaImage* image) {
  const int check = font_precheck(atlas, font);
  if (check < 0) return check;
  if (!image) return -4;
  font->first_char = first_char & 0xFF;
  font->first_id = sprite_count();
  font->first = sprite_last();
  const int result = atlas_add_glyphs(atlas, image, ATLAS_BORDER_CLEAR);
  font->count = sprite_count() - font->first_id;
  return result < 0 ? -5 : 0;
}

int atlas_load_font(Atlas* atlas, Font* font, int first_char, const char* path) {
  const int check = font_precheck(atlas, font);
  if (check < 0) return check;
  RgbaImage* image = rgba_load(path);
  if (!image) return -4;
  const int result = atlas_add_font(atlas, font, first_char, image);
  rgba_free(image);
  return result;
}
