#include "game/app/layout.h"

#include <cmath>
#include <cstdio>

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
  int window_lost = 0;    // 1 once a mode change left the game without a window
};
Layout lay;

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A new window may come with a new GL context: upload the kept atlas pixels
// again.
void gfx_reupload() {
  atlas_delete_texture(0);
  atlas_upload(atlas_get(0), 0, TextureFormat::rgba5551);
}

// The windowed size for a requested one: 0 for either side means the
// default, others are clamped to the offered range.
void window_size(int* w, int* h) {
  if (*w == 0 || *h == 0) {
    *w = DEFAULT_W;
    *h = DEFAULT_H;
  } else {
    *w = clamp(*w, 480, 1440);
    *h = clamp(*h, 320, 960);
  }
}

// A mode change that could not open any window (not even the platform's
// fallback) ends the game with a message; running on would draw nowhere.
int after_mode_change(int result) {
  if (result < 0) {
    if (!lay.window_lost) wrapper_fatal_message("no window could be opened; the game ends");
    lay.window_lost = 1;
    qor_quit();
    return result;
  }
  gfx_reupload();
  return result;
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
  window_size(&w, &h);
  lay.remembered_w = w;
  lay.remembered_h = h;
  return after_mode_change(qor_graphics(w, h, 0, 0));
}

int main_set_fullscreen(int on) {
  if (!on) return main_set_window(lay.remembered_w, lay.remembered_h);
  return after_mode_change(qor_graphics(wrapper_desktop_w(), wrapper_desktop_h(), 0, 1));
}

int main_open_start_window(int fullscreen, int stored_w, int stored_h) {
  int result = -1;
  if (fullscreen) {
    result = qor_graphics(wrapper_desktop_w(), wrapper_desktop_h(), 0, 1);
    if (result < 0) std::fprintf(stderr, "%s: full screen failed; using a window\n", qor_app_name());
  }
  lay.window_lost = 0;
  main_set_remembered(stored_w, stored_h);
  if (result < 0) {
    int w = stored_w, h = stored_h;
    window_size(&w, &h);
    result = qor_graphics(w, h, 0, 0);
  }
  if (result < 0) return -1;
  gfx_reupload();
  return result;
}

int main_window_lost() { return lay.window_lost; }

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
}
