/*
 * Implements the maths declared in calc.h: scalar and angle helpers, constant-acceleration motion
 * along one axis, 2-D and 3-D vector arithmetic, circle and box collision, and colour conversion.
 * Angle-based trigonometry goes through sine_deg and cosine_deg, while the fast atan2 and fast
 * square root are computed here without the table. The collision helpers build on one another:
 * closest_point_in_aabb clamps a point into a box, nearest_edge handles points already inside, and
 * the circle tests reduce to test_circle_vs_point against such a closest point. No function keeps
 * state between calls.
 */
#include "qor/util/calc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qor/util/sine.h"

namespace {

constexpr float PI = 3.14159265f;
// Converts calc_fatan2's radians to degrees in calc_angle_to_point.
constexpr float DEGREES_PER_RADIAN = 180.0f / PI;

// Nearest point on the boundary of the box for a point inside it, with the
// outward normal of that edge and the distance to it. Ties prefer the top
// edge, then left, right and bottom (a fighter standing on a block is pushed
// up rather than sideways).
struct EdgeHit {
  Vec2 point;
  Vec2 normal;
  float distance;
};

// Starts from the top edge (lo.y, normal toward negative y) and switches only on a strictly
// smaller distance, which gives the tie order above. Example: p = (1, 5) in lo = (0, 0), hi = (10,
// 10): top 5, left 1, right 9, bottom 5, so the left edge wins with point (0, 5) and normal (-1,
// 0). Callers pass only points inside or on the box.
EdgeHit nearest_edge(Vec2 p, Vec2 lo, Vec2 hi) {
  EdgeHit best = {{p.x, lo.y}, {0.0f, -1.0f}, p.y - lo.y};
  const EdgeHit others[3] = {{{lo.x, p.y}, {-1.0f, 0.0f}, p.x - lo.x},
                             {{hi.x, p.y}, {1.0f, 0.0f}, hi.x - p.x},
                             {{p.x, hi.y}, {0.0f, 1.0f}, hi.y - p.y}};
  for (const EdgeHit& e : others) {
    if (e.distance < best.distance) best = e;
  }
  return best;
}

// Boundary points count as inside, so a point on an edge reaches nearest_edge and gets distance 0.
bool inside_aabb(Vec2 p, Vec2 lo, Vec2 hi) {
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

}  // namespace

// ---------------------------------------------------------------------------
// Scalars and angles

float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Truncates rather than rounds: 0.999 gives 254, and 255 needs 1 or more.
uint8_t colour_byte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f); }

float sign(float x) { return x < 0.0f ? -1.0f : 1.0f; }

int sign_int(int x) { return x < 0 ? -1 : 1; }

// Negating the cosine makes angle 0 point to negative y, up on screen; angle 90 gives (length, 0).
void calc_xy(float angle, float length, float* x, float* y) {
  *x = length * sine_deg(angle);
  *y = -length * cosine_deg(angle);
}

Vec2 calc_angle_xy(float angle, float length) {
  Vec2 v;
  calc_xy(angle, length, &v.x, &v.y);
  return v;
}

// Example: from 350 to 10, d = fmod(-340, 360) = -340, folded to 20; from 10 to 350 gives -20.
float calc_angle_to(float from, float to) {
  const float d = std::fmod(to - from, 360.0f);  // sign of the dividend
  if (!std::isfinite(d)) return 0.0f;
  if (d >= 180.0f) return d - 360.0f;
  if (d <= -180.0f) return d + 360.0f;
  return d;
}

// atan(z) ~ z / (1 + 0.28 z^2) for |z| < 1, and pi/2 - atan(1/z) beyond,
// shifted into the quadrant of (x, y).
float calc_fatan2(float y, float x) {
  // An x within 1e-37 of zero is treated as lying on the vertical axis, so y is never divided by
  // it; the origin gives 0.
  if (std::fabs(x) <= 1e-37f) {
    if (y > 0.0f) return PI / 2;
    if (y < 0.0f) return -PI / 2;
    return 0.0f;
  }
  const float z = y / x;
  // |z| < 1 means |y| < |x|, where the rational form is used directly; for x < 0 it is moved by pi
  // toward the sign of y. Example: x = -1, y = 0.5: z = -0.5, a = -0.467, plus pi gives 2.674.
  if (std::fabs(z) < 1.0f) {
    const float a = z / (1.0f + 0.28f * z * z);
    if (x < 0.0f) return y < 0.0f ? a - PI : a + PI;
    return a;
  }
  // For |z| >= 1, atan(z) = pi/2 - atan(1/z) with atan(1/z) approximated as z/(z^2 + 0.28); this
  // lands in (0, pi) for y > 0 whatever the sign of x, and y < 0 shifts it by -pi into the lower
  // half-plane.
  const float a = PI / 2 - z / (z * z + 0.28f);
  return y < 0.0f ? a - PI : a;
}

float calc_angle_to_point(float x, float y) {
  // Adding 90 turns atan2's 0 along +x into 0 pointing up: (0, -1) gives -90 + 90 = 0, and (1, 0)
  // gives 0 + 90 = 90.
  return calc_fatan2(y, x) * DEGREES_PER_RADIAN + 90.0f;
}

float calc_geometric_series_sum(float a, float base, int n) {
  if (base == 1.0f) return a * static_cast<float>(n);  // the closed form is 0/0 here
  // Example: a = 2, base = 0.5, n = 3: (1 - 0.125) / 0.5 = 1.75, times 2 is 3.5 = 2 + 1 + 0.5.
  const double ratio = (1.0 - std::pow(static_cast<double>(base), n)) / (1.0 - base);
  return static_cast<float>(a * ratio);
}

int calc_is_circle_collide(float x1, float y1, float r1, float x2, float y2, float r2) {
  const float r = r1 + r2;
  // Compares squared lengths, so no square root is taken; equal values mean touching, which counts
  // as a hit.
  return r * r >= calc_dist_sqr(x1, y1, x2, y2) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Motion along one axis

float calc_axis_pos_in_time(float velocity, float position, float acceleration, float t) {
  return position + velocity * t + acceleration * t * t * 0.5f;
}

float calc_axis_vel_for_time_and_pos(float position, float target, float acceleration, float t) {
  if (t == 0.0f) return 0.0f;
  // The position formula solved for velocity. Example: 0 to 10 in t = 2 with acceleration 1: (10 -
  // 2) / 2 = 4, and 4*2 + 1*4/2 = 10.
  return (target - position - acceleration * t * t * 0.5f) / t;
}

// Solves acceleration/2 * t^2 + velocity * t + (position - target) = 0.
float calc_time_to_axis_intercept(float velocity, float position, float acceleration, float target) {
  // c is the offset from the target, so the equation is (a/2) t^2 + v t + c = 0.
  const double v = velocity, a = acceleration, c = static_cast<double>(position) - target;
  if (a == 0.0) {
    // Without acceleration the motion is linear: a resting body is at the target now (0) or never
    // (-1); otherwise t = -c/v must not lie in the past.
    if (v == 0.0) return c == 0.0 ? 0.0f : -1.0f;
    const double t = -c / v;
    return t >= 0.0 ? static_cast<float>(t) : -1.0f;
  }
  const double disc = v * v - 2.0 * a * c;
  // The discriminant of (a/2) t^2 + v t + c is v^2 - 2ac; the negated test also sends a NaN
  // discriminant to -1.
  if (!(disc >= 0.0)) return -1.0f;
  const double s = std::sqrt(disc);
  // Roots are (-v ± s)/a; their order depends on the sign of a, so they are sorted before taking
  // the earliest non-negative one. Example: position 0, target -8, v = -6, a = 2: c = 8, disc = 4,
  // roots 2 and 4, giving 2.
  const double t1 = (-v - s) / a, t2 = (-v + s) / a;
  const double early = t1 < t2 ? t1 : t2, late = t1 < t2 ? t2 : t1;
  if (early >= 0.0) return static_cast<float>(early);
  if (late >= 0.0) return static_cast<float>(late);
  return -1.0f;
}

float calc_flight_time(float velocity, float acceleration) {
  if (velocity == 0.0f) return 0.0f;
  if (acceleration == 0.0f) return -1.0f;
  // Example: thrown at -5 under acceleration 0.5: t = -2 * -5 / 0.5 = 20 ticks.
  const float t = -2.0f * velocity / acceleration;
  return t > 0.0f ? t : -1.0f;  // moving along the acceleration: never back
}

// Inverse of calc_flight_time: t = 20 under 0.5 gives -5, so a positive acceleration yields a
// negative start velocity.
float calc_vel_for_flight_time(float t, float acceleration) { return -acceleration * t * 0.5f; }

// ---------------------------------------------------------------------------
// Vector pairs

Vec2 vecxy(float x, float y) { return {x, y}; }
Vec2 add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 mult(Vec2 a, float s) { return {a.x * s, a.y * s}; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float magnitude_squared(Vec2 a) { return dot(a, a); }
float magnitude(Vec2 a) { return std::sqrt(magnitude_squared(a)); }

Vec2 normalize(Vec2 a) {
  const float m = magnitude(a);
  // The negated test also sends a NaN magnitude to the zero vector.
  if (!(m > 0.0f)) return {0.0f, 0.0f};
  return {a.x / m, a.y / m};
}

Vec2 normal2d(Vec2 a) { return {-a.y, a.x}; }
float cross2d(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

Vec3 vecxyz(float x, float y, float z) { return {x, y, z}; }
Vec3 add3(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub3(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 mult3(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot3(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 cross3d(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float mag3_squared(Vec3 a) { return dot3(a, a); }
float mag3(Vec3 a) { return std::sqrt(mag3_squared(a)); }

Vec3 norm3(Vec3 a) {
  const float m = mag3(a);
  if (!(m > 0.0f)) return {0.0f, 0.0f, 0.0f};
  return {a.x / m, a.y / m, a.z / m};
}

// ---------------------------------------------------------------------------
// Collision

Vec2 closest_point_in_aabb(Vec2 p, Vec2 lo, Vec2 hi) {
  // Clamps each axis on its own; a point inside comes back unchanged, which
  // calc_circle_vs_aabb_push_ex uses to detect a centre inside the box.
  return {p.x < lo.x ? lo.x : (p.x > hi.x ? hi.x : p.x), p.y < lo.y ? lo.y : (p.y > hi.y ? hi.y : p.y)};
}

// Differs from closest_point_out_of_aabb only for outside points: this one clamps them onto the
// boundary, that one returns them unchanged.
Vec2 closest_point_on_edge_of_aabb(Vec2 p, Vec2 lo, Vec2 hi) {
  if (!inside_aabb(p, lo, hi)) return closest_point_in_aabb(p, lo, hi);
  return nearest_edge(p, lo, hi).point;
}

Vec2 closest_point_out_of_aabb(Vec2 p, Vec2 lo, Vec2 hi) {
  if (!inside_aabb(p, lo, hi)) return p;
  return nearest_edge(p, lo, hi).point;
}

int calc_circle_vs_aabb_push_ex(Vec2 centre, float radius, Vec2 lo, Vec2 hi, Vec2* push,
                                Vec2* contact) {
  Vec2 out = {0.0f, 0.0f};
  Vec2 near = closest_point_in_aabb(centre, lo, hi);
  int hit = 0;
  const Vec2 d = sub(centre, near);
  const float dist_sqr = magnitude_squared(d);
  // A non-zero distance to the clamped point means the centre lies outside the box.
  if (dist_sqr > 0.0f) {
    if (dist_sqr <= radius * radius) {  // centre outside: push along centre - nearest point
      const float dist = std::sqrt(dist_sqr);
      // Scaling d by (radius - dist)/dist gives a push of length radius - dist away from the box;
      // touching gives a hit with zero push. Example: box (0,0)-(10,10), centre (13,5), radius 4:
      // nearest (10,5), d = (3,0), push (1,0).
      out = mult(d, (radius - dist) / dist);
      hit = 1;
    }
  } else {  // centre inside (or on the edge): out through the nearest edge
    // The clamped point equals the centre here, so the push leaves through the nearest edge by
    // that edge's distance plus the radius. Example: centre (1,5) in the box above, radius 2: left
    // edge, push (-3,0), and the contact becomes (0,5).
    const EdgeHit e = nearest_edge(centre, lo, hi);
    out = mult(e.normal, e.distance + radius);
    near = e.point;
    hit = 1;
  }
  // Both outputs are written on a miss too: a zero push and the clamped box point.
  if (push) *push = out;
  if (contact) *contact = near;
  return hit;
}

Vec2 calc_circle_vs_aabb_push(Vec2 centre, float radius, Vec2 lo, Vec2 hi) {
  Vec2 push;
  calc_circle_vs_aabb_push_ex(centre, radius, lo, hi, &push, nullptr);
  return push;
}

int test_circle_vs_point(Vec2 centre, float radius, Vec2 p) {
  return magnitude_squared(sub(p, centre)) <= radius * radius ? 1 : 0;
}

int test_circle_vs_aabb(Vec2 centre, float radius, Vec2 lo, Vec2 hi) {
  // Overlaps exactly when the box point nearest the centre lies within the radius.
  return test_circle_vs_point(centre, radius, closest_point_in_aabb(centre, lo, hi));
}

Vec2 closest_point_on_line_segment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = sub(b, a);
  const float len_sqr = magnitude_squared(ab);
  // A zero-length or NaN segment has no direction, so its start is the answer.
  if (!(len_sqr > 0.0f)) return a;
  // t is the projection of p onto ab in units of the segment. Example: a = (0,0), b = (10,0), p =
  // (15,3): t = 1.5, clamped to 1, point (10,0).
  float t = dot(sub(p, a), ab) / len_sqr;
  t = clamp01(t);
  return add(a, mult(ab, t));
}

int test_circle_vs_line_segment(Vec2 centre, float radius, Vec2 a, Vec2 b) {
  return test_circle_vs_point(centre, radius, closest_point_on_line_segment(centre, a, b));
}

int test_circle_vs_capsule(Vec2 centre, float radius, Vec2 a, Vec2 b, float capsule_radius) {
  // Growing the circle by the capsule radius reduces the test to a distance from the segment.
  return test_circle_vs_line_segment(centre, radius + capsule_radius, a, b);
}

Vec2 diff_circle_vs_circle(Vec2 c1, float r1, Vec2 c2, float r2) {
  const Vec2 d = sub(c1, c2);
  const float dist = magnitude(d);
  // Example: c1 = (3,0), r1 = 2, c2 = (0,0), r2 = 2: dist 3, overlap 1, push (1,0), leaving the
  // centres 4 apart.
  const float overlap = r1 + r2 - dist;
  if (!(overlap > 0.0f)) return {0.0f, 0.0f};
  const Vec2 dir = dist > 0.0f ? mult(d, 1.0f / dist) : Vec2{0.0f, -1.0f};
  return mult(dir, overlap);
}

Vec3 diff3_circle_vs_circle(Vec3 c1, float r1, Vec3 c2, float r2) {
  const Vec3 d = sub3(c1, c2);
  const float dist = mag3(d);
  const float overlap = r1 + r2 - dist;
  if (!(overlap > 0.0f)) return {0.0f, 0.0f, 0.0f};
  const Vec3 dir = dist > 0.0f ? mult3(d, 1.0f / dist) : Vec3{0.0f, -1.0f, 0.0f};
  return mult3(dir, overlap);
}

// ---------------------------------------------------------------------------
// Others

float calc_fsqrt(float x) {
  // Non-positive and NaN inputs stop here with 0 and infinity is returned unchanged, so only
  // positive finite values reach the bit manipulation.
  if (!(x > 0.0f)) return 0.0f;
  if (std::isinf(x)) return x;
  uint32_t bits;
  // memcpy reads the float's bit pattern as an integer without breaking aliasing rules.
  std::memcpy(&bits, &x, sizeof bits);
  bits = 0x5F3759DFu - (bits >> 1);  // first guess at 1/sqrt(x)
  float y;
  std::memcpy(&y, &bits, sizeof y);
  y = y * (1.5f - 0.5f * x * y * y);  // one Newton step
  return x * y;                        // x / sqrt(x)
}

float calc_dist_sqr(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  return dx * dx + dy * dy;
}

float calc_dist(float x1, float y1, float x2, float y2) {
  // Goes through the approximate calc_fsqrt, so the result carries its small relative error.
  return calc_fsqrt(calc_dist_sqr(x1, y1, x2, y2));
}

// Each call normalizes the full difference, so getting both components costs two square roots.
float calc_rel_dir_x(float x1, float y1, float x2, float y2) {
  return normalize({x2 - x1, y2 - y1}).x;
}

float calc_rel_dir_y(float x1, float y1, float x2, float y2) {
  return normalize({x2 - x1, y2 - y1}).y;
}

uint64_t calc_gcd(int64_t a, int64_t b) {
  // Magnitudes in unsigned arithmetic so INT64_MIN has one.
  uint64_t x = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
  uint64_t y = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
  // Euclid's algorithm: gcd(-12, 18) runs (12,18), (18,12), (12,6), (6,0) and gives 6; a zero
  // argument returns the other magnitude.
  while (y != 0) {
    const uint64_t r = x % y;
    x = y;
    y = r;
  }
  return x;
}

int64_t calc_summation(int n) {
  if (n <= 0) return 0;
  // Widened before multiplying: n = INT_MAX gives about 2.3e18, far beyond int.
  return static_cast<int64_t>(n) * (static_cast<int64_t>(n) + 1) / 2;
}

int calc_angle_sector(float angle, int sectors) {
  if (sectors <= 0 || !std::isfinite(angle)) return 0;
  const double width = 360.0 / sectors;
  // Adding half a sector width centres sector 0 on angle 0. Example: 4 sectors, width 90, angle
  // -50: fmod(-5, 360) = -5, lifted to 355, 355/90 gives sector 3; angle 50 gives 95/90, sector 1.
  double a = std::fmod(static_cast<double>(angle) + width / 2, 360.0);
  if (a < 0.0) a += 360.0;
  const int s = static_cast<int>(a / width);
  return s < sectors ? s : 0;  // a just below 360 may round up to a full turn
}

float calc_sector_angle(int sector, int sectors) {
  if (sectors <= 0) return 0.0f;
  // Sector numbers are not wrapped: sector 5 of 4 gives 450.
  return static_cast<float>(360.0 * sector / sectors);
}

int calc_bresenham(int x0, int y0, int x1, int y1, calc_plot_fn plot, void* user) {
  // 64-bit steps and error term: the spans of far-apart ints overflow int.
  const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
  const int64_t dy = -std::llabs(static_cast<int64_t>(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // dy is negative, so e2 >= dy calls for an x step and e2 <= dx for a y step; diagonal moves take
  // both. Example: (0,0) to (2,1): dx 2, dy -1, err 1, cells (0,0), (1,1), (2,1).
  int64_t err = dx + dy;
  int x = x0, y = y0;
  for (;;) {
    // plot runs before the end check, so both ends are visited and a single-cell line is plotted
    // once.
    if (plot(x, y, user)) return 1;
    if (x == x1 && y == y1) return 0;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

float calc_catmullrom_spline(float p0, float p1, float p2, float p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  // At t = 1 the p0, p1 and p3 terms cancel and the sum is 0.5 * 2 * p2 = p2.
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

void calc_hex_to_rgb(uint32_t hex, float* rgb) {
  // Each byte of 0xRRGGBB becomes a channel in 0..1; bits above 24 are ignored.
  rgb[0] = static_cast<float>((hex >> 16) & 0xFF) / 255.0f;
  rgb[1] = static_cast<float>((hex >> 8) & 0xFF) / 255.0f;
  rgb[2] = static_cast<float>(hex & 0xFF) / 255.0f;
}

uint32_t calc_rgb_to_hex(const float* rgb) {
  uint32_t hex = 0;
  for (int i = 0; i < 3; i++) {
    // Red is shifted in first and ends in bits 16..23; lround turns 0.5 * 255 = 127.5 into 128.
    hex = (hex << 8) | static_cast<uint32_t>(std::lround(clamp01(rgb[i]) * 255.0f));
  }
  return hex;
}

// Standard hexcone: chroma c = v*s spread over the six 60-degree hue segments.
void calc_hsv_to_rgb(float hue, float saturation, float value, float* rgb) {
  const float s = clamp01(saturation), v = clamp01(value);
  // Example: h = 200, s = 1, v = 1: c = 1, fmod(3.33, 2) = 1.33, x = 0.67, segment 3 gives (0,
  // 0.67, 1).
  float h = std::isfinite(hue) ? std::fmod(hue, 360.0f) : 0.0f;
  if (h < 0.0f) h += 360.0f;
  const float c = v * s;
  const float x = c * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f));
  // m lifts all three channels so the largest equals v and the smallest v - c.
  const float m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h / 60.0f)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;  // 5, or 6 when h rounds to 360
  }
  rgb[0] = r + m;
  rgb[1] = g + m;
  rgb[2] = b + m;
}

void angle_colour(float* out, float angle, float saturation, float value) {
  const float s = clamp01(saturation), v = clamp01(value);
  for (int i = 0; i < 3; i++) {
    // Example: angle 90, s = 1, v = 1: red sin 90 = 1 gives 1, green sin 210 and blue sin 330 give
    // -0.5, so 0.25 each.
    const float wave = 0.5f + 0.5f * sine_deg(static_cast<double>(angle) + 120.0 * i);
    out[i] = v * ((1.0f - s) + s * wave);
  }
}
