// A small picture probe for the end-to-end scripts: finds the pixels of one
// colour family in a screenshot and prints how many there are and where.
//
//   image_probe IMAGE RULE   prints "count min_x max_x mean_x max_y"
//
// RULE is one of: yellow (red and green high, blue low), red (red high,
// green and blue low).
#include <stb_image.h>

#include <cstdio>
#include <cstring>

namespace {

bool matches(const char* rule, const unsigned char* p) {
  if (std::strcmp(rule, "yellow") == 0) return p[0] > 150 && p[1] > 150 && p[2] < 90;
  if (std::strcmp(rule, "red") == 0) return p[0] > 150 && p[1] < 70 && p[2] < 70;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: image_probe IMAGE yellow|red\n");
    return 2;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 4);
  if (!px) {
    std::fprintf(stderr, "image_probe: cannot read %s\n", argv[1]);
    return 1;
  }
  long count = 0, sum_x = 0;
  int min_x = w, max_x = -1, max_y = -1;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      if (!matches(argv[2], px + (static_cast<long>(y) * w + x) * 4)) continue;
      count++;
      sum_x += x;
      if (x < min_x) min_x = x;
      if (x > max_x) max_x = x;
      if (y > max_y) max_y = y;
    }
  }
  stbi_image_free(px);
  std::printf("%ld %d %d %ld %d\n", count, count ? min_x : -1, max_x, count ? sum_x / count : -1, max_y);
  return 0;
}
