// vintrelplus-art <art folder> <data folder> <review folder>
//
// Draws the game's four sheets from the text sources in the art folder
// (sprites.txt, misc.txt, tiles.txt, font.txt), writes them into the data
// folder as 8-bit RGBA PNGs (only files whose bytes change are rewritten)
// and puts review images into the review folder.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "art/art_png.h"
#include "art/art_review.h"
#include "art/art_source.h"

namespace {

// Sheet sizes the game's sprite numbering depends on.
struct SheetSize {
  const char* name;
  int w, h;
};
constexpr SheetSize SHEET_SIZES[] = {
    {"sprites", 128, 144},
    {"misc", 128, 80},
    {"tiles", 128, 224},
};

bool load_checked(const std::string& art_dir, const SheetSize& size, ArtSheet* sheet) {
  std::string path = art_dir + "/" + size.name + ".txt";
  if (!art_load_sheet(path.c_str(), sheet)) return false;
  if (sheet->name != size.name || sheet->image.w != size.w || sheet->image.h != size.h) {
    std::printf("%s: must be 'sheet %s %d %d'\n", path.c_str(), size.name, size.w, size.h);
    return false;
  }
  return true;
}

bool write_sheet(const std::string& path, const ArtImage& img) {
  ArtWrite r = art_png_write_if_changed(path.c_str(), img);
  if (r == ArtWrite::written) std::printf("art: wrote %s\n", path.c_str());
  return r != ArtWrite::failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::printf("usage: %s <art folder> <data folder> <review folder>\n", argv[0]);
    return 2;
  }
  std::string art_dir = argv[1], data_dir = argv[2], review_dir = argv[3];
  static ArtSet set;  // large; kept off the stack
  if (!load_checked(art_dir, SHEET_SIZES[0], &set.sprites) ||
      !load_checked(art_dir, SHEET_SIZES[1], &set.misc) ||
      !load_checked(art_dir, SHEET_SIZES[2], &set.tiles))
    return 1;
  std::string font_path = art_dir + "/font.txt";
  if (!art_load_font(font_path.c_str(), &set.font)) return 1;
  art_font_render(set.font, &set.font_image, set.boxes);

  mkdir(data_dir.c_str(), 0777);
  if (!write_sheet(data_dir + "/sprites.png", set.sprites.image) ||
      !write_sheet(data_dir + "/misc.png", set.misc.image) ||
      !write_sheet(data_dir + "/tiles.png", set.tiles.image) ||
      !write_sheet(data_dir + "/font8x8.png", set.font_image))
    return 1;

  mkdir(review_dir.c_str(), 0777);
  if (!art_review_write(set, art_dir.c_str(), review_dir.c_str())) return 1;
  return 0;
}
