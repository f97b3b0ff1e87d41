// Reading the art sources: text pixel maps of 16 x 16 cells (sprite sheets)
// and of 8-pixel-tall glyph boxes (the font). The formats are described in
// art/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int ART_CELL = 16;         // sheet cell size, pixels
constexpr int ART_GLYPH_H = 8;       // glyph box height, pixels
constexpr int ART_GLYPH_COUNT = 256; // one glyph per character code
constexpr int ART_FONT_PER_ROW = 16; // glyph boxes per sheet row

// An 8-bit RGBA picture, rows top to bottom.
struct ArtImage {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> rgba;  // w * h * 4 bytes
};

void art_image_init(ArtImage* img, int w, int h);
uint8_t* art_pixel(ArtImage* img, int x, int y);
const uint8_t* art_pixel(const ArtImage& img, int x, int y);

// One cell a source names.
struct ArtCell {
  int index = 0;       // cell number, row by row
  std::string label;   // what it depicts (free text, for the review sheets)
  bool is_mask_body = false;  // listed with "mask" (a fighter body frame)
};

struct ArtSheet {
  std::string name;            // "sprites", "misc", "tiles"
  ArtImage image;              // the whole sheet
  std::vector<ArtCell> cells;  // cells the source defined, in file order
};

// Parses a sheet source; prints "file:line: message" and returns false on
// any error.
bool art_load_sheet(const char* path, ArtSheet* out);

struct ArtGlyph {
  bool defined = false;
  std::string label;
  int w = 0;                  // box width, pixels (its advance)
  std::vector<uint8_t> bits;  // w * ART_GLYPH_H, 1 = white pixel
};

struct ArtFont {
  uint8_t key[4] = {255, 0, 255, 255};  // separator colour, opaque
  ArtGlyph glyphs[ART_GLYPH_COUNT];
};

// Parses the font source; every code 0..255 must be defined exactly once.
bool art_load_font(const char* path, ArtFont* out);

// Where a glyph box sits on the font sheet.
struct ArtGlyphBox {
  int x = 0, y = 0, w = 0;
};

// Lays the glyphs out 16 to a row, each row of boxes starting on the same
// pixel row, 1-pixel key-coloured lines around every box.
void art_font_render(const ArtFont& font, ArtImage* out, ArtGlyphBox boxes[ART_GLYPH_COUNT]);
