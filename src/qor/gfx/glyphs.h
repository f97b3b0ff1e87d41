// Proportional text from a glyph font, laid out on the turtle.
//
// Glyph k of a font stands for character code first_char + k (codes taken as
// unsigned bytes). Each glyph advances by its own box width, in the turtle's
// heading and scale; every glyph is centred vertically on the turtle's line.
// A code past the font draws as the last glyph but adds nothing to the
// width used for alignment.
#pragma once

#include <cstdint>

#include "qor/gfx/atlas.h"

// Alignment at the turtle.
constexpr int GLYPHS_ALIGN_LEFT = 0;    // text starts at the turtle
constexpr int GLYPHS_ALIGN_CENTRE = 1;  // text centred on the turtle
constexpr int GLYPHS_ALIGN_RIGHT = 2;   // text ends at the turtle

// Called per character with (unclamped glyph index as a signed byte,
// phase 0 before plotting / 1 after, user value). A non-zero answer in phase
// 0 skips the character (no plot, no advance). The turtle colour it sets
// stays in force after the text.
using glyphs_callback_fn = int (*)(int8_t index, int phase, void* user);
void glyphs_set_callback(glyphs_callback_fn fn, void* user);  // null fn: none

// Plots the first `length` characters into a batch of the font's atlas.
// Returns length, or 0 without a font or glyphs. The turtle is unchanged
// except for a colour set by the callback.
int glyphs_batch_plot_ex(const Font* font, const char* text, int length, int align, int batch);
// The same for a zero-terminated text, at most 255 characters.
int glyphs_batch_plot(const Font* font, const char* text, int align, int batch);
// One glyph centred on the turtle: 1, -1 when the font has no glyphs, 0 without font.
int glyphs_plot_char(const Font* font, int code, int batch);

int glyph_w(const Font* font, int code);  // box width, unscaled; 0 outside the font
int glyph_h(const Font* font, int code);  // box height, unscaled; 0 outside the font
// Sum of glyph widths times the turtle's scale x; 0 for a null font or text.
float glyphs_w(const Font* font, const char* text);
// Tallest glyph of the text times the turtle's scale y; 0 for a null font or text.
float glyphs_h(const Font* font, const char* text);

void glyphs_make_font(Font* font, int first_id, int first_char, int count);
