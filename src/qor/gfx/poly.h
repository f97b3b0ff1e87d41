// Untextured coloured polygons: points are taken at the turtle, turned into
// triangle fans, collected for the frame and drawn in one call.
#pragma once

#include <cstdint>

void poly_draw_start();       // empty the frame's polygon list
void poly_point();            // turtle position and colour as the next pending point
void poly_plot();             // pending points -> triangle fan (needs 3 or more)
void poly_draw_end();         // draw the frame's polygons
void poly_bar(double half_width, double height, double top_half_width);
void poly_center_bar(double half_width, double height, double top_half_width);
void poly_circle_ex(double radius, int segments, float r, float g, float b, float a);
void poly_circle(double radius, int segments);
void poly_set_blend(int on);
