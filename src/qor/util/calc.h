// 2-D (and a little 3-D) maths shared by the framework and the game.
//
// Conventions: positions in pixels with y growing downwards; angles in
// degrees, 0 pointing up (negative y) and growing clockwise on screen; all
// trigonometry in degrees goes through the sine table (init_sine_table must
// have run). Times are in ticks, velocities in pixels per tick and
// accelerations in pixels per tick per tick.
#pragma once

#include <cstdint>

struct Vec2 {
  float x, y;
};

struct Vec3 {
  float x, y, z;
};

// ---------------------------------------------------------------------------
// Scalars and angles

// v limited to 0..1; NaN becomes 0.
float clamp01(float v);
// A colour component 0..1 as a byte (truncated): 0 for NaN or below 0,
// 255 from 1 up.
uint8_t colour_byte(float v);

float sign(float x);   // -1 for x < 0, else +1 (0 and NaN count as positive)
int sign_int(int x);   // -1 for x < 0, else +1
// One step of a counter toward 0 (timers that may run either way).
constexpr int calc_step_toward_zero(int v) { return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0); }

// Point at `length` from the origin in direction `angle`:
// x = length * sin(angle), y = -length * cos(angle).
void calc_xy(float angle, float length, float* x, float* y);
Vec2 calc_angle_xy(float angle, float length);

// Signed turn from `from` to `to` in [-180, 180]: d = (to - from) remainder
// 360, then folded by 360 when d >= 180 or d <= -180 (so a half turn comes out
// with the sign opposite to d). A non-finite difference gives 0.
float calc_angle_to(float from, float to);

// Fast atan2 in radians (error below 0.005 rad).
float calc_fatan2(float y, float x);
// Angle of the point (x, y) seen from the origin, in degrees in (-90, 270]:
// 0 straight up, 90 to the right.
float calc_angle_to_point(float x, float y);

// a + a*base + ... + a*base^(n-1); a * n when base is 1.
float calc_geometric_series_sum(float a, float base, int n);

// 1 when the circles overlap or touch.
int calc_is_circle_collide(float x1, float y1, float r1, float x2, float y2, float r2);

// ---------------------------------------------------------------------------
// Motion along one axis under constant acceleration. "Never" is -1.

// Position after t ticks: position + velocity*t + acceleration*t^2/2.
float calc_axis_pos_in_time(float velocity, float position, float acceleration, float t);
// Start velocity that reaches `target` after t ticks; 0 when t is 0.
float calc_axis_vel_for_time_and_pos(float position, float target, float acceleration, float t);
// Earliest t >= 0 at which the position equals `target`, or -1 when never.
float calc_time_to_axis_intercept(float velocity, float position, float acceleration, float target);
// Ticks until a throw at `velocity` comes back to its start height (-2v/a),
// 0 for a zero velocity, -1 when it never comes back.
float calc_flight_time(float velocity, float acceleration);
// Start velocity for a throw that returns to its start height after t ticks.
float calc_vel_for_flight_time(float t, float acceleration);

// ---------------------------------------------------------------------------
// Vector pairs

Vec2 vecxy(float x, float y);
Vec2 add(Vec2 a, Vec2 b);
Vec2 sub(Vec2 a, Vec2 b);
Vec2 mult(Vec2 a, float s);
float dot(Vec2 a, Vec2 b);
float magnitude_squared(Vec2 a);
float magnitude(Vec2 a);
Vec2 normalize(Vec2 a);           // unit length; the zero vector stays zero
Vec2 normal2d(Vec2 a);            // (-y, x): a turned 90 degrees anticlockwise on screen
float cross2d(Vec2 a, Vec2 b);    // a.x*b.y - a.y*b.x

Vec3 vecxyz(float x, float y, float z);
Vec3 add3(Vec3 a, Vec3 b);
Vec3 sub3(Vec3 a, Vec3 b);
Vec3 mult3(Vec3 a, float s);
float dot3(Vec3 a, Vec3 b);
Vec3 cross3d(Vec3 a, Vec3 b);
float mag3(Vec3 a);
float mag3_squared(Vec3 a);
Vec3 norm3(Vec3 a);               // unit length; the zero vector stays zero

// ---------------------------------------------------------------------------
// Collision. Boxes are given by their corners lo (min x, min y) and
// hi (max x, max y). Touching counts as a hit in every test.

Vec2 closest_point_in_aabb(Vec2 p, Vec2 lo, Vec2 hi);          // p clamped into the box
Vec2 closest_point_on_edge_of_aabb(Vec2 p, Vec2 lo, Vec2 hi);  // nearest boundary point
Vec2 closest_point_out_of_aabb(Vec2 p, Vec2 lo, Vec2 hi);      // p if outside, else edge point

// Overlap of a circle with a box. Returns 1 on overlap and writes `push`,
// the displacement that moves the circle just clear of the box, and
// `contact`, the box point nearest the centre (either may be null).
int calc_circle_vs_aabb_push_ex(Vec2 centre, float radius, Vec2 lo, Vec2 hi, Vec2* push,
                                Vec2* contact);
Vec2 calc_circle_vs_aabb_push(Vec2 centre, float radius, Vec2 lo, Vec2 hi);  // zero when clear

int test_circle_vs_point(Vec2 centre, float radius, Vec2 p);
int test_circle_vs_aabb(Vec2 centre, float radius, Vec2 lo, Vec2 hi);
Vec2 closest_point_on_line_segment(Vec2 p, Vec2 a, Vec2 b);    // a when a == b
int test_circle_vs_line_segment(Vec2 centre, float radius, Vec2 a, Vec2 b);
// Capsule: the segment a-b swept by a circle of `capsule_radius`.
int test_circle_vs_capsule(Vec2 centre, float radius, Vec2 a, Vec2 b, float capsule_radius);

// Displacement that moves circle 1 just clear of circle 2 (zero when they do
// not overlap). Equal centres push circle 1 straight up.
Vec2 diff_circle_vs_circle(Vec2 c1, float r1, Vec2 c2, float r2);
Vec3 diff3_circle_vs_circle(Vec3 c1, float r1, Vec3 c2, float r2);  // spheres; equal centres: -y

// ---------------------------------------------------------------------------
// Others

// Square root through the fast inverse square root (magic 0x5F3759DF, one
// Newton step; relative error below 0.2%). 0 for x <= 0 or NaN.
float calc_fsqrt(float x);
float calc_dist(float x1, float y1, float x2, float y2);       // calc_fsqrt of calc_dist_sqr
float calc_dist_sqr(float x1, float y1, float x2, float y2);
// Components of the unit vector from point 1 towards point 2 (0 for equal points).
float calc_rel_dir_x(float x1, float y1, float x2, float y2);
float calc_rel_dir_y(float x1, float y1, float x2, float y2);

uint64_t calc_gcd(int64_t a, int64_t b);  // of the magnitudes; gcd(0, 0) = 0
int64_t calc_summation(int n);            // 1 + 2 + ... + n; 0 for n <= 0

// Sector of `angle` when the circle is cut into `sectors` equal parts, sector
// 0 centred on angle 0 and numbers growing clockwise: 0 .. sectors-1.
// 0 for sectors <= 0 or a non-finite angle.
int calc_angle_sector(float angle, int sectors);
float calc_sector_angle(int sector, int sectors);  // centre angle of a sector

// Calls `plot` for every cell of the line from (x0, y0) to (x1, y1), both ends
// included, in order. A non-zero return from `plot` stops the walk; the
// function then returns 1, else 0.
using calc_plot_fn = int (*)(int x, int y, void* user);
int calc_bresenham(int x0, int y0, int x1, int y1, calc_plot_fn plot, void* user);

// Uniform Catmull-Rom curve through p1 (t = 0) and p2 (t = 1).
float calc_catmullrom_spline(float p0, float p1, float p2, float p3, float t);

// Colours: channels are floats 0..1, hex is 0xRRGGBB.
void calc_hex_to_rgb(uint32_t hex, float* rgb);
uint32_t calc_rgb_to_hex(const float* rgb);     // channels clamped, rounded
// Hue in degrees (any value; wraps), saturation and value clamped to 0..1.
void calc_hsv_to_rgb(float hue, float saturation, float value, float* rgb);

// A smooth colour wheel from the sine table: with s and v clamped to 0..1,
// channel = v * ((1 - s) + s * (0.5 + 0.5 * sin(angle + k))) for k = 0 (red),
// 120 (green), 240 (blue). Writes three floats.
void angle_colour(float* out, float angle, float saturation, float value);
