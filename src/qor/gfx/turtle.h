// The drawing turtle: the one global drawing state (position, heading,
// scale, colour) that every sprite and polygon is plotted at.
//
// Angles are degrees; 0 points up the screen, 90 to the right (clockwise).
// Local moves (turtle_trans) are scaled: dx to the turtle's right, dy forward.
#pragma once

struct Turtle {
  double x, y, z;          // screen pixels, y downwards; z goes into every vertex
  double scale_x, scale_y; // multipliers for sizes and local moves (negative x mirrors)
  double angle;            // heading, degrees
  double m0, m1, m2, m3;   // sin(a+180), sin(a+90), sin(a+90), sin(a)
  float r, g, b, a;        // colour, each in 0..1
};
static_assert(sizeof(Turtle) == 96, "saved and restored by copying");

extern Turtle turtle;
extern Turtle home_turtle;

void turtle_turn(double degrees);
void turtle_set_angle(double degrees);
void turtle_set_pos(double x, double y);          // multiplied by the scales
void turtle_set_pos_unscaled(double x, double y);
void turtle_set_posx_unscaled(double x);
void turtle_set_posy_unscaled(double y);
void turtle_set_scale(double s);
void turtle_set_scalex(double s);
void turtle_set_scaley(double s);
void turtle_set_rgba(float r, float g, float b, float a);  // clamped to 0..1
void turtle_set_rgb(float r, float g, float b);
void turtle_trans(double dx, double dy);
void turtle_move(double d);
void turtle_set_home();
void turtle_home();
void turtle_reset();
void turtle_point_at(double x, double y);
double turtle_angle_to(double x, double y);
double turtle_dx();
double turtle_dy();

// Saves and restores the whole turtle.
inline Turtle turtle_save() { return turtle; }
inline void turtle_restore(const Turtle& saved) { turtle = saved; }
