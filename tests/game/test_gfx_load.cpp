/*
 * Checks how load_gfx and load_gfx_reload pack the sheets of a data folder into the atlas and the
 * sprite registry. The fixture builds that folder in a scratch directory and points the program
 * directory at it. Each test starts from a fresh atlas and an empty registry, and TearDown undoes
 * both and the program directory. The tests cover id ranges in sheet order, the mask half of the
 * fighter sheet, optional and broken sheets, a reload that fails and then succeeds, and the atlas
 * view's single quad.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/gfx_images.h"
#include "tests/support/scratch_dir.h"
#include "game/render/gfx.h"
#include "qor/platform/image/wrapper_image.h"
#include "qor/platform/render_backend.h"
#include "qor/platform/wrapper.h"
#include "qor/util/sine.h"

namespace {

const uint32_t RED = rgba(255, 0, 0, 255);
const uint32_t WHITE = rgba(255, 255, 255, 255);
const uint32_t GREY = rgba(128, 128, 128, 255);
// Same colour as GREY with alpha 0, so the mask test can show that alpha is ignored.
const uint32_t GREY_CLEAR = rgba(128, 128, 128, 0);

// A data folder in a scratch directory with four small sheets; the data
// path is pointed at it for the test.
class LoadGfx : public ::testing::Test {
 protected:
  // The data folder and the program directory are in place before the sheets are written, and the
  // registry is emptied first, so ids start at 0.
  void SetUp() override {
    ASSERT_FALSE(scratch.root().empty());
    root = scratch.root();
    std::filesystem::create_directory(root + "/data");
    wrapper_file_set_program_dir(root.c_str());
    atlas_init();
    sprites_reset();
    write_sheets();
  }
  // Cells are 16x16: two fighter cells, one misc cell and two tile cells. The font's white runs at
  // columns 1–2 and 4–6 make two glyphs, 2 and 3 wide. With one mask per fighter cell that is
  // 4+1+2+2 = 9 sprites.
  void write_sheets() const {
    // Two fighter cells: red block plus two grey pixels, and one grey
    // pixel with alpha 0.
    ImagePtr fighters = make_image(32, 16);
    fill_rect(fighters.get(), 2, 2, 4, 4, RED);
    set_pixel(fighters.get(), 6, 8, GREY);
    set_pixel(fighters.get(), 7, 8, GREY);
    // x = 25 is column 9 of the second cell, which gives mask1 trim 9,3.
    set_pixel(fighters.get(), 16 + 9, 3, GREY_CLEAR);
    save("sprites.png", fighters.get());
    ImagePtr misc_sheet = make_image(16, 16, WHITE);
    save("misc.png", misc_sheet.get());
    ImagePtr tile_sheet = make_image(32, 16, RED);
    save("tiles.png", tile_sheet.get());
    ImagePtr font = make_image(8, 4, RED);
    fill_rect(font.get(), 1, 1, 2, 2, WHITE);
    fill_rect(font.get(), 4, 1, 3, 2, WHITE);
    save("font8x8.png", font.get());
  }
  void TearDown() override {
    atlas_exit();
    sprites_reset();
    wrapper_file_set_program_dir(nullptr);
  }
  std::string path(const char* name) const { return root + "/data/" + name; }
  // The pixels are handed over as raw bytes with the image size, and wrapper_save_png must return
  // 1.
  void save(const char* name, const RgbaImage* image) const {
    ASSERT_EQ(wrapper_save_png(path(name).c_str(), reinterpret_cast<const uint8_t*>(image->pixels),
                               image->width, image->height),
              1);
  }
  void remove(const char* name) const { std::filesystem::remove(path(name)); }
  // Declared before root; root copies its path in SetUp.
  ScratchDir scratch;  // removed with the fixture
  std::string root;
};

// Worked ids: fighter cells 0–1 and their masks 2–3, misc 4, tiles 5–6, glyphs 7–8. Red columns
// 2–5 plus grey at 6 and 7 trim the first cell to x 2, width 6.
TEST_F(LoadGfx, SheetsArePackedInOrderWithTheirIdRanges) {
  EXPECT_EQ(load_gfx(), 0);
  EXPECT_EQ(sprites_id, 0);
  EXPECT_EQ(sprites_count, 4) << "two cells and their two mask cells";
  EXPECT_EQ(misc_id, 4);
  EXPECT_EQ(tiles_id, 5);
  EXPECT_EQ(glyphs_id, 7);
  EXPECT_EQ(sprite_count(), 9);
  EXPECT_EQ(sprites, sprite_get(sprites_id));
  EXPECT_EQ(misc, sprite_get(misc_id));
  EXPECT_EQ(tiles, sprite_get(tiles_id));
  EXPECT_EQ(glyphs, sprite_get(glyphs_id));
  EXPECT_EQ(font8x8.first_id, glyphs_id);
  EXPECT_EQ(font8x8.first_char, 0);
  EXPECT_EQ(font8x8.count, 2);
  EXPECT_EQ(sprite_get(glyphs_id + 1)->w, 3);
  const Atlas* atlas = atlas_get(0);
  EXPECT_EQ(atlas->width, 512);
  EXPECT_NE(atlas->texture, 0u);
  EXPECT_NE(atlas->pixels, nullptr) << "kept for re-uploads";
  EXPECT_EQ(sprites->w, 6) << "red block and grey pixels, columns 2 to 7";
  EXPECT_EQ(sprites->trim_x, 2);
}

TEST_F(LoadGfx, MaskHalfMarksMidGreyPixelsWhateverTheirAlpha) {
  ASSERT_EQ(load_gfx(), 0);
  const Atlas* atlas = atlas_get(0);
  // Reads the kept atlas copy at the sprite's packed position plus an offset inside its trimmed
  // area.
  auto pixel = [&](const Sprite* s, int x, int y) {
    return atlas->pixels[(s->y + y) * atlas->width + s->x + x];
  };
  // Masks fill the second half of the fighter range, so cell n's mask is n + sprites_count/2.
  const Sprite* mask0 = sprite_get(sprites_id + 0 + sprites_count / 2);
  EXPECT_EQ(mask0->trim_x, 6);
  EXPECT_EQ(mask0->trim_y, 8);
  EXPECT_EQ(mask0->trimmed_w, 2);
  EXPECT_EQ(mask0->trimmed_h, 1);
  EXPECT_EQ(pixel(mask0, 0, 0), WHITE);
  EXPECT_EQ(pixel(mask0, 1, 0), WHITE);
  // One row below the two-pixel mask is outside the trimmed area and reads 0.
  EXPECT_EQ(pixel(mask0, 0, 1), 0u);
  const Sprite* mask1 = sprite_get(sprites_id + 1 + sprites_count / 2);
  EXPECT_EQ(mask1->trim_x, 9);
  EXPECT_EQ(mask1->trim_y, 3);
  EXPECT_EQ(pixel(mask1, 0, 0), WHITE);
  EXPECT_EQ(pixel(sprite_get(sprites_id + 1), 0, 0), GREY_CLEAR) << "the sheet itself is unchanged";
}

TEST_F(LoadGfx, MissingOptionalSheetsAreLeftOut) {
  struct Case {
    std::vector<const char*> missing;
    int result;
    int sprites;  // sprite records made
  };
  const Case cases[] = {
      {{"misc.png"}, -2, 8},
      {{"font8x8.png"}, -4, 7},
      {{"misc.png", "tiles.png", "font8x8.png"}, -8, 4},
  };
  // SetUp runs once, so each case clears the atlas and registry and rewrites all sheets itself.
  // Worked counts: without misc 9−1 = 8, without the font 9−2 = 7, with only fighters 4. A texture
  // is still made each time.
  for (const Case& c : cases) {
    atlas_exit();
    sprites_reset();
    write_sheets();
    for (const char* name : c.missing) remove(name);
    EXPECT_EQ(load_gfx(), c.result);
    EXPECT_EQ(sprite_count(), c.sprites);
    EXPECT_NE(atlas_get(0)->texture, 0u);
  }
}

TEST_F(LoadGfx, MissingOrBrokenSpritesSheetIsReported) {
  // Pass 0 deletes the sheet; pass 1 writes text where the PNG was. Both must report the path on
  // stderr and register nothing.
  for (int broken = 0; broken < 2; broken++) {
    if (broken) {
      std::FILE* f = std::fopen(path("sprites.png").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("not a png", f);
      std::fclose(f);
    } else {
      remove("sprites.png");
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_gfx(), GFX_SPRITES_MISSING);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("data/sprites.png"), std::string::npos) << message;
    EXPECT_EQ(sprite_count(), 0);
  }
}

TEST_F(LoadGfx, ReloadKeepsTheCurrentAtlasWhenSpritesSheetFails) {
  ASSERT_EQ(load_gfx(), 0);
  const Atlas* atlas = atlas_get(0);
  const unsigned texture = atlas->texture;
  const uint32_t* pixels = atlas->pixels;
  remove("sprites.png");
  testing::internal::CaptureStderr();
  EXPECT_EQ(load_gfx_reload(), GFX_SPRITES_MISSING);
  // Ends the capture; the text is not checked.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(atlas->texture, texture);
  EXPECT_EQ(atlas->pixels, pixels);
  EXPECT_EQ(sprite_count(), 9);
  EXPECT_EQ(misc_id, 4);
  EXPECT_EQ(sprites->atlas, atlas);

  // Edited art with a third fighter cell: ids are assigned afresh.
  ImagePtr fighters = make_image(48, 16, RED);
  save("sprites.png", fighters.get());
  EXPECT_EQ(load_gfx_reload(), 0);
  EXPECT_EQ(sprites_count, 6);
  EXPECT_EQ(misc_id, 6);
  EXPECT_EQ(glyphs_id, 9);
  EXPECT_EQ(sprite_count(), 11);
  EXPECT_NE(atlas->texture, 0u);
}

TEST_F(LoadGfx, AtlasViewIsOneQuadScaledToTheHeightAtTheTopLeft) {
  init_sine_table();
  ASSERT_EQ(load_gfx(), 0);
  const Atlas* atlas = atlas_get(0);
  backend_reset_stats();
  // Draws the whole 512-wide atlas as one quad at the top left, scaled to 480. The first vertex
  // takes v 512 and the last v 0.
  atlas_view_draw_ex(480);
  EXPECT_EQ(backend_stats().draw_calls, 1);
  EXPECT_EQ(backend_stats().quads, 1);
  // The flushed quad is still in the kept buffer.
  const SpriteQuad& q = atlas->batches[SPRITE_BATCH_NORMAL].quads[0];
  EXPECT_FLOAT_EQ(q.v[0].x, 0);
  EXPECT_FLOAT_EQ(q.v[0].y, 0);
  EXPECT_FLOAT_EQ(q.v[3].x, 480);
  EXPECT_FLOAT_EQ(q.v[3].y, 480);
  EXPECT_EQ(q.v[0].u, 0);
  EXPECT_EQ(q.v[0].v, 512);
  EXPECT_EQ(q.v[3].u, 512);
  EXPECT_EQ(q.v[3].v, 0);
  EXPECT_EQ(q.v[0].a, 255);
}

}  // namespace
