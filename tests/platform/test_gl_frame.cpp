// The real SDL/OpenGL platform in process, with SDL's offscreen driver:
// a frame drawn through the backend is read back pixel by pixel.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "qor/core/intro.h"
#include "qor/core/qor.h"
#include "qor/gfx/draw.h"
#include "qor/gfx/poly.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/render_backend.h"
#include "qor/platform/wrapper.h"

namespace {

class GlFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qor_set_app_name("vintrelplus-test");
    ASSERT_EQ(qor_init(), 1);
    ASSERT_EQ(qor_graphics(320, 200, 0, 0), 1);
  }
  static void TearDownTestSuite() { qor_exit(); }

  std::vector<uint8_t> read() {
    std::vector<uint8_t> px(320 * 200 * 4);
    EXPECT_EQ(backend_read_pixels(320, 200, px.data()), 1);
    return px;
  }
  static const uint8_t* at(const std::vector<uint8_t>& px, int x, int y) {
    return &px[(static_cast<size_t>(y) * 320 + x) * 4];
  }
};

TEST_F(GlFrame, WindowHasTheRequestedSize) {
  EXPECT_EQ(wrapper_display_w(), 320);
  EXPECT_EQ(wrapper_display_h(), 200);
}

TEST_F(GlFrame, ClearAndPolygonReadBack) {
  draw_clear(0.0f, 0.0f, 1.0f);
  poly_draw_start();
  turtle_set_angle(0);
  turtle_set_scale(1);
  turtle_set_rgba(0.0f, 1.0f, 0.0f, 1.0f);
  // A 40-pixel-wide bar pointing up from (100, 150) to y = 110.
  turtle_set_pos_unscaled(100, 150);
  poly_bar(20, 40, 20);
  poly_draw_end();
  const auto px = read();
  const uint8_t* inside = at(px, 100, 130);
  EXPECT_EQ(inside[0], 0);
  EXPECT_EQ(inside[1], 255);
  EXPECT_EQ(inside[2], 0);
  const uint8_t* outside = at(px, 10, 10);
  EXPECT_EQ(outside[0], 0);
  EXPECT_EQ(outside[1], 0);
  EXPECT_EQ(outside[2], 255);
  // The bar's top edge: y = 110 is inside, 105 is not.
  EXPECT_EQ(at(px, 100, 112)[1], 255);
  EXPECT_EQ(at(px, 100, 105)[1], 0);
}

TEST_F(GlFrame, TexturedQuadIn5551WithAlphaCutout) {
  // A 2x1 texture: opaque orange (31,16,0,1) and a transparent texel.
  const uint16_t texels[2] = {static_cast<uint16_t>((31 << 11) | (16 << 6) | (0 << 1) | 1),
                              static_cast<uint16_t>((31 << 11) | 0)};
  int err = -1;
  const unsigned tex = backend_create_texture(2, 1, TextureFormat::rgba5551, texels, false, &err);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(err, 0);
  draw_clear(0.0f, 0.0f, 0.0f);
  BatchVertex v[4] = {};
  // Left half of the screen shows texel 0, the right half texel 1.
  const float xs[4] = {0, 0, 320, 320}, ys[4] = {0, 200, 0, 200};
  const int16_t us[4] = {0, 0, 2, 2}, vs[4] = {1, 0, 1, 0};
  for (int i = 0; i < 4; i++) {
    v[i].x = xs[i];
    v[i].y = ys[i];
    v[i].u = us[i];
    v[i].v = vs[i];
    v[i].r = v[i].g = v[i].b = v[i].a = 255;
  }
  const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
  backend_reset_stats();
  backend_bind_texture(tex, 2, 1);
  backend_draw_quads(v, 1, idx, false);
  EXPECT_EQ(backend_stats().draw_calls, 1);
  EXPECT_EQ(backend_stats().texture_binds, 1);
  const auto px = read();
  EXPECT_EQ(at(px, 80, 100)[0], 255);
  EXPECT_EQ(at(px, 80, 100)[1], 132);  // 16/31 of 255, as 5551 reads back
  EXPECT_EQ(at(px, 240, 100)[0], 0) << "alpha 0 leaves the background";
  backend_delete_texture(tex);
}

}  // namespace

namespace {

// The framework's intro screen: shades of pure green only, the triangles
// standing out from the pulsing background.
TEST_F(GlFrame, IntroDrawsGreenTrianglesOnGreen) {
  state_switch(qor_intro_state());
  state_render();
  std::vector<uint8_t> px(320 * 200 * 4);
  ASSERT_EQ(backend_read_pixels(320, 200, px.data()), 1);
  int non_green = 0;
  std::set<int> greens;
  for (size_t i = 0; i < px.size(); i += 4) {
    if (px[i] > 2 || px[i + 2] > 2) non_green++;
    greens.insert(px[i + 1]);
  }
  EXPECT_EQ(non_green, 0);
  EXPECT_GE(greens.size(), 2u);
  // The centre is where the three triangles meet.
  const uint8_t* centre = &px[(100 * 320 + 160) * 4];
  const uint8_t* corner = &px[(2 * 320 + 2) * 4];
  EXPECT_NE(centre[1], corner[1]);
}

}  // namespace

namespace {

// Window sizes from the requested ones (0 = the desktop's, halved when
// windowed), and the GL context kept across re-creation: drawing still works
// in the new window.
TEST_F(GlFrame, WindowSizesAndTheContextSurviveRecreation) {
  const int dw = wrapper_desktop_w(), dh = wrapper_desktop_h();
  ASSERT_GT(dw, 0);
  const struct {
    int w, h, want_w, want_h;
  } cases[] = {{960, 0, 480, dh / 2}, {0, 0, dw / 2, dh / 2}, {320, 200, 320, 200}};
  for (const auto& c : cases) {
    ASSERT_EQ(qor_graphics(c.w, c.h, 0, 0), 1);
    EXPECT_EQ(wrapper_display_w(), c.want_w) << c.w << "x" << c.h;
    EXPECT_EQ(wrapper_display_h(), c.want_h) << c.w << "x" << c.h;
  }
  draw_clear(0.0f, 1.0f, 0.0f);
  const auto px = read();
  EXPECT_EQ(at(px, 160, 100)[1], 255);
  EXPECT_EQ(at(px, 160, 100)[0], 0);
}

}  // namespace
