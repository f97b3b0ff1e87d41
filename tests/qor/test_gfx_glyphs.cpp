/*
 * Tests bitmap text. A Font maps a run of consecutive characters to consecutive sprites, and each
 * character is plotted as a sprite quad in the normal batch. glyphs_batch_plot lays characters out
 * from the turtle, advancing by each glyph's width times the turtle's scale. Alignment shifts the
 * whole run by part or all of its total width. A global callback is asked about every character
 * and can skip it or recolour it. The fixture builds sprites 1..3 at atlas x 0, 10 and 20 with
 * sizes 6x8, 8x7 and 4x6 for 'A', 'B' and 'C'.
 */
#include <gtest/gtest.h>

#include "tests/support/gfx_images.h"

#include <cstring>
#include <string>
#include <vector>

#include "qor/gfx/glyphs.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"

namespace {

// A font of three glyphs for 'A', 'B', 'C' with widths 6, 8 and 4.
class Glyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    atlas = fresh_test_atlas(64);
    sprite_alloc();  // the font does not start at id 0
    const int widths[3] = {6, 8, 4};
    for (int k = 0; k < 3; k++) {
      Sprite* s = sprite_alloc();
      *s = Sprite{static_cast<int16_t>(k * 10), 0, static_cast<int16_t>(widths[k]), static_cast<int16_t>(8 - k),
                  0, 0, 0, 0, 0, 0, 0, 0, atlas};
    }
    // The font starts at sprite 1, begins at 'A' and has 3 glyphs.
    glyphs_make_font(&font, 1, 'A', 3);
    turtle = Turtle{100, 50, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    turtle_set_angle(0);
    // The callback is global, so it is cleared here in case an earlier test left one set.
    glyphs_set_callback(nullptr, nullptr);
  }
  void TearDown() override {
    glyphs_set_callback(nullptr, nullptr);
    atlas_exit();
  }
  const SpriteBatch& batch() const { return atlas->batches[SPRITE_BATCH_NORMAL]; }
  std::vector<float> centres() const {
    std::vector<float> out;
    for (int i = 0; i < batch().count; i++) {
      const SpriteQuad& q = batch().quads[i];
      out.push_back((q.v[0].x + q.v[3].x) / 2);
    }
    return out;
  }
  Atlas* atlas = nullptr;
  Font font = {};
};

TEST_F(Glyphs, ProportionalLayoutInEveryAlignment) {
  struct Case {
    const char* text;
    int align;
    double scale;
    std::vector<float> centres;
  };
  // Left: A's centre is 100 + 3 and B's is 106 + 4. Centre shifts by half the 14-pixel width,
  // giving 96 and 103; right shifts by the whole width, giving 89 and 96. At scale 2, A spans
  // 100..112 and B's centre is 112 + 8 = 120.
  const Case cases[] = {
      {"AB", GLYPHS_ALIGN_LEFT, 1, {103, 110}},
      {"AB", GLYPHS_ALIGN_CENTRE, 1, {96, 103}},
      {"AB", GLYPHS_ALIGN_RIGHT, 1, {89, 96}},
      {"AB", GLYPHS_ALIGN_LEFT, 2, {106, 120}},
      // 'Z' is past the font: drawn as 'C' but adding nothing to the width.
      {"AZ", GLYPHS_ALIGN_RIGHT, 1, {97, 102}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.align));
    // Resetting the count empties the batch between cases without drawing it.
    atlas->batches[SPRITE_BATCH_NORMAL].count = 0;
    turtle_set_scale(c.scale);
    const Turtle before = turtle;
    EXPECT_EQ(glyphs_batch_plot(&font, c.text, c.align, SPRITE_BATCH_NORMAL), 2);
    EXPECT_EQ(centres(), c.centres);
    EXPECT_EQ(std::memcmp(&turtle, &before, sizeof turtle), 0);
  }
  // The last case's second quad is 'Z', which is drawn with the texels of 'C' at x 20.
  EXPECT_EQ(batch().quads[1].v[0].u, 20) << "the last glyph's texels";
}

TEST_F(Glyphs, MeasuringInUnscaledAndScaledUnits) {
  EXPECT_EQ(glyph_w(&font, 'B'), 8);
  EXPECT_EQ(glyph_h(&font, 'C'), 6);
  EXPECT_EQ(glyph_w(&font, 'Z'), 0);
  EXPECT_EQ(glyph_w(&font, '@'), 0);
  EXPECT_EQ(glyph_w(nullptr, 'A'), 0);
  turtle_set_scalex(2);
  turtle_set_scaley(3);
  // (6 + 8 + 4 + 0) * 2 = 36, since 'Z' adds no width.
  EXPECT_FLOAT_EQ(glyphs_w(&font, "ABCZ"), 36);
  // The height is the tallest glyph times the y scale: B's 7 * 3 = 21.
  EXPECT_FLOAT_EQ(glyphs_h(&font, "CB"), 21);
  EXPECT_FLOAT_EQ(glyphs_w(&font, nullptr), 0);
  EXPECT_FLOAT_EQ(glyphs_h(nullptr, "A"), 0);
}

TEST_F(Glyphs, NoFontOrNoGlyphsPlotsNothing) {
  Font empty = {};
  EXPECT_EQ(glyphs_batch_plot(nullptr, "AB", 0, 0), 0);
  EXPECT_EQ(glyphs_batch_plot(&empty, "AB", 0, 0), 0);
  EXPECT_EQ(glyphs_plot_char(nullptr, 'A', 0), 0);
  // A null font returns 0, while a font with no glyphs returns -1.
  EXPECT_EQ(glyphs_plot_char(&empty, 'A', 0), -1);
  EXPECT_EQ(batch().count, 0);
  EXPECT_EQ(glyphs_plot_char(&font, 'B', 0), 1);
  // A single character is centred on the turtle, unlike the left-aligned run, which starts at it.
  EXPECT_EQ(centres(), std::vector<float>{100});
}

TEST_F(Glyphs, LongTextIsCutTo255Characters) {
  const std::string text(300, 'A');
  // Text is cut at 255 characters, so only 255 quads are added.
  EXPECT_EQ(glyphs_batch_plot(&font, text.c_str(), 0, 0), 255);
  EXPECT_EQ(batch().count, 255);
}

struct CallbackLog {
  std::vector<std::pair<int, int>> calls;  // (index, phase)
};

int skip_b_and_colour(int8_t index, int phase, void* user) {
  static_cast<CallbackLog*>(user)->calls.push_back({index, phase});
  // Phase 0 comes before each character, and returning 1 skips that character. A skipped character
  // never reaches phase 1.
  if (phase == 0 && index == 1) return 1;
  if (phase == 1) turtle_set_rgba(0, 1, 0, 1);
  return 0;
}

TEST_F(Glyphs, CallbackSkipsCharactersAndItsColourStays) {
  CallbackLog log;
  glyphs_set_callback(skip_b_and_colour, &log);
  // The return counts all three characters, even the skipped one.
  EXPECT_EQ(glyphs_batch_plot(&font, "ABC", GLYPHS_ALIGN_LEFT, SPRITE_BATCH_NORMAL), 3);
  // B is skipped without advancing: C follows A directly.
  EXPECT_EQ(centres(), (std::vector<float>{103, 108}));
  EXPECT_EQ(log.calls, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}));
  // The callback's colour stays on the turtle, while its position is still restored to x 100.
  EXPECT_FLOAT_EQ(turtle.r, 0);
  EXPECT_FLOAT_EQ(turtle.g, 1);
  EXPECT_DOUBLE_EQ(turtle.x, 100);
}

}  // namespace
