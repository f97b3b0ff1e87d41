// The generated art in data/: the four sheets must keep the geometry and
// pixel rules the loaders and the drawing code rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qor/gfx/atlas.h"
#include "qor/gfx/rgba_image.h"
#include "qor/gfx/sprite.h"
#include "qor/platform/image/wrapper_image.h"

namespace {

constexpr int CELL = 16;

std::string data_path(const char* name) {
  const char* root = std::getenv("VINTREL_SOURCE_DIR");
  return std::string(root ? root : ".") + "/data/" + name;
}

struct Sheet {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Sheet load_sheet(const char* name) {
  Sheet s;
  std::string path = data_path(name);
  uint8_t* px = wrapper_load_rgba(path.c_str(), &s.w, &s.h);
  if (px) {
    s.rgba.assign(px, px + static_cast<size_t>(s.w) * s.h * 4);
    wrapper_free_rgba(px);
  }
  return s;
}

// Bit depth and colour type from the PNG header (IHDR follows the 8-byte
// signature: length, "IHDR", width, height, depth, colour type).
bool png_is_rgba8(const char* name) {
  std::string path = data_path(name);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t head[26] = {0};
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n == sizeof head && std::memcmp(head + 12, "IHDR", 4) == 0 && head[24] == 8 && head[25] == 6;
}

bool is_mask_pixel(const uint8_t* p) { return p[0] == 128 && p[1] == 128 && p[2] == 128; }

// Counts the non-empty pixels of a cell (any non-zero byte counts, as in
// the loader's trimming) and those of the fighter colour mask.
struct CellCount {
  int filled = 0, mask = 0, opaque = 0;
};

CellCount count_cell(const Sheet& s, int index) {
  CellCount c;
  int per_row = s.w / CELL;
  if (per_row == 0 || index >= per_row * (s.h / CELL)) return c;  // outside the sheet: nothing drawn
  int ox = (index % per_row) * CELL, oy = (index / per_row) * CELL;
  for (int y = 0; y < CELL; ++y) {
    for (int x = 0; x < CELL; ++x) {
      const uint8_t* p = s.at(ox + x, oy + y);
      if (p[0] | p[1] | p[2] | p[3]) ++c.filled;
      if (is_mask_pixel(p)) ++c.mask;
      if (p[3] >= 128) ++c.opaque;
    }
  }
  return c;
}

// Fighter body frames: each is drawn with its colour mask on top.
constexpr int BODY_FRAMES[] = {0,  1,  2,  3,  4,  5,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                               17, 18, 21, 24, 25, 26, 29, 30, 31, 32, 35, 36, 40, 41, 44,
                               48, 49, 50, 51, 52, 53, 54, 56, 57, 60, 61, 62, 63, 65, 67};
// Fist overlays drawn with their mask.
constexpr int MASKED_OVERLAYS[] = {27, 33, 34, 37, 38, 66};
// Overlays and remains drawn without a mask: mid-grey there would only
// waste mask sprites, so none is allowed.
constexpr int UNMASKED_CELLS[] = {6, 7, 22, 23, 28, 39, 45, 46, 47, 55};
// Misc cells the game draws (sword, cursor, arrow, particles).
constexpr int MISC_CELLS[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 30, 31, 32, 34, 35, 36};
// Tile cells the rooms, the menu and the particles draw.
constexpr int TILE_CELLS[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13,  14,  15,  16,
                              17, 18, 19, 20, 21, 22, 24, 25, 30, 31, 32, 33,  34,  35,  38,  40,
                              41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 53,  54,  56,  57,  58,
                              59, 60, 61, 62, 64, 65, 66, 67, 68, 69, 70, 71,  72,  73,  74,  75,
                              76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 89,  91,  92,  93,  94,
                              95, 96, 97, 98, 99, 101, 102, 103, 104, 105, 106, 107, 108, 109, 111};

struct SheetCase {
  const char* name;
  int w, h;  // 0: any size
};

constexpr SheetCase SHEETS[] = {
    {"sprites.png", 128, 144},
    {"misc.png", 128, 80},
    {"tiles.png", 128, 224},
    {"font8x8.png", 0, 0},
};

TEST(ArtSheets, AreRgba8OfTheirSizeAndTransparentPixelsAreEmpty) {
  for (const SheetCase& c : SHEETS) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(png_is_rgba8(c.name));
    Sheet s = load_sheet(c.name);
    ASSERT_FALSE(s.rgba.empty());
    if (c.w) {
      EXPECT_EQ(s.w, c.w);
      EXPECT_EQ(s.h, c.h);
    }
    int stray = 0;
    for (size_t i = 0; i < s.rgba.size(); i += 4)
      if (s.rgba[i + 3] == 0 && (s.rgba[i] | s.rgba[i + 1] | s.rgba[i + 2])) ++stray;
    EXPECT_EQ(stray, 0) << "pixels with alpha 0 but colour";
  }
}

TEST(ArtSheets, ReferencedCellsAreDrawn) {
  struct Table {
    const char* name;
    const int* cells;
    size_t count;
  };
  const Table tables[] = {
      {"sprites.png", BODY_FRAMES, std::size(BODY_FRAMES)},
      {"sprites.png", MASKED_OVERLAYS, std::size(MASKED_OVERLAYS)},
      {"sprites.png", UNMASKED_CELLS, std::size(UNMASKED_CELLS)},
      {"misc.png", MISC_CELLS, std::size(MISC_CELLS)},
      {"tiles.png", TILE_CELLS, std::size(TILE_CELLS)},
  };
  for (const Table& t : tables) {
    Sheet s = load_sheet(t.name);
    ASSERT_FALSE(s.rgba.empty()) << t.name;
    for (size_t i = 0; i < t.count; ++i)
      EXPECT_GT(count_cell(s, t.cells[i]).filled, 0) << t.name << " cell " << t.cells[i];
  }
  // Tile 0 means "nothing" and sprite 0 ends a remains list: never drawn.
  EXPECT_EQ(count_cell(load_sheet("tiles.png"), 0).filled, 0);
}

TEST(ArtSheets, ColourMaskOnlyWhereTheSecondColourIsDrawn) {
  Sheet s = load_sheet("sprites.png");
  ASSERT_FALSE(s.rgba.empty());
  for (int f : BODY_FRAMES) EXPECT_GT(count_cell(s, f).mask, 0) << "body frame " << f;
  for (int f : MASKED_OVERLAYS) EXPECT_GT(count_cell(s, f).mask, 0) << "fist overlay " << f;
  for (int f : UNMASKED_CELLS) EXPECT_EQ(count_cell(s, f).mask, 0) << "cell " << f;
}

// Tiles 46, 96 and 97 are animated by sliding a half-size window over the
// stored image: they must fill the whole cell (or the trimmed image, and so
// the window, shrinks) and repeat with a period of 8 pixels.
TEST(ArtSheets, ScrollingTexturesFillTheCellAndRepeat) {
  Sheet s = load_sheet("tiles.png");
  ASSERT_EQ(s.w, 128);
  ASSERT_GE(s.h, 13 * CELL);
  struct Case {
    int cell;
    bool repeats_across;  // 46 slides sideways too
  };
  for (Case c : {Case{46, true}, Case{96, false}, Case{97, false}}) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(count_cell(s, c.cell).opaque, CELL * CELL);
    int ox = (c.cell % 8) * CELL, oy = (c.cell / 8) * CELL;
    int mismatches = 0;
    for (int y = 0; y < CELL; ++y) {
      for (int x = 0; x < CELL; ++x) {
        const uint8_t* p = s.at(ox + x, oy + y);
        if (std::memcmp(p, s.at(ox + x, oy + (y + 8) % CELL), 4) != 0) ++mismatches;
        if (c.repeats_across && std::memcmp(p, s.at(ox + (x + 8) % CELL, oy + y), 4) != 0) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// Glyph boxes found as the font loader finds them: the top-left pixel is
// the key colour, and a box starts at every non-key pixel whose left, upper
// and upper-left neighbours are all key; its width and height are the runs
// of non-key pixels to the right and downwards.
struct GlyphBox {
  int x, y, w, h;
};

std::vector<GlyphBox> scan_glyph_boxes(const Sheet& s) {
  std::vector<GlyphBox> boxes;
  auto key = [&](int x, int y) { return std::memcmp(s.at(x, y), s.at(0, 0), 4) == 0; };
  for (int y = 1; y < s.h; ++y) {
    for (int x = 1; x < s.w; ++x) {
      if (key(x, y) || !key(x - 1, y) || !key(x, y - 1) || !key(x - 1, y - 1)) continue;
      GlyphBox b{x, y, 0, 0};
      while (x + b.w < s.w && !key(x + b.w, y)) ++b.w;
      while (y + b.h < s.h && !key(x, y + b.h)) ++b.h;
      boxes.push_back(b);
    }
  }
  return boxes;
}

bool glyph_has_ink(const Sheet& s, const GlyphBox& b) {
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (s.at(x, y)[3]) return true;
  return false;
}

TEST(ArtSheets, FontHoldsAll256GlyphsInCodeOrder) {
  Sheet s = load_sheet("font8x8.png");
  ASSERT_FALSE(s.rgba.empty());
  EXPECT_EQ(s.at(0, 0)[3], 255) << "the key colour must be opaque";
  std::vector<GlyphBox> boxes = scan_glyph_boxes(s);
  ASSERT_EQ(boxes.size(), 256u);
  int not_white = 0;
  for (const GlyphBox& b : boxes) {
    EXPECT_EQ(b.h, 8) << "glyph at " << b.x << "," << b.y;
    for (int y = b.y; y < b.y + b.h; ++y) {
      for (int x = b.x; x < b.x + b.w; ++x) {
        const uint8_t* p = s.at(x, y);
        bool white = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
        bool empty = (p[0] | p[1] | p[2] | p[3]) == 0;
        if (!white && !empty) ++not_white;
      }
    }
  }
  EXPECT_EQ(not_white, 0) << "glyph pixels are opaque white or empty";
  // Which codes carry ink pins the order: a box out of place would put ink
  // on a blank code or leave a printed one empty.
  std::vector<bool> inked(256, false);
  for (int c = 33; c <= 126; ++c) inked[c] = true;
  for (int c : {128, 129, 131, 132, 133, 134, 135, 136, 137, 138, 140, 142, 143, 144, 145, 146, 147,
                148, 149, 152, 153, 158, 159})
    inked[c] = true;
  for (int c = 176; c <= 183; ++c) inked[c] = true;
  for (int c = 0; c < 256; ++c) EXPECT_EQ(glyph_has_ink(s, boxes[c]), inked[c]) << "code " << c;
  // Score digits keep one width so numbers do not jitter.
  for (int c = '1'; c <= '9'; ++c) EXPECT_EQ(boxes[c].w, boxes['0'].w) << "digit " << char(c);
  EXPECT_LT(boxes['i'].w, boxes['m'].w) << "letters are proportional";
}

// All four sheets share one 512 x 512 atlas, the fighter sheet twice (its
// colour mask is a second copy). A sheet that no longer fits shifts the mask
// numbering or drops glyphs, so the art has to stay within the budget.
TEST(ArtSheets, FitTogetherInOneAtlas) {
  atlas_init();
  sprites_reset();
  Atlas* atlas = atlas_get(0);
  ASSERT_NE(atlas_create_texture(atlas, 512, 512), nullptr);

  Sheet sprites = load_sheet("sprites.png");
  ASSERT_FALSE(sprites.rgba.empty());
  RgbaImage* doubled = rgba_new(sprites.w, sprites.h * 2);
  ASSERT_NE(doubled, nullptr);
  std::memcpy(doubled->pixels, sprites.rgba.data(), sprites.rgba.size());
  for (int i = 0; i < sprites.w * sprites.h; ++i)
    if (is_mask_pixel(&sprites.rgba[static_cast<size_t>(i) * 4]))
      doubled->pixels[static_cast<size_t>(sprites.w) * sprites.h + i] = 0xFFFFFFFFu;
  const int cells = (sprites.w / CELL) * (sprites.h / CELL) * 2;
  EXPECT_EQ(atlas_add_spritesheet_from_rgba(atlas, CELL, CELL, cells, ATLAS_BORDER_CLEAR, doubled), 0);
  rgba_free(doubled);
  EXPECT_EQ(sprite_count(), cells);

  for (const char* name : {"misc.png", "tiles.png"}) {
    Sheet s = load_sheet(name);
    const int count = (s.w / CELL) * (s.h / CELL);
    const int before = sprite_count();
    EXPECT_EQ(atlas_load_spritesheet(atlas, nullptr, CELL, CELL, count, ATLAS_BORDER_CLEAR,
                                     data_path(name).c_str()),
              0)
        << name;
    EXPECT_EQ(sprite_count() - before, count) << name;
  }
  Font font{};
  EXPECT_EQ(atlas_load_font(atlas, &font, 0, data_path("font8x8.png").c_str()), 0);
  EXPECT_EQ(font.count, 256);
  atlas_exit();
  sprites_reset();
}

}  // namespace
