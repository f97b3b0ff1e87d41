/*
 * Checks the sprite atlas: a power-of-two pixel buffer filled with magenta, and images packed
 * inside a one-pixel frame that is left clear or copies edges. It also covers sprite sheets cut
 * into trimmed cells, glyph and font sheets scanned for boxes, pixel conversion to texture
 * formats, and upload. Each test calls atlas_init and sprites_reset and takes atlas 0; TearDown
 * calls atlas_exit and sprites_reset, since the sprite table is shared by every call. Results are
 * read back through at(), which indexes the atlas's row-major pixels, and through stored().
 */
#include <gtest/gtest.h>

#include <vector>

#include "qor/gfx/atlas.h"
#include "tests/support/gfx_images.h"

namespace {

// EMPTY is what a clear frame and pixels outside a source image store. MAGENTA marks atlas space
// that nothing was packed into.
const uint32_t EMPTY = 0;
const uint32_t MAGENTA = rgba(255, 0, 255, 255);
const uint32_t RED = rgba(255, 0, 0, 255);
const uint32_t WHITE = rgba(255, 255, 255, 255);

class AtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    atlas_init();
    sprites_reset();
    atlas = atlas_get(0);
  }
  void TearDown() override {
    atlas_exit();
    sprites_reset();
  }
  uint32_t at(int x, int y) const {
    return atlas->pixels[static_cast<size_t>(y) * atlas->width + x];
  }
  Atlas* atlas = nullptr;
};

TEST_F(AtlasTest, CreateRoundsToPowersOfTwoAndFillsMagenta) {
  // Sizes round up to powers of two: 100 x 30 becomes 128 x 32. A width of 0 gives 512 x 512 even
  // with height 64, -1 and 8192 fail, and index 16 returns the same atlas as index 0.
  ASSERT_NE(atlas_create_texture(atlas, 100, 30), nullptr);
  EXPECT_EQ(atlas->width, 128);
  EXPECT_EQ(atlas->height, 32);
  EXPECT_EQ(at(0, 0), MAGENTA);
  EXPECT_EQ(at(127, 31), MAGENTA);
  ASSERT_NE(atlas_create_texture(atlas, 0, 64), nullptr);
  EXPECT_EQ(atlas->width, 512);
  EXPECT_EQ(atlas->height, 512);
  EXPECT_EQ(atlas_create_texture(atlas, -1, 64), nullptr);
  EXPECT_EQ(atlas_create_texture(atlas, 8192, 64), nullptr);
  EXPECT_EQ(atlas_get(16), atlas_get(0));
}

TEST_F(AtlasTest, FirstImageLandsAtOneOneInsideAnEmptyFrame) {
  atlas_create_texture(atlas, 16, 16);
  const ImagePtr image = make_image(2, 3, RED);
  // The sprite sits at (1, 1), so the clear frame fits in column 0 and row 0 and in column 3 and
  // row 4, past its 2 x 3 pixels.
  const Sprite* s = atlas_add_rgba_image(atlas, image->pixels, 2, 3, 2, ATLAS_BORDER_CLEAR);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(sprite_get_id(s), 0);
  EXPECT_EQ(s->x, 1);
  EXPECT_EQ(s->y, 1);
  EXPECT_EQ(s->w, 2);
  EXPECT_EQ(s->h, 3);
  EXPECT_EQ(s->atlas, atlas);
  // The frame occupies (0, 0) to (w + 1, h + 1); outside it stays magenta.
  for (int y = 0; y <= 4; y++) {
    for (int x = 0; x <= 3; x++) {
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 3;
      EXPECT_EQ(at(x, y), inside ? RED : EMPTY) << x << "," << y;
    }
  }
  EXPECT_EQ(at(4, 0), MAGENTA);
  EXPECT_EQ(at(0, 5), MAGENTA);
}

TEST_F(AtlasTest, ClampAndWrapFramesRepeatEdges) {
  const uint32_t A = rgba(1, 0, 0, 255), B = rgba(2, 0, 0, 255), C = rgba(3, 0, 0, 255),
                 D = rgba(4, 0, 0, 255);
  const uint32_t image[4] = {A, B, C, D};  // rows [A B] [C D]
  struct Case {
    unsigned flags;
    std::vector<std::vector<uint32_t>> framed;  // rows y 0..3, columns x 0..3
  };
  // Clamp copies the nearest edge pixel into the frame. Wrap copies the opposite edge, so the left
  // frame column takes the image's right column and corner (0, 0) takes D, the bottom-right pixel.
  const Case cases[] = {
      {ATLAS_BORDER_CLAMP, {{A, A, B, B}, {A, A, B, B}, {C, C, D, D}, {C, C, D, D}}},
      {ATLAS_BORDER_WRAP, {{D, C, D, C}, {B, A, B, A}, {D, C, D, C}, {B, A, B, A}}},
      // Clamp wins over wrap.
      {ATLAS_BORDER_CLAMP | ATLAS_BORDER_WRAP | ATLAS_BORDER_CLEAR,
       {{A, A, B, B}, {A, A, B, B}, {C, C, D, D}, {C, C, D, D}}},
  };
  for (const Case& c : cases) {
    atlas_create_texture(atlas, 16, 16);
    ASSERT_NE(atlas_add_rgba_image(atlas, image, 2, 2, 2, c.flags), nullptr);
    for (int y = 0; y < 4; y++) {
      for (int x = 0; x < 4; x++) EXPECT_EQ(at(x, y), c.framed[y][x]) << c.flags << " " << x << "," << y;
    }
  }
}

// The stored block of a sprite, row by row.
std::vector<uint32_t> stored(const Atlas* atlas, const Sprite* s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s->h; y++) {
    for (int x = 0; x < s->w; x++) out.push_back(atlas->pixels[(s->y + y) * atlas->width + s->x + x]);
  }
  return out;
}

TEST_F(AtlasTest, CellsAreTrimmedAndRoundedToEvenSizes) {
  struct Case {
    const char* what;
    int x, y, w, h;  // content rectangle in a 16 x 16 cell; w = 0: empty cell
    int trim_x, trim_y, stored_w, stored_h, trimmed_w, trimmed_h, centre_x, centre_y;
  };
  // Trim finds the content box. An odd size grows by one pixel to the right or down, or left or up
  // when that would leave the cell: width 3 at x 13 becomes columns 12..15. centre_x is the stored
  // centre minus the cell's: columns 3..6 centre at 5, less 8, is -3.
  const Case cases[] = {
      {"odd box in the middle", 3, 4, 3, 7, 3, 4, 4, 8, 3, 7, -3, 0},
      {"odd box at the right edge grows left", 13, 0, 3, 16, 12, 0, 4, 16, 3, 16, 6, 0},
      {"odd box at the bottom edge grows up", 0, 11, 2, 5, 0, 10, 2, 6, 2, 5, -7, 5},
      {"even box", 6, 2, 4, 2, 6, 2, 4, 2, 4, 2, 0, -5},
      {"empty cell is one pixel at the corner", 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, -7, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts on a fresh sprite table, so its sprite is id 0, and reuses the atlas
    // pointer taken in SetUp.
    atlas_init();
    sprites_reset();
    atlas_create_texture(atlas, 64, 64);
    ImagePtr sheet = make_image(16, 16);
    if (c.w) fill_rect(sheet.get(), c.x, c.y, c.w, c.h, RED);
    ASSERT_EQ(atlas_add_spritesheet_from_rgba(atlas, 16, 16, 0, ATLAS_BORDER_CLEAR, sheet.get()), 0);
    ASSERT_EQ(sprite_count(), 1);
    const Sprite* s = sprite_get(0);
    EXPECT_EQ(s->trim_x, c.trim_x);
    EXPECT_EQ(s->trim_y, c.trim_y);
    EXPECT_EQ(s->w, c.stored_w);
    EXPECT_EQ(s->h, c.stored_h);
    EXPECT_EQ(s->trimmed_w, c.trimmed_w);
    EXPECT_EQ(s->trimmed_h, c.trimmed_h);
    EXPECT_EQ(s->cell_w, 16);
    EXPECT_EQ(s->cell_h, 16);
    EXPECT_EQ(s->centre_x, c.centre_x);
    EXPECT_EQ(s->centre_y, c.centre_y);
    // The stored block is the cell's pixels at the trim position.
    std::vector<uint32_t> want;
    for (int y = 0; y < s->h; y++) {
      for (int x = 0; x < s->w; x++) want.push_back(rgba_pixel(sheet.get(), s->trim_x + x, s->trim_y + y));
    }
    EXPECT_EQ(stored(atlas, s), want);
  }
}

TEST_F(AtlasTest, NoTrimStoresWholeCells) {
  atlas_create_texture(atlas, 64, 64);
  ImagePtr sheet = make_image(16, 8);
  set_pixel(sheet.get(), 5, 5, RED);
  // With ATLAS_NO_TRIM, the 16 x 8 sheet gives two whole 8 x 8 sprites with centre 0, and pixel
  // (5, 5) keeps its place in the stored block.
  ASSERT_EQ(atlas_add_spritesheet_from_rgba(atlas, 8, 8, 0, ATLAS_NO_TRIM | ATLAS_BORDER_CLEAR, sheet.get()), 0);
  ASSERT_EQ(sprite_count(), 2);
  EXPECT_EQ(sprite_get(0)->w, 8);
  EXPECT_EQ(sprite_get(0)->centre_x, 0);
  EXPECT_EQ(stored(atlas, sprite_get(0))[5 * 8 + 5], RED);
}

TEST_F(AtlasTest, CellsAreVisitedRowByRowAndCountsReported) {
  // 3 x 2 cells of 8 pixels, each with one pixel at (cell index, 1).
  ImagePtr sheet = make_image(24, 16);
  // Cell k's pixel sits at column k of its cell. sprite k's trim_x equalling k shows cells are
  // taken left to right in each row, top row first.
  for (int k = 0; k < 6; k++) set_pixel(sheet.get(), (k % 3) * 8 + k, (k / 3) * 8 + 1, RED);

  atlas_create_texture(atlas, 128, 128);
  // A count of 0 takes every cell; afterwards count holds how many were added.
  SpriteSheet all = {0, 8, 8, sheet.get()};
  EXPECT_EQ(atlas_add_sprite_sheet(atlas, &all, ATLAS_BORDER_CLEAR), 0);
  EXPECT_EQ(all.count, 6);
  for (int k = 0; k < 6; k++) EXPECT_EQ(sprite_get(k)->trim_x, k) << k;

  SpriteSheet some = {4, 8, 8, sheet.get()};
  EXPECT_EQ(atlas_add_sprite_sheet(atlas, &some, ATLAS_BORDER_CLEAR), 0);
  EXPECT_EQ(some.count, 4);
  SpriteSheet too_many = {8, 8, 8, sheet.get()};
  // Asking for 8 of the 6 cells returns 2 and adds all 6, bringing the table to 6 + 4 + 6 = 16.
  EXPECT_EQ(atlas_add_sprite_sheet(atlas, &too_many, ATLAS_BORDER_CLEAR), 2);
  EXPECT_EQ(too_many.count, 6);
  EXPECT_EQ(sprite_count(), 16);
  // Cell size 0 makes the whole 24 x 16 image one cell, sprite 16; a null image returns -2.
  SpriteSheet whole_image = {0, 0, 0, sheet.get()};
  EXPECT_EQ(atlas_add_sprite_sheet(atlas, &whole_image, ATLAS_BORDER_CLEAR), 0);
  EXPECT_EQ(sprite_get(16)->cell_w, 24);
  EXPECT_EQ(atlas_add_spritesheet_from_rgba(atlas, 8, 8, 0, 0, nullptr), -2);
}

TEST_F(AtlasTest, CellsReachingPastTheImageReadOnlyInsideIt) {
  // 20 x 20 with 16-pixel cells: the right and bottom cells are partly outside.
  ImagePtr sheet = make_image(20, 20);
  fill_rect(sheet.get(), 19, 0, 1, 20, RED);   // last column, odd width 1
  fill_rect(sheet.get(), 0, 19, 3, 1, WHITE);  // last row
  atlas_create_texture(atlas, 64, 64);
  SpriteSheet s = {0, 16, 16, sheet.get()};
  EXPECT_EQ(atlas_add_sprite_sheet(atlas, &s, ATLAS_BORDER_CLEAR), 0);
  ASSERT_EQ(s.count, 4);
  // Cell (16, 0) spans image columns 16..31, but only 16..19 exist. The red line at 19 is its
  // column 3, and rounding the width to 2 takes column 20, read as EMPTY. The bottom cell is the
  // same case turned; stored index w is the first pixel of its second row.
  const Sprite* right = sprite_get(1);  // cell at (16, 0): content in its column 3
  EXPECT_EQ(right->trim_x, 3);
  EXPECT_EQ(right->w, 2);  // rounded up; the second column lies outside the image
  EXPECT_EQ(stored(atlas, right)[0], RED);
  EXPECT_EQ(stored(atlas, right)[1], EMPTY);
  const Sprite* bottom = sprite_get(2);  // cell at (0, 16): content in its row 3
  EXPECT_EQ(bottom->trim_y, 3);
  EXPECT_EQ(bottom->h, 2);
  EXPECT_EQ(stored(atlas, bottom)[bottom->w], EMPTY);
}

TEST_F(AtlasTest, FullAtlasOrSpriteTableStopsAdding) {
  atlas_create_texture(atlas, 32, 32);  // room for one 17 x 17 framed cell
  ImagePtr sheet = make_image(64, 16, RED);
  // Count 0 still returns 0 although only one cell fits. Asking for 3 more returns 3, and (20,
  // 20), past the first framed cell, stays magenta.
  EXPECT_EQ(atlas_add_spritesheet_from_rgba(atlas, 16, 16, 0, ATLAS_BORDER_CLEAR, sheet.get()), 0);
  EXPECT_EQ(sprite_count(), 1);
  EXPECT_EQ(atlas_add_spritesheet_from_rgba(atlas, 16, 16, 3, ATLAS_BORDER_CLEAR, sheet.get()), 3);
  EXPECT_EQ(at(20, 20), MAGENTA);

  atlas_create_texture(atlas, 512, 512);
  // With the table exhausted, the next image fails before anything is drawn, so (1, 1) stays
  // magenta.
  while (sprite_alloc()) {
  }
  const uint32_t px = RED;
  EXPECT_EQ(atlas_add_rgba_image(atlas, &px, 1, 1, 1, 0), nullptr);
  EXPECT_EQ(at(1, 1), MAGENTA);
}

TEST_F(AtlasTest, SpriteTableMasksIdsAndKnowsItsRecords) {
  Sprite* first = sprite_alloc();
  EXPECT_EQ(sprite_get_id(first), 0);
  EXPECT_EQ(sprite_last(), sprite_get(1));
  // Ids 8192 and -8192 give the same record as 0. sprite_last is the record after the one
  // allocated, and a record outside the table has id -1.
  EXPECT_EQ(sprite_get(8192), first);
  EXPECT_EQ(sprite_get(-8192), first);
  Sprite outside = {};
  EXPECT_EQ(sprite_get_id(&outside), -1);
  EXPECT_EQ(sprite_count(), 1);
}

TEST_F(AtlasTest, GlyphSheetIsScannedForBoxes) {
  const uint32_t KEY = RED;
  ImagePtr sheet = make_image(12, 8, KEY);
  fill_rect(sheet.get(), 1, 1, 2, 3, EMPTY);  // glyph 0: 2 x 3
  fill_rect(sheet.get(), 4, 1, 3, 3, WHITE);  // glyph 1: 3 x 3
  fill_rect(sheet.get(), 8, 1, 3, 3, EMPTY);  // glyph 2: 3 x 3, with a white pixel
  set_pixel(sheet.get(), 9, 2, WHITE);
  fill_rect(sheet.get(), 1, 5, 4, 3, WHITE);  // glyph 3 touches the bottom edge
  fill_rect(sheet.get(), 7, 5, 5, 2, EMPTY);  // glyph 4 touches the right edge
  atlas_create_texture(atlas, 64, 64);
  // Glyphs are the rectangles that differ from the sheet's key colour, here red, returned in
  // reading order. Clear or white pixels inside a box are kept, and so are boxes touching the
  // right or bottom edge. Each glyph's cell is its own size, with centre 0.
  EXPECT_EQ(atlas_add_glyphs(atlas, sheet.get(), ATLAS_BORDER_CLEAR), 5);
  const int sizes[5][2] = {{2, 3}, {3, 3}, {3, 3}, {4, 3}, {5, 2}};
  for (int k = 0; k < 5; k++) {
    const Sprite* g = sprite_get(k);
    EXPECT_EQ(g->w, sizes[k][0]) << k;
    EXPECT_EQ(g->h, sizes[k][1]) << k;
    EXPECT_EQ(g->cell_w, g->w);
    EXPECT_EQ(g->cell_h, g->h);
    EXPECT_EQ(g->centre_x, 0);
  }
  EXPECT_EQ(stored(atlas, sprite_get(2))[1 * 3 + 1], WHITE);

  // A sheet keyed on magenta treats red as glyph pixels.
  ImagePtr magenta_keyed = make_image(4, 4, MAGENTA);
  fill_rect(magenta_keyed.get(), 1, 1, 2, 2, RED);
  // Here magenta is the key, so the red square is one 2 x 2 glyph, sprite 5.
  EXPECT_EQ(atlas_add_glyphs(atlas, magenta_keyed.get(), 0), 1);
  EXPECT_EQ(sprite_get(5)->w, 2);
}

TEST_F(AtlasTest, FontLoaderChecksInOrderAndCountsGlyphs) {
  Font font = {1, 2, 3, nullptr};
  // Errors come in order: null atlas -1, no pixel buffer -2, null font -3, unreadable file -4.
  EXPECT_EQ(atlas_load_font(nullptr, &font, 0, "missing.png"), -1);
  EXPECT_EQ(font.count, 0) << "the record is cleared first";
  EXPECT_EQ(atlas_load_font(atlas, &font, 0, "missing.png"), -2) << "no pixel buffer";
  atlas_create_texture(atlas, 64, 64);
  EXPECT_EQ(atlas_load_font(atlas, nullptr, 0, "missing.png"), -3);
  EXPECT_EQ(atlas_load_font(atlas, &font, 0, "/nonexistent/font.png"), -4);

  sprite_alloc();  // the font starts at the next free id
  ImagePtr sheet = make_image(8, 4, RED);
  fill_rect(sheet.get(), 1, 1, 2, 2, WHITE);
  fill_rect(sheet.get(), 4, 1, 3, 2, WHITE);
  // 0x141 is kept as 0x41. first_id is 1 because sprite 0 was taken above, and the two white boxes
  // give count 2.
  EXPECT_EQ(atlas_add_font(atlas, &font, 0x141, sheet.get()), 0);
  EXPECT_EQ(font.first_char, 0x41);
  EXPECT_EQ(font.first_id, 1);
  EXPECT_EQ(font.count, 2);
  EXPECT_EQ(font.first, sprite_get(1));

  ImagePtr big = make_image(200, 40, RED);
  fill_rect(big.get(), 1, 1, 60, 35, WHITE);
  fill_rect(big.get(), 62, 1, 60, 35, WHITE);
  // The two 60 x 35 glyphs cannot both fit in the 64 x 64 atlas, so adding returns -5.
  EXPECT_EQ(atlas_add_font(atlas, &font, 0, big.get()), -5);
  EXPECT_EQ(font.count, 1) << "the glyph that fitted stays in the font";

  EXPECT_EQ(atlas_upload(atlas, 0, ATLAS_FORMAT_RGBA5551), 1);
  // After upload, adding returns -2, the same code as an atlas with no pixels.
  EXPECT_EQ(atlas_add_font(atlas, &font, 0, sheet.get()), -2) << "already uploaded";
}

TEST_F(AtlasTest, ConversionReversesRowsInEveryFormat) {
  // Rows [p00 p01] [p10 p11]; texel row 0 must come from pixel row 1.
  const uint32_t pixels[4] = {rgba(255, 0, 0, 255), rgba(0, 255, 0, 127), rgba(8, 16, 24, 128),
                              rgba(0x9F, 0x5F, 0x3F, 0xF0)};
  uint16_t packed[4];
  // In 5551 each colour keeps its top 5 bits at shifts 11, 6 and 1, and alpha of 128 or more sets
  // bit 0. So 8, 16, 24 give 1, 2, 3, and alpha 127 gives 0.
  atlas_convert_pixels(pixels, 2, 2, ATLAS_FORMAT_RGBA5551, packed);
  EXPECT_EQ(packed[0], (1 << 11) | (2 << 6) | (3 << 1) | 1);    // 8,16,24 and alpha 128 opaque
  EXPECT_EQ(packed[1], (19 << 11) | (11 << 6) | (7 << 1) | 1);
  EXPECT_EQ(packed[2], 0xF801);                                  // opaque red
  EXPECT_EQ(packed[3], 0x07C0);                                  // green, alpha 127 clear
  // 4444 keeps the top 4 bits of each: 0x9F, 0x5F, 0x3F, 0xF0 give 0x953F.
  atlas_convert_pixels(pixels, 2, 2, ATLAS_FORMAT_RGBA4444, packed);
  EXPECT_EQ(packed[3], 0x0F07);
  EXPECT_EQ(packed[1], 0x953F);
  uint8_t alpha[4];
  // ALPHA8 stores each pixel's first rgba() component (8, 0x9F, 255, 0), not its alpha. RGBA8 only
  // swaps the rows.
  atlas_convert_pixels(pixels, 2, 2, ATLAS_FORMAT_ALPHA8, alpha);
  EXPECT_EQ(std::vector<uint8_t>(alpha, alpha + 4), (std::vector<uint8_t>{8, 0x9F, 255, 0}));
  uint32_t same[4];
  atlas_convert_pixels(pixels, 2, 2, ATLAS_FORMAT_RGBA8, same);
  EXPECT_EQ(same[0], pixels[2]);
  EXPECT_EQ(same[3], pixels[1]);
  EXPECT_EQ(atlas_texel_size(ATLAS_FORMAT_RGBA5551), 2u);
}

TEST_F(AtlasTest, UploadEndsFillingAndKeepsThePixels) {
  // A null atlas gives -1 and no pixels gives -2. Upload returns 1 and makes a nonzero texture but
  // keeps the pixels, so update_texture still works while adding images no longer does.
  EXPECT_EQ(atlas_upload(nullptr, 0, ATLAS_FORMAT_RGBA5551), -1);
  EXPECT_EQ(atlas_upload(atlas, 0, ATLAS_FORMAT_RGBA5551), -2);
  atlas_create_texture(atlas, 32, 32);
  const uint32_t px = RED;
  ASSERT_NE(atlas_add_rgba_image(atlas, &px, 1, 1, 1, 0), nullptr);
  EXPECT_EQ(atlas_upload(atlas, 0, ATLAS_FORMAT_RGBA5551), 1);
  const unsigned first = atlas->texture;
  EXPECT_NE(first, 0u);
  EXPECT_NE(atlas->pixels, nullptr);
  EXPECT_EQ(atlas_add_rgba_image(atlas, &px, 1, 1, 1, 0), nullptr) << "the packer is gone";
  EXPECT_EQ(atlas_update_texture(atlas), 1);
  // A recreated context: the texture is made again from the kept pixels.
  atlas_delete_texture(0);
  // Deleting atlas 0's texture zeroes the handle, and a second upload rebuilds it from the kept
  // pixels.
  EXPECT_EQ(atlas->texture, 0u);
  EXPECT_EQ(atlas_upload(atlas, 0, ATLAS_FORMAT_RGBA5551), 1);
  EXPECT_NE(atlas->texture, 0u);
  // Once the pixels are freed, update_texture has nothing to send and returns -1.
  atlas_free_image_data(0);
  EXPECT_EQ(atlas->pixels, nullptr);
  EXPECT_EQ(atlas_update_texture(atlas), -1);
}

TEST_F(AtlasTest, MissingSheetFileIsReported) {
  atlas_create_texture(atlas, 64, 64);
  // A missing file returns -2, sets image to nullptr and adds no sprite.
  SpriteSheet sheet = {5, 1, 1, nullptr};
  EXPECT_EQ(atlas_load_spritesheet(atlas, &sheet, 16, 16, 0, ATLAS_BORDER_CLEAR, "/nonexistent.png"), -2);
  EXPECT_EQ(sheet.image, nullptr);
  EXPECT_EQ(sprite_count(), 0);
}

}  // namespace
