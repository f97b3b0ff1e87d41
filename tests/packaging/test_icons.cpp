// The installed desktop icons: square PNGs of the hicolor sizes, each an exact
// whole-number enlargement of one cell of the game's own sprite sheet, moved
// by whole pixels to the middle of the square and nothing else.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef VINTREL_ICON_DIR
#error "VINTREL_ICON_DIR names the folder the build writes the icons to"
#endif

namespace {

constexpr int CELL = 16;
constexpr int SIZES[] = {16, 32, 64, 128, 256};

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
  }
};

bool load(const std::string& path, Picture* out) {
  int n = 0;
  unsigned char* px = stbi_load(path.c_str(), &out->w, &out->h, &n, 4);
  if (!px) return false;
  out->rgba.assign(px, px + static_cast<std::size_t>(out->w) * out->h * 4);
  stbi_image_free(px);
  return true;
}

bool same(const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, 4) == 0; }
bool drawn(const unsigned char* p) { return p[0] || p[1] || p[2] || p[3]; }

std::string icon_path(int size) {
  return std::string(VINTREL_ICON_DIR) + "/" + std::to_string(size) + "x" + std::to_string(size) +
         "/apps/" + VINTREL_APP_ID + ".png";
}

// The cell of the sheet as a CELL x CELL picture.
Picture sheet_cell(const Picture& sheet, int cell) {
  const int per_row = sheet.w / CELL;
  Picture c;
  c.w = c.h = CELL;
  for (int y = 0; y < CELL; y++) {
    for (int x = 0; x < CELL; x++) {
      const unsigned char* p = sheet.at((cell % per_row) * CELL + x, (cell / per_row) * CELL + y);
      c.rgba.insert(c.rgba.end(), p, p + 4);
    }
  }
  return c;
}

// True when `small` is `cell` moved by (dx, dy) with nothing but transparency
// around it.
bool is_cell_moved(const Picture& small, const Picture& cell, int dx, int dy) {
  static const unsigned char clear[4] = {0, 0, 0, 0};
  for (int y = 0; y < CELL; y++) {
    for (int x = 0; x < CELL; x++) {
      const int sx = x - dx, sy = y - dy;
      const bool inside = sx >= 0 && sy >= 0 && sx < CELL && sy < CELL;
      if (!same(small.at(x, y), inside ? cell.at(sx, sy) : clear)) return false;
    }
  }
  // Nothing drawn in the cell may have been pushed out of the square.
  for (int y = 0; y < CELL; y++) {
    for (int x = 0; x < CELL; x++) {
      const int ix = x + dx, iy = y + dy;
      if (drawn(cell.at(x, y)) && (ix < 0 || iy < 0 || ix >= CELL || iy >= CELL)) return false;
    }
  }
  return true;
}

TEST(Icons, EverySizeIsTheCellEnlargedExactly) {
  const char* source = std::getenv("VINTREL_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  Picture sheet;
  ASSERT_TRUE(load(std::string(source) + "/data/sprites.png", &sheet));
  const Picture cell = sheet_cell(sheet, VINTREL_ICON_CELL);

  int found_dx = 99, found_dy = 99;
  for (int size : SIZES) {
    SCOPED_TRACE(icon_path(size));
    Picture icon;
    ASSERT_TRUE(load(icon_path(size), &icon));
    ASSERT_EQ(icon.w, size);
    ASSERT_EQ(icon.h, size);

    // Every k x k block holds one colour: a nearest-neighbour enlargement.
    const int k = size / CELL;
    Picture small;
    small.w = small.h = CELL;
    for (int y = 0; y < CELL; y++) {
      for (int x = 0; x < CELL; x++) {
        const unsigned char* p = icon.at(x * k, y * k);
        small.rgba.insert(small.rgba.end(), p, p + 4);
      }
    }
    int mixed = 0;
    for (int y = 0; y < size; y++) {
      for (int x = 0; x < size; x++) mixed += !same(icon.at(x, y), small.at(x / k, y / k));
    }
    EXPECT_EQ(mixed, 0) << "pixels that differ from their block";

    // The 16 x 16 picture is the cell, moved by whole pixels.
    int dx = 99, dy = 99;
    for (int oy = -CELL + 1; oy < CELL && dx == 99; oy++) {
      for (int ox = -CELL + 1; ox < CELL; ox++) {
        if (is_cell_moved(small, cell, ox, oy)) {
          dx = ox;
          dy = oy;
          break;
        }
      }
    }
    ASSERT_NE(dx, 99) << "not a copy of cell " << VINTREL_ICON_CELL;
    if (found_dx == 99) {
      found_dx = dx;
      found_dy = dy;
    }
    EXPECT_EQ(dx, found_dx) << "every size shows the same picture";
    EXPECT_EQ(dy, found_dy);

    // Centred: the margins on opposite sides differ by one pixel at most.
    int x0 = CELL, y0 = CELL, x1 = -1, y1 = -1;
    for (int y = 0; y < CELL; y++) {
      for (int x = 0; x < CELL; x++) {
        if (!drawn(small.at(x, y))) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    ASSERT_GE(x1, 0) << "an empty icon";
    EXPECT_LE(std::abs(x0 - (CELL - 1 - x1)), 1) << "left " << x0 << ", right " << CELL - 1 - x1;
    EXPECT_LE(std::abs(y0 - (CELL - 1 - y1)), 1) << "top " << y0 << ", bottom " << CELL - 1 - y1;
  }
}

}  // namespace
