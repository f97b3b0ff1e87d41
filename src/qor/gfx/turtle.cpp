/*
 * Holds the single global drawing turtle and the setters that move, turn, scale and colour it.
 * turtle_turn recomputes the cached sine and cosine terms m0..m3 that turtle_trans reads, so a
 * heading change must go through it.
 */
#include "qor/gfx/turtle.h"

#include <cmath>

#include "qor/util/calc.h"
#include "qor/util/sine.h"

Turtle turtle = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
Turtle home_turtle = turtle;

void turtle_turn(double degrees) {
  turtle.angle += degrees;
  const double a = turtle.angle;
  turtle.m0 = sine_deg(a + 180.0);
  turtle.m1 = sine_deg(a + 90.0);
  turtle.m2 = turtle.m1;
  turtle.m3 = sine_deg(a);
}

void turtle_set_angle(double degrees) {
  turtle.angle = 0;
  turtle_turn(degrees);
}

void turtle_set_pos(double x, double y) {
  turtle.x = x * turtle.scale_x;
  turtle.y = y * turtle.scale_y;
}
void turtle_set_pos_unscaled(double x, double y) {
  turtle.x = x;
  turtle.y = y;
}
void turtle_set_posx_unscaled(double x) { turtle.x = x; }
void turtle_set_posy_unscaled(double y) { turtle.y = y; }

void turtle_set_scale(double s) { turtle.scale_x = turtle.scale_y = s; }
void turtle_set_scalex(double s) { turtle.scale_x = s; }
void turtle_set_scaley(double s) { turtle.scale_y = s; }

void turtle_set_rgba(float r, float g, float b, float a) {
  turtle.r = clamp01(r);
  turtle.g = clamp01(g);
  turtle.b = clamp01(b);
  turtle.a = clamp01(a);
}
void turtle_set_rgb(float r, float g, float b) { turtle_set_rgba(r, g, b, 1.0f); }

void turtle_trans(double dx, double dy) {
  // At angle 0, dx adds to x and dy moves up. At angle 90, forward moves right and dx moves down.
  turtle.x += dy * turtle.scale_y * turtle.m3 + dx * turtle.scale_x * turtle.m1;
  turtle.y -= dy * turtle.scale_y * turtle.m2 + dx * turtle.scale_x * turtle.m0;
}

void turtle_move(double d) { turtle_trans(0, d); }

void turtle_set_home() { home_turtle = turtle; }
void turtle_home() { turtle = home_turtle; }

void turtle_reset() {
  turtle = Turtle{};
  turtle_turn(0);
  turtle.x = turtle.y = 0;
  home_turtle = turtle;
  turtle_set_rgba(1, 1, 1, 1);
}

void turtle_point_at(double x, double y) {
  // This is the angle of the vector from the target to the turtle, shifted by 90 degrees to the
  // up-is-zero convention. A target straight to the right gives atan2(0, negative) = 180, which
  // becomes a heading of 90.
  const double degrees = std::atan2(turtle.y - y, turtle.x - x) * (180.0 / 3.14159265358979323846);
  turtle_set_angle(degrees - 90.0);
}

double turtle_angle_to(double x, double y) {
  const double heading =
      std::atan2(turtle.y - y, turtle.x - x) * (180.0 / 3.14159265358979323846) - 90.0;
  // fmod keeps the sign of its argument, so the value lies in -360..360 before folding. For
  // example, a heading of 350 from angle 0 becomes -10.
  double d = std::fmod(heading - turtle.angle, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

double turtle_dx() { return sine_deg(turtle.angle); }
double turtle_dy() { return -cosine_deg(turtle.angle); }
