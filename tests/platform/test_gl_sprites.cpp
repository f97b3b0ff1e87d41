// The atlas, sprite batches and text drawn through the real OpenGL backend
// (SDL's offscreen driver) and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qor/core/qor.h"
#include "qor/gfx/atlas.h"
#include "qor/gfx/draw.h"
#include "qor/gfx/glyphs.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/render_backend.h"

namespace {

constexpr int W = 320, H = 200;

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  uint32_t p;
  std::memcpy(&p, bytes, sizeof p);
  return p;
}

class GlSprites : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qor_set_app_name("vintrelplus-test");
    ASSERT_EQ(qor_init(), 1);
    ASSERT_EQ(qor_graphics(W, H, 0, 0), 1);
  }
  static void TearDownTestSuite() {
    atlas_exit();  // textures go while the context still exists
    sprites_reset();
    qor_exit();
  }
  void SetUp() override {
    atlas_exit();
    sprites_reset();
    atlas = atlas_get(0);
    turtle = Turtle{0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    turtle_set_angle(0);
  }

  std::vector<uint8_t> read() {
    std::vector<uint8_t> px(W * H * 4);
    EXPECT_EQ(backend_read_pixels(W, H, px.data()), 1);
    return px;
  }
  // (r, g, b) of a read-back pixel.
  static std::vector<int> at(const std::vector<uint8_t>& px, int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
    return {p[0], p[1], p[2]};
  }
  Atlas* atlas = nullptr;
};

const std::vector<int> BLUE = {0, 0, 255}, RED = {255, 0, 0}, WHITE = {255, 255, 255},
                       YELLOW = {255, 255, 0};

TEST_F(GlSprites, TrimmedSpriteAndTextLandWhereTheyShould) {
  atlas_create_texture(atlas, 64, 64);
  // A 16 x 16 cell holding a red 4 x 4 block at (8, 4): trimmed, its centre
  // lies (+2, -2) from the cell's centre.
  std::vector<uint32_t> cell(16 * 16, 0);
  for (int y = 4; y < 8; y++) {
    for (int x = 8; x < 12; x++) cell[y * 16 + x] = rgba(255, 0, 0, 255);
  }
  RgbaImage sheet = {16, 16, cell.data()};
  ASSERT_EQ(atlas_add_spritesheet_from_rgba(atlas, 16, 16, 0, ATLAS_BORDER_CLEAR, &sheet), 0);
  // Glyphs 'A' (3 x 5, all white) and 'B' (2 x 5, white left column only)
  // on a magenta-keyed sheet.
  const uint32_t key = rgba(255, 0, 255, 255), white = rgba(255, 255, 255, 255);
  std::vector<uint32_t> glyph_px(8 * 7, key);
  for (int y = 1; y < 6; y++) {
    for (int x = 1; x < 4; x++) glyph_px[y * 8 + x] = white;
    glyph_px[y * 8 + 5] = white;
    glyph_px[y * 8 + 6] = 0;
  }
  RgbaImage glyph_sheet = {8, 7, glyph_px.data()};
  Font font;
  ASSERT_EQ(atlas_add_font(atlas, &font, 'A', &glyph_sheet), 0);
  ASSERT_EQ(font.count, 2);
  ASSERT_EQ(atlas_upload(atlas, 0, ATLAS_FORMAT_RGBA5551), 1);

  draw_clear(0, 0, 1);
  turtle_set_scale(4);
  turtle_set_pos_unscaled(100, 100);
  ASSERT_NE(sprite_batch_plot(sprite_get(0), 0, SPRITE_BATCH_NORMAL), nullptr);
  turtle_set_pos_unscaled(40, 150);
  ASSERT_EQ(glyphs_batch_plot(&font, "AB", GLYPHS_ALIGN_LEFT, SPRITE_BATCH_NORMAL), 2);
  backend_reset_stats();
  sprite_batch_draw(atlas);
  EXPECT_EQ(backend_stats().draw_calls, 1);
  EXPECT_EQ(backend_stats().texture_binds, 1);
  const auto px = read();

  // Sprite: x 100..116, y 84..100 on screen.
  EXPECT_EQ(at(px, 101, 85), RED);
  EXPECT_EQ(at(px, 115, 99), RED);
  EXPECT_EQ(at(px, 98, 92), BLUE);
  EXPECT_EQ(at(px, 118, 92), BLUE);
  EXPECT_EQ(at(px, 108, 82), BLUE);
  EXPECT_EQ(at(px, 108, 102), BLUE);
  // Text: 'A' covers x 40..52, 'B' 52..60 with only 52..56 opaque; y 140..160.
  EXPECT_EQ(at(px, 41, 141), WHITE);
  EXPECT_EQ(at(px, 50, 158), WHITE);
  EXPECT_EQ(at(px, 54, 150), WHITE);
  EXPECT_EQ(at(px, 58, 150), BLUE) << "transparent glyph pixels";
  EXPECT_EQ(at(px, 38, 150), BLUE);
  EXPECT_EQ(at(px, 46, 137), BLUE);
  EXPECT_EQ(at(px, 62, 150), BLUE);
}

TEST_F(GlSprites, AdditiveQuadsLieAboveNormalOnesOfTheSameFlush) {
  atlas_create_texture(atlas, 32, 32);
  std::vector<uint32_t> block(4 * 4, rgba(255, 255, 255, 255));
  const Sprite* s = atlas_add_rgba_image(atlas, block.data(), 4, 4, 4, ATLAS_BORDER_CLEAR);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(atlas_upload(atlas, 0, ATLAS_FORMAT_RGBA5551), 1);

  draw_clear(0, 0, 0);
  turtle_set_scale(10);
  turtle_set_pos_unscaled(160, 100);
  // Green additive first, opaque red afterwards: the flush still adds the
  // green on top, giving yellow.
  turtle_set_rgb(0, 1, 0);
  ASSERT_NE(sprite_batch_plot(s, 0, SPRITE_BATCH_ADDITIVE), nullptr);
  turtle_set_rgb(1, 0, 0);
  ASSERT_NE(sprite_batch_plot(s, 0, SPRITE_BATCH_NORMAL), nullptr);
  sprite_batch_draw(atlas);
  const auto px = read();
  EXPECT_EQ(at(px, 160, 100), YELLOW);
  EXPECT_EQ(at(px, 100, 100), (std::vector<int>{0, 0, 0}));
}

}  // namespace
