#include "game/render/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/render/gfx.h"
#include "qor/gfx/turtle.h"

namespace {

struct TextModule {
  float shadow[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // r, g, b, a of the drop shadow
  char line[WRAP_LINE_MAX + 1] = {};           // the wrapper's line buffer
};
TextModule text_state;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void plot_text_set_shadow(float r, float g, float b, float a) {
  text_state.shadow[0] = r;
  text_state.shadow[1] = g;
  text_state.shadow[2] = b;
  text_state.shadow[3] = a;
}

void plot_text_ex(const char* text, int align, int shadow, const Font* font) {
  if (!text) return;
  if (shadow) {
    const Turtle saved = turtle_save();
    // One unit right and one down the screen whatever the heading.
    turtle_set_angle(0);
    turtle_trans(1, -1);
    turtle.angle = saved.angle;
    turtle.m0 = saved.m0;
    turtle.m1 = saved.m1;
    turtle.m2 = saved.m2;
    turtle.m3 = saved.m3;
    const float* s = text_state.shadow;
    turtle_set_rgba(s[0], s[1], s[2], saved.a * s[3]);
    glyphs_batch_plot(font, text, align, SPRITE_BATCH_NORMAL);
    turtle_restore(saved);
  }
  glyphs_batch_plot(font, text, align, SPRITE_BATCH_NORMAL);
}

void plot_text(const char* text, int align) { plot_text_ex(text, align, 1, &font8x8); }

void plot_text_noshadow(const char* text, int align) { plot_text_ex(text, align, 0, &font8x8); }

void plot_textf(int align, const char* format, ...) {
  char buffer[PLOT_TEXTF_MAX];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  plot_text(buffer, align);
}

const char* wrap_text_ex(const char** cursor, const Font* font, int width, int keep_leading_space) {
  char* line = text_state.line;
  line[0] = '\0';
  if (!cursor || !*cursor || !**cursor) return nullptr;
  const char* p = *cursor;
  if (!keep_leading_space) {
    while (is_space(*p) && !is_line_end(*p)) p++;
  }
  const char* end = static_cast<const char*>(std::memchr(p, 0, WRAP_LINE_MAX));
  const int n = end ? static_cast<int>(end - p) : WRAP_LINE_MAX;
  std::memcpy(line, p, static_cast<size_t>(n));
  line[n] = '\0';

  int length = n;    // characters of the line
  int consumed = n;  // characters the cursor moves past
  int line_w = 0;
  int last_break = -1;  // index of the last white space that fits, never 0
  for (int i = 0; i < n; i++) {
    line_w += glyph_w(font, line[i]);
    if (line_w < width) {
      if (is_line_end(line[i])) {
        length = i;
        consumed = i + 1;
        break;
      }
      if (is_space(line[i]) && i > 0) last_break = i;
      continue;
    }
    if (last_break > 0) {
      // The space stays at the cursor; the next call skips it.
      length = consumed = last_break;
    } else {
      // Cut before the character preceding the one that overflowed, but
      // always keep at least one character so the wrapper moves on.
      length = consumed = (i - 1 > 0) ? i - 1 : 1;
      if (is_line_end(line[0])) length = 0;  // a lone line break is an empty line
    }
    break;
  }
  line[length] = '\0';
  *cursor = p + consumed;
  return line;
}

const char* wrap_text(const char** cursor, const Font* font, int width) {
  return wrap_text_ex(cursor, font, width, 0);
}
