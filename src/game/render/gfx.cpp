/*
 * Loads the game's four PNG sheets from the data folder, adds a mask half to the fighter sheet,
 * and packs all of them into atlas 0 in a fixed order. It records each sheet's first sprite id and
 * record so the rest of the game can address cells by offset. decode_sheets, build_atlas and
 * free_sheets form one pass shared by the first load and the reload. Both stop before touching the
 * atlas when the fighter sheet cannot be decoded, so the reload tears down the old atlas only once
 * a replacement is in hand. gfx_loaded later checks that the sprite table still matches that pass.
 */
#include "game/render/gfx.h"

#include <cstdio>
#include <cstring>

#include "qor/config.h"
#include "qor/files/file.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/wrapper.h"

int sprites_id = 0;
int sprites_count = 0;
int misc_id = 0;
int tiles_id = 0;
int glyphs_id = 0;
Sprite* sprites = nullptr;
Sprite* misc = nullptr;
Sprite* tiles = nullptr;
Sprite* glyphs = nullptr;
Font font8x8 = {};

namespace {

// Every sheet is cut into 16 x 16 cells.
constexpr int CELL = 16;  // sheet cell side, pixels
constexpr const char* SPRITES_FILE = "data/sprites.png";
constexpr const char* MISC_FILE = "data/misc.png";
constexpr const char* TILES_FILE = "data/tiles.png";
constexpr const char* FONT_FILE = "data/font8x8.png";

// The four sheets, decoded; any may be null.
struct Sheets {
  RgbaImage* sprites;  // already doubled with its mask half
  RgbaImage* misc;
  RgbaImage* tiles;
  RgbaImage* font;
};

RgbaImage* load_data_image(const char* name) { return rgba_load(file_data_path(name)); }

// The sheet over twice its height: the lower half is empty except for an
// opaque white pixel under every pixel whose R, G and B are all 128.
RgbaImage* with_mask_half(const RgbaImage* sheet) {
  // A null sheet, or one taller than ATLAS_MAX_SIDE, gives null, which load_gfx then reports as a
  // missing sprites file.
  if (!sheet || sheet->height > ATLAS_MAX_SIDE) return nullptr;
  RgbaImage* doubled = rgba_new(sheet->width, sheet->height * 2);
  if (!doubled) return nullptr;
  const size_t count = rgba_pixel_count(sheet->width, sheet->height);
  std::memcpy(doubled->pixels, sheet->pixels, count * sizeof(uint32_t));
  // The mask half starts right after the copied pixels, and both halves have the same width, so
  // pixel (3, 5) of a 64 x 32 sheet maps to mask pixel (3, 37).
  uint32_t* mask = doubled->pixels + count;
  for (size_t i = 0; i < count; i++) {
    uint8_t c[4];
    // Compares the first three bytes of each pixel as stored in memory, taken as R, G and B.
    std::memcpy(c, &sheet->pixels[i], sizeof c);
    if (c[0] == 128 && c[1] == 128 && c[2] == 128) mask[i] = 0xFFFFFFFFu;
  }
  return doubled;
}

Sheets decode_sheets() {
  Sheets s = {};
  RgbaImage* plain = load_data_image(SPRITES_FILE);
  s.sprites = with_mask_half(plain);
  // The undoubled image is freed once it has been copied; only the doubled one is kept.
  rgba_free(plain);
  s.misc = load_data_image(MISC_FILE);
  s.tiles = load_data_image(TILES_FILE);
  s.font = load_data_image(FONT_FILE);
  return s;
}

// Frees every sheet and leaves all pointers null.
void free_sheets(Sheets* s) {
  rgba_free(s->sprites);
  rgba_free(s->misc);
  rgba_free(s->tiles);
  rgba_free(s->font);
  *s = Sheets{};
}

// fatal: the game cannot go on, and a player who started it from a menu
// must see why.
void report_missing_sprites(const char* what_happens, bool fatal) {
  // When file_data_path gives null, the bare file name is printed instead.
  const char* path = file_data_path(SPRITES_FILE);
  char text[QOR_PATH_MAX + 128];
  std::snprintf(text, sizeof text,
                "cannot load %s: the file is missing or not a readable PNG image; %s",
                path ? path : SPRITES_FILE, what_happens);
  if (fatal) {
    wrapper_fatal_message(text);
  } else {
    std::fprintf(stderr, "%s\n", text);
  }
}

// Records the first record and id before adding the sheet, so the sheet's cells are addressed from
// there; the loader's result is returned unchanged after its failure is printed.
int add_sheet(Atlas* atlas, RgbaImage* image, const char* name, Sprite** first, int* first_id) {
  *first = sprite_last();
  *first_id = sprite_count();
  const int result = atlas_add_spritesheet_from_rgba(atlas, CELL, CELL, 0, ATLAS_BORDER_CLEAR, image);
  if (!image) std::printf("%s: cannot be decoded, its sprites are left out\n", name);
  else if (result != 0) std::printf("%s: %d cells did not fit the atlas\n", name, result);
  return result;
}

// Sprite records made by the last successful load; 0 before one.
int loaded_sprites = 0;

// Packs the decoded sheets into atlas 0 and uploads it.
int build_atlas(Sheets* s) {
  Atlas* atlas = atlas_get(0);
  atlas_create_texture(atlas, ATLAS_DEFAULT_SIDE, ATLAS_DEFAULT_SIDE);

  sprites = sprite_last();
  sprites_id = sprite_count();
  // The fighter sheet goes in first, and its loader result is not added to the total.
  atlas_add_spritesheet_from_rgba(atlas, CELL, CELL, 0, ATLAS_BORDER_CLEAR, s->sprites);
  // Counts the records this sheet added, its mask cells included.
  sprites_count = sprite_count() - sprites_id;

  int result = add_sheet(atlas, s->misc, MISC_FILE, &misc, &misc_id);
  result += add_sheet(atlas, s->tiles, TILES_FILE, &tiles, &tiles_id);

  glyphs = sprite_last();
  glyphs_id = sprite_count();
  const int font_result = atlas_add_font(atlas, &font8x8, 0, s->font);
  // Only the font's -4 and -5 results get a message, but every result is added to the total.
  if (font_result == -4) std::printf("%s: cannot be decoded, text is not drawn\n", FONT_FILE);
  else if (font_result == -5) std::printf("%s: the atlas is full, glyphs are missing\n", FONT_FILE);
  result += font_result;

  // The sprite count is recorded whether or not the upload below succeeds; an upload failure is
  // printed but not returned.
  loaded_sprites = sprite_count();
  const int uploaded = atlas_upload(atlas, 0, ATLAS_FORMAT_RGBA5551);
  if (uploaded < 0) std::printf("atlas upload failed (%d)\n", uploaded);
  return result;
}

}  // namespace

int gfx_loaded() {
  // The table must be nonempty, unchanged in size since the last build, and hold fighter sprites,
  // and the first fighter sprite must still belong to an atlas.
  return loaded_sprites > 0 && sprite_count() == loaded_sprites && sprites_count > 0 &&
         sprite_get(sprites_id)->atlas != nullptr;
}

int load_gfx() {
  Sheets s = decode_sheets();
  if (!s.sprites) {
    report_missing_sprites("the game cannot start without it", true);
    // Frees whichever of the other sheets did decode.
    free_sheets(&s);
    return GFX_SPRITES_MISSING;
  }
  const int result = build_atlas(&s);
  free_sheets(&s);
  return result;
}

int load_gfx_reload() {
  Sheets s = decode_sheets();
  if (!s.sprites) {
    report_missing_sprites("keeping the current art", false);
    free_sheets(&s);
    return GFX_SPRITES_MISSING;
  }
  // The old atlas and sprite table are torn down only now, after the new fighter sheet is known to
  // decode.
  atlas_exit();
  sprites_reset();
  const int result = build_atlas(&s);
  free_sheets(&s);
  return result;
}

void main_sprite_batches_draw() { sprite_batch_draw(atlas_get(0)); }

void atlas_view_draw_ex(double height) {
  Atlas* atlas = atlas_get(0);
  // Writing the test as !(height > 0) also rejects NaN.
  if (!atlas->texture || atlas->width <= 0 || atlas->height <= 0 || !(height > 0)) return;
  Sprite whole = {};
  whole.w = static_cast<int16_t>(atlas->width);
  whole.h = static_cast<int16_t>(atlas->height);
  whole.atlas = atlas;

  // The turtle state is restored before the flush, so the caller keeps its transform.
  const Turtle saved = turtle_save();
  // Example: an atlas 1024 high drawn at height 512 gets scale 0.5, and its centre goes to half
  // its scaled size, which puts the top-left corner at the origin.
  const double scale = height / atlas->height;
  turtle_set_angle(0);
  turtle_set_scale(scale);
  turtle.z = 0;
  turtle_set_rgba(1, 1, 1, 1);
  turtle_set_pos_unscaled(atlas->width * scale * 0.5, atlas->height * scale * 0.5);
  sprite_batch_plot_centered(&whole, 0, SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
  main_sprite_batches_draw();
}

// Uses the display height, so the atlas fills the screen from top to bottom.
void atlas_view_draw() { atlas_view_draw_ex(wrapper_display_h()); }
