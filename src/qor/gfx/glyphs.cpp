/*
 * Lays a string out on the turtle glyph by glyph and plots each glyph's sprite into a batch. A
 * first pass sums the widths for alignment, then a second pass advances and plots, and it consults
 * the one shared callback before and after each character. The font maps character codes to a run
 * of consecutive sprite ids starting at first_id. Only the turtle's colour outlives a call; its
 * position and the rest are restored.
 */
#include "qor/gfx/glyphs.h"

#include <cstring>

#include "qor/config.h"
#include "qor/gfx/turtle.h"

namespace {

// One module-wide hook shared by every plot call until glyphs_set_callback replaces it.
struct GlyphsModule {
  glyphs_callback_fn callback = nullptr;  // per-character hook, null = none
  void* user = nullptr;                   // handed to the callback
};
GlyphsModule glyphs_state;

// Index of a character's glyph, before clamping.
int glyph_index(const Font* font, unsigned char code) { return code - font->first_char; }

bool inside(const Font* font, int index) { return index >= 0 && index < font->count; }

// The glyph a character draws as: its own, or the last one.
const Sprite* drawn_glyph(const Font* font, int index) {
  // An index past either end falls back to the last glyph: with first_char 32 and count 95, code
  // 200 gives index 168, which is drawn as glyph 94.
  if (!inside(font, index)) index = font->count - 1;
  return sprite_get(font->first_id + index);
}

// The width a character adds to the text's alignment width.
int measured_width(const Font* font, int index) {
  return inside(font, index) ? sprite_get(font->first_id + index)->w : 0;
}

size_t bounded_length(const char* text) {
  // Scans at most GLYPHS_TEXT_MAX bytes, so text with no terminator in that range is cut to
  // GLYPHS_TEXT_MAX characters.
  const void* end = std::memchr(text, 0, GLYPHS_TEXT_MAX);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : GLYPHS_TEXT_MAX;
}

}  // namespace

void glyphs_set_callback(glyphs_callback_fn fn, void* user) {
  glyphs_state.callback = fn;
  glyphs_state.user = user;
}

int glyphs_batch_plot_ex(const Font* font, const char* text, int length, int align, int batch) {
  if (!font || font->count <= 0 || !text || length <= 0) return 0;
  const Turtle saved = turtle_save();
  const unsigned char* codes = reinterpret_cast<const unsigned char*>(text);

  int text_w = 0;
  for (int i = 0; i < length; i++) text_w += measured_width(font, glyph_index(font, codes[i]));
  // Sprites plot centred on the turtle, so the first glyph is pushed right by half its width. With
  // a first glyph 8 wide and text_w 20, left alignment puts the glyph's left edge at 0, and right
  // alignment gives an offset of 4 - 20 = -16, so the text spans -20..0.
  float offset = drawn_glyph(font, glyph_index(font, codes[0]))->w * 0.5f;
  if (align == GLYPHS_ALIGN_RIGHT) offset -= static_cast<float>(text_w);
  else if (align == GLYPHS_ALIGN_CENTRE) offset -= static_cast<float>(text_w) / 2.0f;
  turtle_trans(offset, 0);

  for (int i = 0; i < length; i++) {
    const int index = glyph_index(font, codes[i]);
    const int8_t callback_index = static_cast<int8_t>(index);
    // A skipped character neither plots nor advances, so the next glyph takes its place.
    if (glyphs_state.callback && glyphs_state.callback(callback_index, 0, glyphs_state.user)) {
      continue;
    }
    const Sprite* glyph = drawn_glyph(font, index);
    const double half = glyph->w * 0.5;
    // Each glyph moves half its width before and after it, so neighbouring centres sit half of one
    // width plus half of the other apart. The first glyph's leading half is already in the
    // alignment offset.
    if (i > 0) turtle_trans(half, 0);
    sprite_batch_plot(glyph, 0, batch);
    turtle_trans(half, 0);
    if (glyphs_state.callback) glyphs_state.callback(callback_index, 1, glyphs_state.user);
  }

  // The colour is read before the restore so a colour set by the callback survives it.
  const float r = turtle.r, g = turtle.g, b = turtle.b, a = turtle.a;
  turtle_restore(saved);
  turtle.r = r;
  turtle.g = g;
  turtle.b = b;
  turtle.a = a;
  return length;
}

int glyphs_batch_plot(const Font* font, const char* text, int align, int batch) {
  if (!text) return 0;
  return glyphs_batch_plot_ex(font, text, static_cast<int>(bounded_length(text)), align, batch);
}

int glyphs_plot_char(const Font* font, int code, int batch) {
  if (!font) return 0;
  if (font->count <= 0) return -1;
  // Codes outside the font draw the last glyph here too, centred on the turtle without moving it.
  sprite_batch_plot(drawn_glyph(font, glyph_index(font, static_cast<unsigned char>(code))), 0,
                    batch);
  return 1;
}

int glyph_w(const Font* font, int code) {
  if (!font) return 0;
  return measured_width(font, glyph_index(font, static_cast<unsigned char>(code)));
}

int glyph_h(const Font* font, int code) {
  if (!font) return 0;
  const int index = glyph_index(font, static_cast<unsigned char>(code));
  return inside(font, index) ? sprite_get(font->first_id + index)->h : 0;
}

float glyphs_w(const Font* font, const char* text) {
  if (!font || !text) return 0.0f;
  int w = 0;
  // Each char reaches glyph_w as an unsigned byte, and codes outside the font add 0.
  for (const char* p = text; *p; p++) w += glyph_w(font, *p);
  return static_cast<float>(w * turtle.scale_x);
}

float glyphs_h(const Font* font, const char* text) {
  if (!font || !text) return 0.0f;
  int h = 0;
  for (const char* p = text; *p; p++) {
    const int gh = glyph_h(font, *p);
    if (gh > h) h = gh;
  }
  return static_cast<float>(h * turtle.scale_y);
}

void glyphs_make_font(Font* font, int first_id, int first_char, int count) {
  if (!font) return;
  font->first_id = first_id;
  // first_char is masked to a byte to match the byte codes it is subtracted from, and a negative
  // count becomes 0, which the plot calls treat as no glyphs.
  font->first_char = first_char & 0xFF;
  font->count = count < 0 ? 0 : count;
  font->first = sprite_get(first_id);
}
