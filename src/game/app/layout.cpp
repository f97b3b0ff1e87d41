#include "game/app/layout.h"

#include <cmath>

#include "qor/gfx/atlas.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"

float global_scale = 2.0f;
float game_w = 240.0f;
float game_h = 160.0f;
int layout_landscape = 1;

namespace {

constexpr int DEFAULT_W = 960;
constexpr int DEFAULT_H = 640;

struct Layout {
  int last_w = -1;        // display size seen by the last adjust_layout
  int last_h = -1;
  int remembered_w = DEFAULT_W;  // windowed size to return to
  int remembered_h = DEFAULT_H;
  int fullscreen = 0;     // mirror of the requested mode
};
Layout lay;

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A new window may come with a new GL context: upload the kept atlas pixels
// again.
void gfx_reupload() {
  atlas_delete_texture(0);
  atlas_upload(atlas_get(0), 0, TextureFormat::rgba5551);
}

}  // namespace

int adjust_layout() {
  const float w = qor_w();
  const float h = qor_h();
  if (static_cast<int>(w) == lay.last_w && static_cast<int>(h) == lay.last_h) return 0;
  lay.last_w = static_cast<int>(w);
  lay.last_h = static_cast<int>(h);
  float scale;
  // A scale of 0 (tiny or unknown displays) is never divided by; such
  // displays end at the minimum scale of 2.
  if (h < w) {
    layout_landscape = 1;
    scale = std::floor(2.0f * w / 480.0f + 0.5f);
    if (scale >= 1.0f && h / scale < 160.0f) scale -= 1.0f;
  } else {
    layout_landscape = 0;
    scale = std::floor(2.0f * h / 480.0f + 0.5f);
  }
  if (scale >= 1.0f && w / scale > 288.0f) scale = std::floor(w / 288.0f);
  if (scale >= 1.0f && w / scale > 320.0f) scale = std::floor(w / 320.0f);
  if (!(scale >= 2.0f)) scale = 2.0f;
  global_scale = scale;
  game_w = w / scale;
  game_h = h / scale;
  return 1;
}

void layout_forget() {
  lay.last_w = -1;
  lay.last_h = -1;
}

int main_set_window(int w, int h) {
  if (w == 0 || h == 0) {
    w = DEFAULT_W;
    h = DEFAULT_H;
  } else {
    w = clamp(w, 480, 1440);
    h = clamp(h, 320, 960);
  }
  lay.remembered_w = w;
  lay.remembered_h = h;
  lay.fullscreen = 0;
  const int result = qor_graphics(w, h, 0, 0);
  gfx_reupload();
  return result;
}

int main_set_fullscreen(int on) {
  lay.fullscreen = on;
  if (!on) return main_set_window(lay.remembered_w, lay.remembered_h);
  const int result = qor_graphics(wrapper_desktop_w(), wrapper_desktop_h(), 0, 1);
  gfx_reupload();
  return result;
}

int main_is_fullscreen() { return wrapper_fullscreen(); }
int main_remembered_w() { return lay.remembered_w; }
int main_remembered_h() { return lay.remembered_h; }
void main_set_remembered(int w, int h) {
  lay.remembered_w = w;
  lay.remembered_h = h;
}

void main_cycle_window_size() {
  if (lay.remembered_w < 960) {
    main_set_window(960, 640);
  } else if (lay.remembered_w < 1440) {
    main_set_window(1440, 960);
  } else {
    main_set_window(480, 320);
  }
  gfx_reupload();
}
