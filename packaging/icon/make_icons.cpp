// Makes the desktop icons from the game's own art: one 16 x 16 cell of a
// sprite sheet, its drawn pixels centred on a transparent 16 x 16 square, then
// enlarged by whole numbers (nearest neighbour), so every size is pixel-exact.
//
//   vintrelplus-icons SHEET CELL OUT_DIR NAME SIZE...
//
// writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each SIZE (a multiple of 16),
// the layout of the hicolor icon theme. Cells are numbered row by row.
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int CELL = 16;  // cell side in sheet pixels; also the smallest icon
constexpr int MAX_SIZE = 1024;

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;  // w * h * 4 bytes, rows top to bottom
  unsigned char* at(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4; }
};

bool drawn(const unsigned char* p) { return p[0] || p[1] || p[2] || p[3]; }

// The cell's drawn pixels centred on a transparent CELL x CELL square (an odd
// margin puts the extra pixel right and below). False for an empty cell.
bool centred_cell(const unsigned char* sheet, int sheet_w, int sheet_h, int cell, Image* out) {
  const int per_row = sheet_w / CELL;
  if (cell < 0 || per_row == 0 || cell >= per_row * (sheet_h / CELL)) return false;
  const int cx = (cell % per_row) * CELL;
  const int cy = (cell / per_row) * CELL;
  auto px = [&](int x, int y) { return sheet + (static_cast<std::size_t>(cy + y) * sheet_w + cx + x) * 4; };
  int x0 = CELL, y0 = CELL, x1 = -1, y1 = -1;
  for (int y = 0; y < CELL; y++) {
    for (int x = 0; x < CELL; x++) {
      if (!drawn(px(x, y))) continue;
      x0 = x < x0 ? x : x0;
      y0 = y < y0 ? y : y0;
      x1 = x > x1 ? x : x1;
      y1 = y > y1 ? y : y1;
    }
  }
  if (x1 < 0) return false;
  const int dx = (CELL - (x1 - x0 + 1)) / 2 - x0;
  const int dy = (CELL - (y1 - y0 + 1)) / 2 - y0;
  out->w = out->h = CELL;
  out->rgba.assign(CELL * CELL * 4, 0);
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) std::memcpy(out->at(x + dx, y + dy), px(x, y), 4);
  }
  return true;
}

Image enlarged(Image& in, int factor) {
  Image out;
  out.w = in.w * factor;
  out.h = in.h * factor;
  out.rgba.resize(static_cast<std::size_t>(out.w) * out.h * 4);
  for (int y = 0; y < out.h; y++) {
    for (int x = 0; x < out.w; x++) std::memcpy(out.at(x, y), in.at(x / factor, y / factor), 4);
  }
  return out;
}

bool parse_int(const char* text, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < 0 || v > MAX_SIZE * 64) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: vintrelplus-icons SHEET CELL OUT_DIR NAME SIZE...\n");
    return 2;
  }
  int cell = 0;
  if (!parse_int(argv[2], &cell)) {
    std::fprintf(stderr, "vintrelplus-icons: bad cell number '%s'\n", argv[2]);
    return 2;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* sheet = stbi_load(argv[1], &w, &h, &channels, 4);
  if (!sheet) {
    std::fprintf(stderr, "vintrelplus-icons: cannot read %s\n", argv[1]);
    return 1;
  }
  Image base;
  const bool ok = centred_cell(sheet, w, h, cell, &base);
  stbi_image_free(sheet);
  if (!ok) {
    std::fprintf(stderr, "vintrelplus-icons: cell %d of %s is empty or outside it\n", cell, argv[1]);
    return 1;
  }
  for (int i = 5; i < argc; i++) {
    int size = 0;
    if (!parse_int(argv[i], &size) || size < CELL || size > MAX_SIZE || size % CELL != 0) {
      std::fprintf(stderr, "vintrelplus-icons: size '%s' is not a multiple of %d up to %d\n",
                   argv[i], CELL, MAX_SIZE);
      return 2;
    }
    const std::string dir = std::string(argv[3]) + "/" + std::to_string(size) + "x" +
                            std::to_string(size) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "/" + argv[4] + ".png";
    Image icon = enlarged(base, size / CELL);
    if (!stbi_write_png(path.c_str(), icon.w, icon.h, 4, icon.rgba.data(), icon.w * 4)) {
      std::fprintf(stderr, "vintrelplus-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
