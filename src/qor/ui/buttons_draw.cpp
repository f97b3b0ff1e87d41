// Drawing the button page: each button's backing sprite stretched over its
// hit box and its label, both shrunk briefly by the press pulse.
#include "qor/gfx/glyphs.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/wrapper.h"
#include "qor/ui/buttons.h"
#include "qor/ui/buttons_module.h"

namespace {

ButtonsModule& m = buttons_module;

// The disabled colours take precedence over on.
const ButtonColour& backing_colour(const Button* b) {
  if (b->disabled) return b->dis_bg;
  return b->on ? b->hi_bg : b->bg;
}

const ButtonColour& label_colour(const Button* b) {
  if (b->disabled) return b->dis_fg;
  return b->on ? b->hi_fg : b->fg;
}

// The fade multiplies only alpha.
void set_colour(const ButtonColour& c) { turtle_set_rgba(c.r, c.g, c.b, c.a * m.fade); }

// The test uses the full size, not the hit box, so a button partly on screen is still drawn.
bool off_screen(const Button* b) {
  const float cx = button_cx(b), cy = button_cy(b);
  const float w = static_cast<float>(wrapper_display_w());
  const float h = static_cast<float>(wrapper_display_h());
  return cx + b->w * 0.5f < 0.0f || cx - b->w * 0.5f > w || cy + b->h * 0.5f < 0.0f ||
         cy - b->h * 0.5f > h;
}

void draw_backing(Button* b, float s) {
  turtle_set_pos_unscaled(button_cx(b), button_cy(b));
  set_colour(backing_colour(b));
  // The position and colour are set first so a callback drawing its own backing can use them. A
  // non-zero answer skips the sprite.
  if (b->callback && b->callback(b, ButtonEvent::draw_backing)) return;
  if (m.sheet_first_id < 0) return;
  const Sprite* sprite = sprite_get(m.sheet_first_id + b->backing);
  if (sprite->w <= 0 || sprite->h <= 0) return;
  // The sprite is scaled to cover the hit box times the pulse. For half_w 70, s 0.9 and a sprite
  // 32 wide, the scale is 126 / 32 ≈ 3.94.
  turtle_set_scalex(2.0f * b->half_w * s / sprite->w);
  turtle_set_scaley(2.0f * b->half_h * s / sprite->h);
  sprite_batch_plot(sprite, 0, b->bg_additive ? SPRITE_BATCH_ADDITIVE : SPRITE_BATCH_NORMAL);
}

void draw_label(Button* b, float s) {
  // The save is taken after buttons_draw has set the label colour and centre. Both paths restore
  // them, so turtle changes made by the callback do not leak into the default label or the next
  // button.
  const Turtle saved = turtle_save();
  if (b->callback && b->callback(b, ButtonEvent::draw_label)) {
    turtle_restore(saved);
    return;
  }
  turtle_restore(saved);
  button_draw_text(b, b->text, s);
}

}  // namespace

void button_set_label_colour(const Button* b) { set_colour(label_colour(b)); }

// With highlight 1 and pulse 0.2 the drawing is 0.8 of its size, growing back as the highlight
// decays.
float button_draw_shrink(const Button* b) { return b->no_pulse ? 1.0f : 1.0f - b->highlight * b->pulse; }

void button_draw_text(const Button* b, const char* text, float s) {
  if (!text || !text[0] || !b->font) return;
  const Turtle saved = turtle_save();
  float x = button_cx(b);
  int align = GLYPHS_ALIGN_CENTRE;
  if (b->align == BUTTON_ALIGN_LEFT) {
    // A left-aligned label starts at the hit box's left edge, scaled by the pulse.
    x -= b->half_w * s;
    align = GLYPHS_ALIGN_LEFT;
  } else if (b->align == BUTTON_ALIGN_RIGHT) {
    x += b->half_w * s;
    align = GLYPHS_ALIGN_RIGHT;
  }
  turtle_set_angle(0);
  turtle_set_pos_unscaled(x, button_cy(b));
  turtle_set_scalex(b->font_scale_x * b->squeeze_x * s);
  turtle_set_scaley(b->font_scale_y * b->squeeze_y * s);
  glyphs_batch_plot(b->font, text, align, b->fg_additive ? SPRITE_BATCH_ADDITIVE : SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
}

void buttons_draw() {
  const Turtle saved = turtle_save();
  for (int i = 0; i < m.count; i++) {
    Button* b = &m.page[static_cast<std::size_t>(i)];
    if (off_screen(b)) continue;
    const float s = button_draw_shrink(b);
    // Restoring before each part keeps one button's scale and colour from carrying into the next.
    turtle_restore(saved);
    turtle_set_angle(0);
    if (b->backing != 0) draw_backing(b, s);
    turtle_restore(saved);
    turtle_set_angle(0);
    turtle_set_pos_unscaled(button_cx(b), button_cy(b));
    set_colour(label_colour(b));
    draw_label(b, s);
  }
  turtle_restore(saved);
}
