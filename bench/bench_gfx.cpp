// Loading the art into the atlas, and filling the sprite batches for a busy
// frame. Uses the sheets in data/ when all four exist (beside the program or
// in the source tree), else synthetic sheets of the same geometry.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/render/gfx.h"
#include "game/render/text.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/image/wrapper_image.h"
#include "qor/platform/wrapper.h"
#include "qor/util/sine.h"

namespace {

namespace fs = std::filesystem;

const char* const SHEETS[4] = {"sprites.png", "misc.png", "tiles.png", "font8x8.png"};

bool has_all_sheets(const fs::path& folder) {
  std::error_code ec;
  for (const char* name : SHEETS) {
    if (!fs::exists(folder / "data" / name, ec)) return false;
  }
  return true;
}

uint32_t pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  uint32_t p;
  std::memcpy(&p, bytes, sizeof p);
  return p;
}

// A sheet of 16 x 16 cells, each holding a blob of its own size with a few
// mid-grey pixels, so that trimming and the mask have work to do.
void write_cell_sheet(const fs::path& file, int w, int h, uint32_t seed) {
  std::string px(static_cast<size_t>(w) * h * 4, '\0');
  uint32_t* p = reinterpret_cast<uint32_t*>(px.data());
  for (int cy = 0; cy < h; cy += 16) {
    for (int cx = 0; cx < w; cx += 16) {
      seed = seed * 1664525u + 1013904223u;
      const int bw = 4 + static_cast<int>(seed >> 28), bh = 4 + static_cast<int>((seed >> 24) & 11);
      const int x0 = (16 - bw) / 2, y0 = 16 - bh;
      for (int y = y0; y < y0 + bh; y++) {
        for (int x = x0; x < x0 + bw; x++) {
          const bool grey = (x + y) % 7 == 0;
          p[(cy + y) * w + cx + x] = grey ? pixel(128, 128, 128, 255) : pixel(200, 200, 200, 255);
        }
      }
    }
  }
  wrapper_save_png(file.c_str(), reinterpret_cast<const uint8_t*>(px.data()), w, h);
}

// 256 boxes of 8 x 8 on a magenta grid.
void write_font_sheet(const fs::path& file) {
  const int side = 16 * 9 + 1;
  std::string px(static_cast<size_t>(side) * side * 4, '\0');
  uint32_t* p = reinterpret_cast<uint32_t*>(px.data());
  for (int y = 0; y < side; y++) {
    for (int x = 0; x < side; x++) {
      const bool grid = x % 9 == 0 || y % 9 == 0;
      const bool ink = !grid && ((x * 3 + y) % 5 == 0);
      p[y * side + x] = grid ? pixel(255, 0, 255, 255) : (ink ? pixel(255, 255, 255, 255) : 0);
    }
  }
  wrapper_save_png(file.c_str(), reinterpret_cast<const uint8_t*>(px.data()), side, side);
}

// Points the data path at a folder holding data/ with all four sheets.
class ArtFolder {
 public:
  ArtFolder() {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const fs::path beside = n > 0 ? fs::path(exe).parent_path() : fs::path();
    const fs::path source = fs::path(__FILE__).parent_path().parent_path();
    if (!beside.empty() && has_all_sheets(beside)) {
      use(beside, "data beside the program");
    } else if (has_all_sheets(source)) {
      use(source, "data in the source tree");
    } else {
      make_synthetic();
    }
  }
  ~ArtFolder() {
    std::error_code ec;
    if (!temp_.empty()) fs::remove_all(temp_, ec);
  }
  const char* label() const { return label_; }

 private:
  void use(const fs::path& folder, const char* label) {
    wrapper_file_set_program_dir(folder.c_str());
    label_ = label;
  }
  void make_synthetic() {
    std::string pattern = (fs::temp_directory_path() / "vintrel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    temp_ = pattern;
    fs::create_directory(temp_ / "data");
    write_cell_sheet(temp_ / "data" / "sprites.png", 128, 144, 1);
    write_cell_sheet(temp_ / "data" / "misc.png", 128, 80, 2);
    write_cell_sheet(temp_ / "data" / "tiles.png", 128, 224, 3);
    write_font_sheet(temp_ / "data" / "font8x8.png");
    use(temp_, "synthetic sheets");
  }
  fs::path temp_;
  const char* label_ = "";
};

ArtFolder& art() {
  static ArtFolder folder;
  return folder;
}

void reload_art() {
  atlas_exit();
  sprites_reset();
  load_gfx();
}

// Decoding four PNGs, cutting, packing, and converting the atlas for upload.
void BM_load_gfx(benchmark::State& state) {
  state.SetLabel(art().label());
  for (auto _ : state) reload_art();
  state.counters["sprites"] = sprite_count();
  atlas_exit();
  sprites_reset();
}
BENCHMARK(BM_load_gfx)->Unit(benchmark::kMillisecond);

// One busy frame: 2000 sprites in both batches (turned, mirrored, scaled)
// and 200 characters of shadowed text, then the flush.
void BM_fill_batches(benchmark::State& state) {
  state.SetLabel(art().label());
  init_sine_table();
  reload_art();
  char line[41];
  for (int i = 0; i < 40; i++) line[i] = static_cast<char>('A' + i % 26);
  line[40] = '\0';
  for (auto _ : state) {
    for (int i = 0; i < 2000; i++) {
      turtle = Turtle{static_cast<double>(i % 240), static_cast<double>(i % 160), 0, 2, 2,
                      0, 0, 0, 0, 0, 1, 0.5f, 0.25f, 1};
      turtle_set_angle(i * 7);
      sprite_batch_plot(sprite_get(sprites_id + i % sprites_count), i & 1, (i & 7) == 0);
    }
    turtle = Turtle{10, 10, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    turtle_set_angle(0);
    for (int row = 0; row < 5; row++) {
      turtle.y = 10 + row * 10;
      plot_text(line, GLYPHS_ALIGN_LEFT);
    }
    main_sprite_batches_draw();
  }
  state.SetItemsProcessed(state.iterations() * 2200);
  atlas_exit();
  sprites_reset();
}
BENCHMARK(BM_fill_batches)->Unit(benchmark::kMicrosecond);

}  // namespace
