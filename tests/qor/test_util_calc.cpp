/*
 * Checks the calc.h and sine helpers against hand-worked values. The areas covered are angle
 * folding and sectors on screen axes where y grows downward and angles turn clockwise from up,
 * fast atan2 and square root, ballistic motion under constant gravity, 2D and 3D vectors, circle
 * and box collision pushes, Bresenham lines, Catmull-Rom splines and colour conversion. Most tests
 * are tables of cases that print their inputs when one fails. NaN, infinity, zero counts and
 * zero-length inputs get their own cases. The tests calling calc_angle_xy, calc_xy and
 * angle_colour run under the UtilCalc fixture, which builds the sine table first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "qor/util/calc.h"
#include "qor/util/sine.h"

namespace {

// Used to check what each helper returns for non-finite input.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Compares both components within tol; AngleToXy loosens it to 1e-3.
void expect_vec(Vec2 got, float x, float y, float tol = 1e-5f) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
}

class UtilCalc : public ::testing::Test {
 protected:
  // Builds the sine table before each fixture test.
  void SetUp() override { init_sine_table(); }
};

// Each result is the shortest signed turn: 350 → 10 is +20, and 0 → 765 folds to 45. An exact half
// turn comes back with the sign opposite to the raw difference: 10 → 190 gives −180, 190 → 10
// gives +180 and 0 → 540 gives −180. NaN or infinite targets give 0.
TEST(UtilCalcAngles, AngleToFoldsIntoHalfTurns) {
  const struct {
    float from, to, turn;
  } cases[] = {
      {350, 10, 20},   {10, 350, -20},  {10, 190, -180}, {190, 10, 180}, {0, 0, 0},
      {0, 765, 45},    {0, -190, 170},  {0, 540, -180},  {-720, 0, 0},   {0, NaN, 0},
      {0, INF, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calc_angle_to(c.from, c.to), c.turn) << c.from << " -> " << c.to;
  }
}

TEST(UtilCalcAngles, FastAtan2StaysWithinItsErrorOfAtan2) {
  for (float radius : {1e-3f, 1.0f, 1e3f}) {
    for (int deg = -180; deg < 180; deg++) {
      const double a = deg * std::numbers::pi / 180.0;
      const float x = radius * static_cast<float>(std::cos(a));
      const float y = radius * static_cast<float>(std::sin(a));
      float expect = std::atan2(y, x);
      float got = calc_fatan2(y, x);
      // atan2 may say -pi where the fast form says +pi (or back) on the negative x axis.
      if (std::fabs(got - expect) > std::numbers::pi_v<float>) got -= std::copysign(2 * std::numbers::pi_v<float>, got);
      ASSERT_NEAR(got, expect, 0.005f) << "x " << x << " y " << y;
    }
  }
  EXPECT_FLOAT_EQ(calc_fatan2(1.0f, 0.0f), std::numbers::pi_v<float> / 2);
  // A near-zero positive x with y = −1 still gives exactly −pi/2, and the origin gives 0 rather
  // than NaN.
  EXPECT_FLOAT_EQ(calc_fatan2(-1.0f, 1e-38f), -std::numbers::pi_v<float> / 2);
  EXPECT_EQ(calc_fatan2(0.0f, 0.0f), 0.0f);
}

// With y growing downward, (0, −1) is straight up at 0 and (1, 0) is 90, within 0.3 degrees. (−1,
// 0) reads 270 but (−1, −1) reads −45, so the results are not folded into one fixed range.
TEST(UtilCalcAngles, AngleToPointIsZeroUpAndGrowsClockwise) {
  const struct {
    float x, y, degrees;
  } cases[] = {{0, -1, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 0, 270}, {1, -1, 45}, {-1, -1, -45}};
  for (const auto& c : cases) {
    EXPECT_NEAR(calc_angle_to_point(c.x, c.y), c.degrees, 0.3f) << c.x << "," << c.y;
  }
}

// calc_angle_xy turns an angle and a length into a vector on the same axes: 0 points up to (0,
// −10), 90 to +x and 180 down to +y. calc_xy gives the same through pointers, so 270 with length 2
// gives (−2, 0).
TEST_F(UtilCalc, AngleToXyUsesScreenAxes) {
  expect_vec(calc_angle_xy(0, 10), 0, -10, 1e-3f);
  expect_vec(calc_angle_xy(90, 10), 10, 0, 1e-3f);
  expect_vec(calc_angle_xy(180, 10), 0, 10, 1e-3f);
  float x, y;
  calc_xy(270, 2, &x, &y);
  EXPECT_NEAR(x, -2, 1e-3f);
  EXPECT_NEAR(y, 0, 1e-3f);
}

// Sums n terms a, a·b, a·b², …, so 2 + 1 + 0.5 = 3.5 and 1 + 2 + … + 512 = 1023. n = 0 gives 0.
// Base 1, where the closed form a(1 − bⁿ)/(1 − b) would divide by zero, gives a × n: 3 × 4 = 12
// and −2 × 5 = −10.
TEST(UtilCalcScalars, GeometricSeries) {
  const struct {
    float a, base;
    int n;
    float sum;
  } cases[] = {
      {2, 0.5f, 3, 3.5f}, {1, 2, 10, 1023}, {5, 3, 0, 0}, {3, 1, 4, 12}, {3, 1, 0, 0}, {-2, 1, 5, -10},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(calc_geometric_series_sum(c.a, c.base, c.n), c.sum)
        << c.a << " " << c.base << " " << c.n;
  }
}

// Zero counts as positive in both the float and int forms, so the result is never 0.
TEST(UtilCalcScalars, SignTreatsZeroAsPositive) {
  EXPECT_EQ(sign(-0.5f), -1.0f);
  EXPECT_EQ(sign(0.0f), 1.0f);
  EXPECT_EQ(sign(3.0f), 1.0f);
  EXPECT_EQ(sign_int(-2), -1);
  EXPECT_EQ(sign_int(0), 1);
}

// gcd works on magnitudes and returns unsigned, so −12 and 18 give 6, INT64_MIN's magnitude 2⁶³
// comes back whole, and gcd(0, 0) is 0. Summation is 1 + … + n, with n ≤ 0 giving 0; for INT_MAX
// the result needs 64 bits.
TEST(UtilCalcScalars, IntegerHelpers) {
  EXPECT_EQ(calc_gcd(12, 18), 6u);
  EXPECT_EQ(calc_gcd(-12, 18), 6u);
  EXPECT_EQ(calc_gcd(0, 5), 5u);
  EXPECT_EQ(calc_gcd(0, 0), 0u);
  EXPECT_EQ(calc_gcd(INT64_MIN, 0), uint64_t{1} << 63);
  EXPECT_EQ(calc_summation(10), 55);
  EXPECT_EQ(calc_summation(0), 0);
  EXPECT_EQ(calc_summation(-4), 0);
  EXPECT_EQ(calc_summation(INT_MAX), int64_t{INT_MAX} * (int64_t{INT_MAX} + 1) / 2);
}

// Eight sectors of 45° centred on multiples of 45. Sector 0 spans −22.5 up to 22.5 exclusive, so
// 22.4 is 0 and 22.5 is 1, −23 wraps to 7, and 900 folds to 180, which is sector 4. NaN and a
// count of 0 both give 0.
TEST(UtilCalcScalars, AngleSectors) {
  const struct {
    float angle;
    int sector;
  } eight[] = {{0, 0},   {22.4f, 0}, {22.5f, 1},  {90, 2},  {337.5f, 0},
               {-22.4f, 0}, {-23, 7}, {359.99f, 0}, {720 + 180, 4}, {NaN, 0}};
  for (const auto& c : eight) EXPECT_EQ(calc_angle_sector(c.angle, 8), c.sector) << c.angle;
  EXPECT_EQ(calc_angle_sector(100, 0), 0);
  EXPECT_FLOAT_EQ(calc_sector_angle(2, 8), 90);
  // For a 12-way split, each sector's own angle maps back to that sector.
  for (int s = 0; s < 12; s++) EXPECT_EQ(calc_angle_sector(calc_sector_angle(s, 12), 12), s);
}

// Multiplies x by 3.7 from 10⁻⁶ up to 10⁷ and requires under 0.2% relative error at each step.
// Zero, negatives and NaN give 0, and infinity stays infinity.
TEST(UtilCalcScalars, FastSquareRoot) {
  for (float x = 1e-6f; x < 1e7f; x *= 3.7f) {
    ASSERT_NEAR(calc_fsqrt(x), std::sqrt(x), std::sqrt(x) * 0.002f) << x;
  }
  EXPECT_EQ(calc_fsqrt(0), 0);
  EXPECT_EQ(calc_fsqrt(-4), 0);
  EXPECT_EQ(calc_fsqrt(NaN), 0);
  EXPECT_EQ(calc_fsqrt(INF), INF);
  // (1,1) to (4,5) is a 3-4-5 triangle: distance 5, squared distance 25, unit direction (0.6,
  // 0.8). Coincident points give a zero direction rather than NaN.
  EXPECT_NEAR(calc_dist(1, 1, 4, 5), 5, 0.01f);
  EXPECT_EQ(calc_dist_sqr(1, 1, 4, 5), 25);
  EXPECT_FLOAT_EQ(calc_rel_dir_x(1, 1, 4, 5), 0.6f);
  EXPECT_FLOAT_EQ(calc_rel_dir_y(1, 1, 4, 5), 0.8f);
  EXPECT_EQ(calc_rel_dir_x(2, 2, 2, 2), 0);
}

// A throw from y = 100 upwards (negative velocity) under gravity 0.25.
TEST(UtilCalcBallistics, ThrowUnderGravity) {
  // Position follows y + v·t + g·t²/2, so at t = 4 it is 100 − 12 + 2 = 90. The flight time back
  // to the start is −2v/g = 24, and the apex at t = 12 is 82. Target 90 is reached at t = 4 and t
  // = 20, and the earlier time is returned; 114 is only reached on the way down, at t = 28.
  const float v = -3, y = 100, g = 0.25f;
  EXPECT_FLOAT_EQ(calc_axis_pos_in_time(v, y, g, 4), 90);
  EXPECT_FLOAT_EQ(calc_flight_time(v, g), 24);
  EXPECT_FLOAT_EQ(calc_axis_pos_in_time(v, y, g, 24), y);
  EXPECT_FLOAT_EQ(calc_vel_for_flight_time(24, g), v);
  EXPECT_FLOAT_EQ(calc_time_to_axis_intercept(v, y, g, 90), 4);   // rising, before the apex
  EXPECT_FLOAT_EQ(calc_time_to_axis_intercept(v, y, g, 114), 28); // after falling past the start
  EXPECT_EQ(calc_time_to_axis_intercept(v, y, g, 50), -1);        // above the apex (82)
  // Solving 100 + 10v + 12.5 = 60 gives v = −5.25, which the next line checks by replaying the
  // motion.
  const float v0 = calc_axis_vel_for_time_and_pos(y, 60, g, 10);
  EXPECT_FLOAT_EQ(calc_axis_pos_in_time(v0, y, g, 10), 60);
}

// Without gravity the motion is linear: 2t = 10 gives 5, and a target behind gives −1 for never.
// Standing still gives 0 only when already at the target. Zero velocity has flight time 0, while
// zero gravity or a downward throw give −1. A zero time asks for velocity 0.
TEST(UtilCalcBallistics, DegenerateCasesReturnNeverOrZero) {
  EXPECT_FLOAT_EQ(calc_time_to_axis_intercept(2, 0, 0, 10), 5);
  EXPECT_EQ(calc_time_to_axis_intercept(2, 0, 0, -10), -1);
  EXPECT_EQ(calc_time_to_axis_intercept(0, 3, 0, 3), 0);
  EXPECT_EQ(calc_time_to_axis_intercept(0, 3, 0, 4), -1);
  EXPECT_EQ(calc_flight_time(0, 0.25f), 0);
  EXPECT_EQ(calc_flight_time(-3, 0), -1);
  EXPECT_EQ(calc_flight_time(3, 0.25f), -1);  // thrown downwards: never back
  EXPECT_EQ(calc_axis_vel_for_time_and_pos(0, 10, 0.25f, 0), 0);
}

// The dot product (1,2)·(3,5) is 3 + 10 = 13, and normal2d turns (1,0) into (0,1). mag3 of (2,3,6)
// is √49 = 7, and the dot3 chain is (1,2,3)·(2,0,0) = 2. Zero vectors normalise to zero in both 2D
// and 3D.
TEST(UtilCalcVectors, PairsAndTriples) {
  expect_vec(add(vecxy(1, 2), vecxy(3, 5)), 4, 7);
  expect_vec(sub(vecxy(1, 2), vecxy(3, 5)), -2, -3);
  expect_vec(mult(vecxy(1, -2), 3), 3, -6);
  EXPECT_EQ(dot(vecxy(1, 2), vecxy(3, 5)), 13);
  EXPECT_EQ(cross2d(vecxy(1, 0), vecxy(0, 1)), 1);
  expect_vec(normal2d(vecxy(1, 0)), 0, 1);
  EXPECT_EQ(magnitude(vecxy(3, 4)), 5);
  expect_vec(normalize(vecxy(3, 4)), 0.6f, 0.8f);
  expect_vec(normalize(vecxy(0, 0)), 0, 0);  // stays zero, no NaN

  const Vec3 c = cross3d(vecxyz(1, 0, 0), vecxyz(0, 1, 0));
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
  EXPECT_EQ(c.z, 1);
  EXPECT_EQ(mag3(vecxyz(2, 3, 6)), 7);
  EXPECT_EQ(dot3(add3(vecxyz(1, 1, 1), vecxyz(0, 1, 2)), mult3(sub3(vecxyz(1, 0, 0), vecxyz(0, 0, 0)), 2)), 2);
  const Vec3 z = norm3(vecxyz(0, 0, 0));
  EXPECT_EQ(z.x + z.y + z.z, 0);
  EXPECT_FLOAT_EQ(norm3(vecxyz(0, 0, -4)).z, -1);
}

// Touching counts as a hit: centres 5 apart with radii 2 + 3, and (3,4) on a radius-5 circle. Near
// the corner, (−2,−2) is √8 ≈ 2.83 from (0,0), beyond radius 2. (13,0) is 3 from the segment end
// (10,0), so it misses with radius 2, but the capsule's extra radius of 1 makes it touch.
TEST(UtilCalcCollision, CircleTestsCountTouching) {
  EXPECT_EQ(calc_is_circle_collide(0, 0, 2, 5, 0, 3), 1);  // touching
  EXPECT_EQ(calc_is_circle_collide(0, 0, 2, 5.01f, 0, 3), 0);
  EXPECT_EQ(test_circle_vs_point(vecxy(0, 0), 5, vecxy(3, 4)), 1);
  EXPECT_EQ(test_circle_vs_point(vecxy(0, 0), 5, vecxy(3, 4.1f)), 0);
  EXPECT_EQ(test_circle_vs_aabb(vecxy(-2, 5), 2, vecxy(0, 0), vecxy(10, 10)), 1);
  EXPECT_EQ(test_circle_vs_aabb(vecxy(-2, -2), 2, vecxy(0, 0), vecxy(10, 10)), 0);  // corner
  EXPECT_EQ(test_circle_vs_line_segment(vecxy(5, 3), 3, vecxy(0, 0), vecxy(10, 0)), 1);
  EXPECT_EQ(test_circle_vs_line_segment(vecxy(13, 0), 2, vecxy(0, 0), vecxy(10, 0)), 0);
  EXPECT_EQ(test_circle_vs_capsule(vecxy(13, 0), 2, vecxy(0, 0), vecxy(10, 0), 1), 1);
}

// closest_point_in_aabb clamps a point into the box. on_edge moves even an inside point to its
// nearest side, so (4,8), 2 from y = 10, goes to (4,10). out_of_aabb leaves outside points alone
// and pushes (9,4) out to x = 10. Points clamp to the segment's ends, and a zero-length segment
// returns its single point.
TEST(UtilCalcCollision, ClosestPoints) {
  const Vec2 lo = vecxy(0, 0), hi = vecxy(10, 10);
  expect_vec(closest_point_in_aabb(vecxy(-3, 5), lo, hi), 0, 5);
  expect_vec(closest_point_in_aabb(vecxy(4, 5), lo, hi), 4, 5);
  expect_vec(closest_point_on_edge_of_aabb(vecxy(4, 8), lo, hi), 4, 10);
  expect_vec(closest_point_on_edge_of_aabb(vecxy(12, 12), lo, hi), 10, 10);
  expect_vec(closest_point_out_of_aabb(vecxy(12, 12), lo, hi), 12, 12);
  expect_vec(closest_point_out_of_aabb(vecxy(9, 4), lo, hi), 10, 4);
  expect_vec(closest_point_on_line_segment(vecxy(-5, 3), vecxy(0, 0), vecxy(10, 0)), 0, 0);
  expect_vec(closest_point_on_line_segment(vecxy(4, 3), vecxy(0, 0), vecxy(10, 0)), 4, 0);
  expect_vec(closest_point_on_line_segment(vecxy(4, 3), vecxy(1, 1), vecxy(1, 1)), 1, 1);
}

// The push leaves the circle just touching the box. (−1,5) is 1 from the left side, so it moves −1
// to reach distance 2. An inside centre leaves by the nearest side plus its radius: (5,1) goes to
// y = −2 (−3), and (9,5) goes to x = 11 (+2). At (5,5) all four sides are 5 away, and the tie goes
// to y = −1, a push of −6.
TEST(UtilCalcCollision, CircleVsBoxPushMovesTheCircleClear) {
  const Vec2 lo = vecxy(0, 0), hi = vecxy(10, 10);
  const struct {
    Vec2 centre;
    float radius;
    int hit;
    Vec2 push;
  } cases[] = {
      {{-1, 5}, 2, 1, {-1, 0}},  // overlapping the left side
      {{-3, 5}, 2, 0, {0, 0}},   // clear
      {{5, 1}, 2, 1, {0, -3}},   // centre inside, near the top
      {{9, 5}, 1, 1, {2, 0}},    // centre inside, near the right
      {{5, 5}, 1, 1, {0, -6}},   // centre in the middle: ties go up
  };
  for (const auto& c : cases) {
    // Prefilled with 99 so that a miss must still write a zero push.
    Vec2 push = {99, 99}, contact = {99, 99};
    EXPECT_EQ(calc_circle_vs_aabb_push_ex(c.centre, c.radius, lo, hi, &push, &contact), c.hit);
    expect_vec(push, c.push.x, c.push.y);
    expect_vec(calc_circle_vs_aabb_push(c.centre, c.radius, lo, hi), c.push.x, c.push.y);
    if (c.hit) {
      // After the push the circle only touches the box.
      const Vec2 moved = add(c.centre, push);
      const Vec2 near = closest_point_in_aabb(moved, lo, hi);
      EXPECT_NEAR(magnitude(sub(moved, near)), c.radius, 1e-4f);
    }
  }
}

// The first circle is moved out of the second. Centres 3 apart with radii 2 + 2 overlap by 1,
// giving (−1, 0). Equal centres give a push straight up by the sum of the radii, 3. In 3D, a
// z-separation of 1 against radii 1 + 1 gives +1 in z.
TEST(UtilCalcCollision, CircleVsCircleDifference) {
  expect_vec(diff_circle_vs_circle(vecxy(0, 0), 2, vecxy(3, 0), 2), -1, 0);
  expect_vec(diff_circle_vs_circle(vecxy(0, 0), 2, vecxy(5, 0), 2), 0, 0);
  expect_vec(diff_circle_vs_circle(vecxy(4, 4), 1, vecxy(4, 4), 2), 0, -3);  // equal centres
  const Vec3 d = diff3_circle_vs_circle(vecxyz(0, 0, 1), 1, vecxyz(0, 0, 0), 1);
  EXPECT_FLOAT_EQ(d.z, 1);
  EXPECT_EQ(d.x + d.y, 0);
}

// Collects the visited cells. record asks the walk to stop once stop_after cells are in, and
// SIZE_MAX never stops it.
struct Walk {
  std::vector<std::pair<int, int>> points;
  size_t stop_after = SIZE_MAX;
};

// Returns 1, which ends the walk, when the recorded count reaches stop_after.
int record(int x, int y, void* user) {
  Walk* w = static_cast<Walk*>(user);
  w->points.emplace_back(x, y);
  return w->points.size() >= w->stop_after ? 1 : 0;
}

// A walk includes both ends, takes max(|dx|, |dy|) steps, moves at most one cell on each axis per
// step and returns 0 when it reaches the end. (2,2) to itself visits one cell.
TEST(UtilCalcOthers, BresenhamVisitsEveryCellBetweenTheEnds) {
  const struct {
    int x0, y0, x1, y1;
  } lines[] = {{0, 0, 3, 1}, {5, 5, -2, 1}, {0, 0, 1, 7}, {2, 2, 2, 2}, {0, 0, -4, -4}};
  for (const auto& l : lines) {
    Walk w;
    EXPECT_EQ(calc_bresenham(l.x0, l.y0, l.x1, l.y1, record, &w), 0);
    const size_t steps = std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0));
    ASSERT_EQ(w.points.size(), steps + 1);
    EXPECT_EQ(w.points.front(), std::make_pair(l.x0, l.y0));
    EXPECT_EQ(w.points.back(), std::make_pair(l.x1, l.y1));
    for (size_t i = 1; i < w.points.size(); i++) {
      EXPECT_LE(std::abs(w.points[i].first - w.points[i - 1].first), 1);
      EXPECT_LE(std::abs(w.points[i].second - w.points[i - 1].second), 1);
    }
  }
  Walk exact;
  calc_bresenham(0, 0, 3, 1, record, &exact);
  // For (0,0) to (3,1), the y step happens at x = 2.
  const std::vector<std::pair<int, int>> expect = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
  EXPECT_EQ(exact.points, expect);

  Walk stopped;
  stopped.stop_after = 2;
  // The callback's 1 ends the walk after two cells, and the walk returns 1.
  EXPECT_EQ(calc_bresenham(0, 0, 10, 0, record, &stopped), 1);
  EXPECT_EQ(stopped.points.size(), 2u);
}

// t = 0 gives the second point and t = 1 the third, whatever the outer points. Evenly spaced
// points 0 to 3 give 1.5 at the midpoint.
TEST(UtilCalcOthers, CatmullRomPassesThroughTheInnerPoints) {
  EXPECT_FLOAT_EQ(calc_catmullrom_spline(7, 2, 5, -1, 0), 2);
  EXPECT_FLOAT_EQ(calc_catmullrom_spline(7, 2, 5, -1, 1), 5);
  EXPECT_FLOAT_EQ(calc_catmullrom_spline(0, 1, 2, 3, 0.5f), 1.5f);  // straight line stays straight
}

// 0x80 is 128, so green is 128/255, and the three round trips come back exact. Out-of-range
// components clamp and NaN becomes 0, so (2, −1, NaN) packs as 0xFF0000.
TEST(UtilCalcColour, HexAndRgb) {
  float rgb[3];
  calc_hex_to_rgb(0xFF8000, rgb);
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_FLOAT_EQ(rgb[1], 128 / 255.0f);
  EXPECT_EQ(rgb[2], 0.0f);
  for (uint32_t hex : {0x000000u, 0x12ABEFu, 0xFFFFFFu}) {
    calc_hex_to_rgb(hex, rgb);
    EXPECT_EQ(calc_rgb_to_hex(rgb), hex);
  }
  const float wild[3] = {2.0f, -1.0f, NaN};
  EXPECT_EQ(calc_rgb_to_hex(wild), 0xFF0000u);
}

// A byte is the value × 255 truncated, so 0.5 gives 127 rather than 128. Out-of-range and infinite
// values clamp, and NaN gives 0. clamp01 must stay within [0, 1] for every case, NaN included.
TEST(UtilCalcColour, ComponentToByteClampsAndDropsNaN) {
  const struct {
    float v;
    int byte;
  } cases[] = {
      {0.0f, 0}, {1.0f, 255}, {0.5f, 127}, {-0.5f, 0}, {7.0f, 255},
      {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 255},
      {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colour_byte(c.v), c.byte) << c.v;
    const float k = clamp01(c.v);
    EXPECT_TRUE(k >= 0.0f && k <= 1.0f) << c.v;
  }
}

// Hues wrap, so −120 is 240 (blue) and 360 is 0 (red). At 300 with saturation 0.5 the missing
// channel rises to 0.5, and saturation 0 gives grey at the value. A NaN hue with saturation 2
// comes out pure red, as hue 0 with saturation 1 does.
TEST(UtilCalcColour, HsvHues) {
  const struct {
    float h, s, v, r, g, b;
  } cases[] = {
      {0, 1, 1, 1, 0, 0},      {120, 1, 1, 0, 1, 0},   {240, 1, 1, 0, 0, 1},
      {60, 1, 1, 1, 1, 0},     {-120, 1, 1, 0, 0, 1},  {360, 1, 1, 1, 0, 0},
      {300, 0.5f, 1, 1, 0.5f, 1}, {200, 0, 0.4f, 0.4f, 0.4f, 0.4f}, {NaN, 2, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    float rgb[3];
    calc_hsv_to_rgb(c.h, c.s, c.v, rgb);
    EXPECT_NEAR(rgb[0], c.r, 1e-5f) << c.h;
    EXPECT_NEAR(rgb[1], c.g, 1e-5f) << c.h;
    EXPECT_NEAR(rgb[2], c.b, 1e-5f) << c.h;
  }
}

// At full saturation and value, each channel is 0.5 + 0.5 × sin, so sin 90 = 1 gives 1 and sin 210
// = sin 330 = −0.5 give 0.25.
TEST_F(UtilCalc, AngleColourWheel) {
  float c[3];
  angle_colour(c, 90, 1, 1);  // sin 90, 210, 330
  EXPECT_NEAR(c[0], 1.0f, 1e-3f);
  EXPECT_NEAR(c[1], 0.25f, 1e-3f);
  EXPECT_NEAR(c[2], 0.25f, 1e-3f);
  angle_colour(c, 90, 0, 0.5f);  // no saturation: grey
  for (float ch : c) EXPECT_FLOAT_EQ(ch, 0.5f);
  float clamped[3];
  // Saturation 7 clamps to 1, so the result matches the call below channel for channel.
  angle_colour(clamped, 90, 7, 1);
  angle_colour(c, 90, 1, 1);
  for (int i = 0; i < 3; i++) EXPECT_EQ(clamped[i], c[i]);
  // A negative value clamps to 0, giving black.
  angle_colour(c, 90, 1, -1);
  for (float ch : c) EXPECT_EQ(ch, 0.0f);
}

}  // namespace
