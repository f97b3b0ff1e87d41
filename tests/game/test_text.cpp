/*
 * Checks the text routines against a font built by hand in the fixture. wrap_text_ex splits a
 * string into lines by the measured width of each glyph, plot_text draws each glyph after its
 * shadow, and plot_textf cuts formatted text to its buffer. Each test reads its results back from
 * the quads in the atlas's normal batch, so quad counts and vertex positions stand for what was
 * drawn. TearDown resets the atlas, sprites, font and shadow setting so each test starts from
 * scratch.
 */
#include <gtest/gtest.h>

#include "tests/support/gfx_images.h"

#include <cstring>
#include <string>
#include <vector>

#include "game/render/gfx.h"
#include "game/render/text.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"

namespace {

// font8x8 made by hand: 256 glyphs, 8 x 8 each, '|' only 2 wide.
class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    atlas = fresh_test_atlas(512);
    for (int k = 0; k < 256; k++) {
      // Glyph k sits on a 9 px grid of 32 glyphs a row, so 'A' (65) is at x 65 % 32 * 9 = 9, y 65
      // / 32 * 9 = 18; only '|' is narrower.
      Sprite* s = sprite_alloc();
      *s = Sprite{static_cast<int16_t>(k % 32 * 9), static_cast<int16_t>(k / 32 * 9),
                  static_cast<int16_t>(k == '|' ? 2 : 8), 8, 0, 0, 8, 8, 8, 8, 0, 0, atlas};
    }
    glyphs_make_font(&font8x8, 0, 0, 256);
    turtle = Turtle{100, 50, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    turtle_set_angle(0);
  }
  void TearDown() override {
    atlas_exit();
    sprites_reset();
    font8x8 = Font{};
    plot_text_set_shadow(0, 0, 0, 1);
  }
  const SpriteBatch& batch() const { return atlas->batches[SPRITE_BATCH_NORMAL]; }
  Atlas* atlas = nullptr;
};

// Every line wrap_text gives for the text, until it returns null.
std::vector<std::string> wrap_all(const char* text, int width, int keep = 0) {
  std::vector<std::string> lines;
  const char* cursor = text;
  // The cap of 100 lines turns a wrapper that never returns null into a failure instead of an
  // endless loop.
  for (int guard = 0; guard < 100; guard++) {
    const char* line = wrap_text_ex(&cursor, &font8x8, width, keep);
    if (!line) return lines;
    lines.push_back(line);
  }
  ADD_FAILURE() << "the wrapper did not finish";
  return lines;
}

TEST_F(Text, WrapCutsAtSpacesLineBreaksAndInsideLongWords) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* text;
    int width;  // glyphs are 8 wide
    Lines lines;
  };
  const Case cases[] = {
      {"hello world", 70, Lines{"hello", "world"}},
      {"hello world", 200, Lines{"hello world"}},
      // Overflowing at the fifth character keeps the first three.
      {"abcdefgh", 40, Lines{"abc", "def", "gh"}},
      {"ab\ncd", 100, Lines{"ab", "cd"}},
      {"ab\r\ncd", 100, Lines{"ab", "", "cd"}},
      {"  \t ab", 100, Lines{"ab"}},
      {"   ", 100, Lines{""}},
      {"", 100, Lines{}},
      // Narrower than two glyphs: still one character a line.
      {"abc", 12, Lines{"a", "b", "c"}},
      {"abc", 0, Lines{"a", "b", "c"}},
      {"a\n\nb", 4, Lines{"a", "", "", "b"}},
      // '|' is 2 wide: the width is measured per glyph.
      {"|||| |||| xx", 30, Lines{"||||", "||||", "xx"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_all(c.text, c.width), c.lines) << '"' << c.text << "\" width " << c.width;
  }
  // With keep set, the leading spaces that the cases above drop stay in the line.
  EXPECT_EQ(wrap_all("  ab", 100, 1), Lines{"  ab"});
  // A null cursor and a cursor to null text both give null.
  EXPECT_EQ(wrap_text(nullptr, &font8x8, 100), nullptr);
  const char* null_text = nullptr;
  EXPECT_EQ(wrap_text(&null_text, &font8x8, 100), nullptr);
}

TEST_F(Text, WrapLooksAt255CharactersAtATime) {
  const std::string text(300, 'x');
  // Even with room for all 300 characters, one call returns at most 255 of them, and the rest
  // comes on the next call.
  EXPECT_EQ(wrap_all(text.c_str(), 100000), (std::vector<std::string>{std::string(255, 'x'), std::string(45, 'x')}));
}

TEST_F(Text, ShadowIsOneScaledPixelRightAndDownWhateverTheHeading) {
  turtle_set_angle(90);
  turtle_set_scale(2);
  turtle_set_rgba(1, 1, 1, 0.5f);
  const Turtle before = turtle;
  plot_text("AB", GLYPHS_ALIGN_LEFT);
  // Two glyphs give four quads: both shadows first (0 and 1), then both glyphs (2 and 3).
  ASSERT_EQ(batch().count, 4);
  for (int g = 0; g < 2; g++) {
    const SpriteQuad& shadow = batch().quads[g];
    const SpriteQuad& glyph = batch().quads[g + 2];
    for (int i = 0; i < 4; i++) {
      // The offset is 2 px at scale 2 in both x and y, although the heading of 90 turns the glyphs
      // themselves.
      EXPECT_NEAR(shadow.v[i].x - glyph.v[i].x, 2, 1e-3);
      EXPECT_NEAR(shadow.v[i].y - glyph.v[i].y, 2, 1e-3);
    }
    EXPECT_EQ(shadow.v[0].r, 0);
    // An alpha of 0.5 becomes 127 in the vertex bytes, for the shadow and the glyph alike.
    EXPECT_EQ(shadow.v[0].a, 127);
    EXPECT_EQ(glyph.v[0].r, 255);
    EXPECT_EQ(glyph.v[0].a, 127);
  }
  // At heading 90 the line runs down the screen.
  EXPECT_NEAR(batch().quads[3].v[0].y - batch().quads[2].v[0].y, 16, 1e-3);
  // Plotting leaves the turtle's position, heading, scale and colour as they were, byte for byte.
  EXPECT_EQ(std::memcmp(&turtle, &before, sizeof turtle), 0);

  // A red shadow at alpha 0.5 under a glyph at alpha 0.5 gives quad alpha 0.25, or 63.
  plot_text_set_shadow(1, 0, 0, 0.5f);
  // Without a shadow, one glyph adds a single quad: 4 becomes 5.
  plot_text_noshadow("A", 0);
  EXPECT_EQ(batch().count, 5);
  plot_text("A", 0);
  // That call adds its shadow at index 5 and its glyph at index 6.
  EXPECT_EQ(batch().quads[5].v[0].r, 255);
  EXPECT_EQ(batch().quads[5].v[0].g, 0);
  EXPECT_EQ(batch().quads[5].v[0].a, 63);
}

TEST_F(Text, FormattedTextIsCutToItsBuffer) {
  plot_textf(GLYPHS_ALIGN_LEFT, "%d:%s", 12, "ab");
  // "12:ab" is five characters, and each gives a glyph and a shadow.
  EXPECT_EQ(batch().count, 10) << "five glyphs and their shadows";
  atlas->batches[SPRITE_BATCH_NORMAL].count = 0;
  const std::string long_text(3000, 'x');
  plot_textf(GLYPHS_ALIGN_LEFT, "%s%s", long_text.c_str(), long_text.c_str());
  // The 6000 formatted characters are cut to 255, and each of them still gets a shadow.
  EXPECT_EQ(batch().count, 2 * 255);
}

}  // namespace
