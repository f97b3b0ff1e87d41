/*
 * Builds untextured polygons from points taken at the turtle's position and colour, turns each
 * into a triangle fan, and collects the fans in module-wide arrays so one backend call draws them
 * all. A frame runs poly_draw_start, then poly_point calls followed by poly_plot for each polygon,
 * then poly_draw_end. The bar and circle helpers place their points through the turtle and restore
 * it afterwards.
 */
#include "qor/gfx/poly.h"

#include "qor/config.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/render_backend.h"
#include "qor/util/calc.h"

namespace {

// A captured point, with its colour already converted to bytes.
struct PolyPoint {
  float x, y, z;
  uint8_t r, g, b, a;
};

// The frame's polygon list. Whole polygons that would overrun the arrays are
// dropped.
struct PolyList {
  PolyPoint pending[POLY_MAX_PENDING];
  int pending_count = 0;
  float xyz[POLY_MAX_VERTICES * 3];
  uint8_t rgba[POLY_MAX_VERTICES * 4];
  uint16_t indices[POLY_MAX_INDICES];
  int vertex_count = 0;
  int index_count = 0;
  int blend = 1;            // last setting of poly_set_blend
};
PolyList list;

}  // namespace

void poly_draw_start() {
  list.vertex_count = 0;
  list.index_count = 0;
  list.pending_count = 0;
}

void poly_point() {
  // Points past POLY_MAX_PENDING are dropped while the earlier ones stay pending.
  if (list.pending_count >= POLY_MAX_PENDING) return;
  PolyPoint& p = list.pending[list.pending_count++];
  p.x = static_cast<float>(turtle.x);
  p.y = static_cast<float>(turtle.y);
  p.z = static_cast<float>(turtle.z);
  p.r = colour_byte(turtle.r);
  p.g = colour_byte(turtle.g);
  p.b = colour_byte(turtle.b);
  p.a = colour_byte(turtle.a);
}

void poly_plot() {
  const int n = list.pending_count;
  // Pending points are cleared even when the polygon is rejected, so they never leak into the next
  // polygon.
  list.pending_count = 0;
  if (n < 3) return;
  const int triangles = n - 2;
  // The whole polygon is dropped rather than drawn in part.
  if (list.vertex_count + n > POLY_MAX_VERTICES ||
      list.index_count + triangles * 3 > POLY_MAX_INDICES) {
    return;
  }
  const int first = list.vertex_count;
  for (int i = 0; i < n; i++) {
    const PolyPoint& p = list.pending[i];
    float* v = &list.xyz[(first + i) * 3];
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
    uint8_t* c = &list.rgba[(first + i) * 4];
    c[0] = p.r;
    c[1] = p.g;
    c[2] = p.b;
    c[3] = p.a;
  }
  // A fan around the first point: 5 points give (f, f+1, f+2), (f, f+2, f+3) and (f, f+3, f+4).
  for (int i = 1; i <= triangles; i++) {
    list.indices[list.index_count++] = static_cast<uint16_t>(first);
    list.indices[list.index_count++] = static_cast<uint16_t>(first + i);
    list.indices[list.index_count++] = static_cast<uint16_t>(first + i + 1);
  }
  list.vertex_count += n;
}

void poly_draw_end() {
  if (list.index_count == 0) return;
  backend_draw_polygons(list.xyz, list.rgba, list.indices, list.index_count);
}

void poly_bar(double a, double b, double c) {
  const Turtle saved = turtle_save();
  // With c > 0 the points go (-a, 0), (-c, b), (c, b), (a, 0), a trapezoid. Otherwise they go (-a,
  // 0), (0, b), (a, 0), a triangle.
  turtle_trans(-a, 0);
  poly_point();
  if (c > 0) {
    turtle_trans(a - c, b);
    poly_point();
    turtle_trans(2 * c, 0);
    poly_point();
    turtle_trans(a - c, -b);
    poly_point();
  } else {
    turtle_trans(a, b);
    poly_point();
    turtle_trans(a, -b);
    poly_point();
  }
  poly_plot();
  turtle_restore(saved);
}

void poly_center_bar(double a, double b, double c) {
  const Turtle saved = turtle_save();
  // Starting b/2 back makes the bar span -b/2 .. b/2 around the turtle.
  turtle_trans(0, -b / 2);
  poly_bar(a, b, c);
  turtle_restore(saved);
}

void poly_circle_ex(double radius, int segments, float r, float g, float b, float a) {
  if (segments < 1) return;
  const Turtle saved = turtle_save();
  // The centre takes the colour passed in and the rim takes the turtle's colour, which gives a
  // radial gradient.
  const float rim_r = turtle.r, rim_g = turtle.g, rim_b = turtle.b, rim_a = turtle.a;
  const double angle0 = turtle.angle;
  turtle_set_rgba(r, g, b, a);
  poly_point();
  turtle_set_rgba(rim_r, rim_g, rim_b, rim_a);
  for (int i = 0; i <= segments; i++) {
    // The last pass repeats k = 0 to close the fan, so 4 segments give the centre plus 5 rim
    // points and 4 triangles.
    const int k = i == segments ? 0 : i;
    turtle.x = saved.x;
    turtle.y = saved.y;
    turtle_set_angle(angle0 + k * 360.0 / segments);
    turtle_move(radius);
    poly_point();
  }
  poly_plot();
  turtle_restore(saved);
}

void poly_circle(double radius, int segments) {
  poly_circle_ex(radius, segments, turtle.r, turtle.g, turtle.b, turtle.a);
}

void poly_set_blend(int on) {
  // The setting is cached to skip repeated backend calls; it starts at 1, so a first call with 1
  // does nothing.
  if (on == list.blend) return;
  list.blend = on;
  backend_set_blend(on != 0);
}
