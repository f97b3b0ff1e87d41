// The turtle's aiming and the polygons drawn at it: fans, circles and the
// limits of the frame's polygon arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "qor/config.h"
#include "qor/gfx/poly.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/headless/headless.h"
#include "qor/util/sine.h"

namespace {

class TurtlePoly : public ::testing::Test {
 protected:
  void SetUp() override {
    init_sine_table();
    start_at_100_50();
  }
  static void start_at_100_50() {
    turtle_reset();
    turtle_set_scale(1);  // a reset turtle has no scale until one is set
    turtle_set_pos_unscaled(100, 50);
  }
};

TEST_F(TurtlePoly, PointingAtATargetThenMovingReachesIt) {
  const struct {
    double x, y, angle_from_up;
  } targets[] = {
      {100, 10, 0},      // straight up the screen
      {140, 50, 90},     // right
      {60, 50, -90},     // left
      {130, 80, 135},    // down and right
      {70, 20, -45},
  };
  for (const auto& t : targets) {
    start_at_100_50();
    EXPECT_NEAR(turtle_angle_to(t.x, t.y), t.angle_from_up, 1e-9) << t.x << "," << t.y;
    turtle_point_at(t.x, t.y);
    EXPECT_NEAR(turtle_angle_to(t.x, t.y), 0.0, 1e-9);
    turtle_move(std::hypot(t.x - 100, t.y - 50));
    EXPECT_NEAR(turtle.x, t.x, 0.05) << t.x << "," << t.y;
    EXPECT_NEAR(turtle.y, t.y, 0.05) << t.x << "," << t.y;
  }
  // Behind the turtle: half a turn either way.
  start_at_100_50();
  EXPECT_NEAR(std::fabs(turtle_angle_to(100, 90)), 180.0, 1e-9);
}

TEST_F(TurtlePoly, CircleIsAFanFromItsCentreToItsRim) {
  constexpr int SEGMENTS = 8;
  constexpr double RADIUS = 10;
  turtle_set_rgba(1, 0, 0, 1);  // the rim colour
  poly_draw_start();
  poly_circle_ex(RADIUS, SEGMENTS, 0, 0, 1, 0.5f);
  poly_draw_end();
  const HeadlessPolygons p = headless_last_polygons();
  ASSERT_EQ(p.index_count, SEGMENTS * 3) << "one triangle per segment";
  // Vertex 0 is the centre in the centre colour; the rim closes on itself.
  EXPECT_FLOAT_EQ(p.xyz[0], 100.0f);
  EXPECT_FLOAT_EQ(p.xyz[1], 50.0f);
  EXPECT_EQ(p.rgba[2], 255);
  EXPECT_EQ(p.rgba[3], 127);
  for (int v = 1; v <= SEGMENTS + 1; v++) {
    const float dx = p.xyz[v * 3] - 100.0f, dy = p.xyz[v * 3 + 1] - 50.0f;
    EXPECT_NEAR(std::hypot(dx, dy), RADIUS, 0.01) << "rim point " << v;
    EXPECT_EQ(p.rgba[v * 4], 255) << "rim point " << v;
  }
  EXPECT_FLOAT_EQ(p.xyz[3 * (SEGMENTS + 1)], p.xyz[3]);
  EXPECT_FLOAT_EQ(p.xyz[3 * (SEGMENTS + 1) + 1], p.xyz[4]);
  for (int i = 0; i < p.index_count; i += 3) {
    EXPECT_EQ(p.indices[i], 0) << "every triangle starts at the centre";
    EXPECT_EQ(p.indices[i + 2], p.indices[i + 1] + 1);
  }
}

TEST_F(TurtlePoly, PointsAndPolygonsPastTheLimitsAreDropped) {
  // One polygon takes at most POLY_MAX_PENDING points; later ones are lost.
  poly_draw_start();
  for (int i = 0; i < POLY_MAX_PENDING + 6; i++) {
    turtle_set_angle(i * 5.0);
    turtle_move(1);
    poly_point();
  }
  poly_plot();
  poly_draw_end();
  EXPECT_EQ(headless_last_polygons().index_count, (POLY_MAX_PENDING - 2) * 3);

  // Whole polygons that would overrun the frame's arrays are dropped.
  poly_draw_start();
  constexpr int TRIANGLE_INDICES = (POLY_MAX_PENDING - 2) * 3;
  const int fits = std::min(POLY_MAX_VERTICES / POLY_MAX_PENDING, POLY_MAX_INDICES / TRIANGLE_INDICES);
  for (int k = 0; k < fits + 3; k++) {
    for (int i = 0; i < POLY_MAX_PENDING; i++) poly_point();
    poly_plot();
  }
  poly_draw_end();
  EXPECT_EQ(headless_last_polygons().index_count, fits * TRIANGLE_INDICES);
  // Fewer than three points make no polygon.
  poly_draw_start();
  poly_point();
  poly_point();
  poly_plot();
  poly_circle_ex(5, 4, 1, 1, 1, 1);
  poly_draw_end();
  EXPECT_EQ(headless_last_polygons().index_count, 4 * 3);
}

}  // namespace
