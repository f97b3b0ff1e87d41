// The 8192-entry sine table used for every angle in degrees.
//
// Lookup of an angle a: index = trunc(a * 8192/360) & 8191, computed through
// 64 bits so angles that grow for hours keep animating; a non-finite angle
// reads index 0.
#pragma once

#include "qor/config.h"

void init_sine_table();
const float* sine_table();          // SINE_TABLE_SIZE entries
int sine_index(double degrees);
float sine_deg(double degrees);     // table[sine_index(a)]
float cosine_deg(double degrees);   // table[sine_index(a + 90)]
