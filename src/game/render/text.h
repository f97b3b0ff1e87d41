// The game's text: font8x8 in batch 0 with a drop shadow one scaled pixel
// right and down, formatted text, and a word wrapper that measures lines in
// glyph widths.
#pragma once

#include "qor/gfx/glyphs.h"

constexpr int PLOT_TEXTF_MAX = 1024;  // formatted text buffer, bytes with the terminator
constexpr int WRAP_LINE_MAX = 255;    // characters of one wrapped line

// Shadowed text at the turtle; align is a GLYPHS_ALIGN_* value.
void plot_text(const char* text, int align);
// The same after formatting; longer results are cut to fit the buffer.
void plot_textf(int align, const char* format, ...) __attribute__((format(printf, 2, 3)));
void plot_text_noshadow(const char* text, int align);
// The general form: shadow non-zero draws the shadow first, in the shadow
// colour with the turtle's alpha times the shadow's alpha.
void plot_text_ex(const char* text, int align, int shadow, const Font* font);
void plot_text_set_shadow(float r, float g, float b, float a);  // initially opaque black

// Cuts the next line of at most `width` unscaled glyph pixels from *cursor
// and advances *cursor past it. Lines break at the last white space that
// fits, at a line feed or carriage return, or inside a word that is too
// long; every line takes at least one character or one line break, so a
// caller looping until null always finishes. Leading white space (not line
// breaks) is skipped unless keep_leading_space is set. Returns a static
// buffer that the next call overwrites, or null at the end of the text.
const char* wrap_text_ex(const char** cursor, const Font* font, int width, int keep_leading_space);
const char* wrap_text(const char** cursor, const Font* font, int width);
