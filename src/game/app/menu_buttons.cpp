/*
 * Event handlers for the menu buttons, each taking a button and an event and returning an int.
 * default_events plays the press and click sounds and draws a plain stretched backing and label.
 * main_btn_framed adds a frame of edge and corner sprites around the backing. The toggle,
 * checkmark, slider, disco, icon and wrap handlers each deal with a few events themselves and pass
 * the rest to main_btn_framed. Handlers that format a label write it into one shared buffer, so
 * each label holds only until the next handler formats one.
 */
#include "game/app/menu_buttons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/app/app.h"
#include "game/app/cursors.h"
#include "game/app/layout.h"
#include "game/app/menu_sounds.h"
#include "game/app/shell.h"
#include "game/audio/sounds.h"
#include "game/fighters/command_bits.h"
#include "game/render/gfx.h"
#include "game/render/text.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"

namespace {

constexpr int ICON_SPRITE = 44;         // of the tile sheet
constexpr double ICON_BLINK_TICKS = 64;

struct MenuButtons {
  // Reused by the checkmark and slider handlers, and by the main menu's human switch through its
  // own copy, on each draw_label; snprintf truncates long labels to fit.
  char label[BUTTON_TEXT_MAX] = {};  // the last formatted label, zero-terminated
};
MenuButtons menu;

// A sprite of the font sheet stretched over w x h display pixels at the
// turtle, in the turtle's colour.
void plot_stretched(int sprite, float w, float h) {
  // Scales the turtle so the sprite covers exactly w x h: an 8-pixel sprite asked for w = 48 gets
  // scale_x 6. Zero or negative sizes return before the division.
  const Sprite* s = sprite_get(glyphs_id + sprite);
  if (s->w <= 0 || s->h <= 0 || w <= 0.0f || h <= 0.0f) return;
  const Turtle saved = turtle_save();
  turtle_set_scalex(w / s->w);
  turtle_set_scaley(h / s->h);
  sprite_batch_plot(s, 0, SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
}

// Places the sprite at display coordinates with one uniform scale, then restores the turtle so
// callers keep their own position and scale.
void plot_at(int sprite, float x, float y, float scale) {
  const Sprite* s = sprite_get(glyphs_id + sprite);
  const Turtle saved = turtle_save();
  turtle_set_pos_unscaled(x, y);
  turtle_set_scale(scale);
  sprite_batch_plot(s, 0, SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
}

int default_events(Button* b, ButtonEvent event) {
  switch (event) {
    case ButtonEvent::pressed:
      menu_sound_press();
      return 0;
    case ButtonEvent::clicked:
      menu_sound_click();
      return 1;
    case ButtonEvent::draw_backing:
      // The backing field is a font-sheet sprite index, stretched to the button's full size times
      // the current shrink.
      plot_stretched(b->backing, 2.0f * b->half_w * button_draw_shrink(b),
                     2.0f * b->half_h * button_draw_shrink(b));
      return 1;
    case ButtonEvent::draw_label:
      button_draw_text(b, b->text, button_draw_shrink(b));
      return 1;
    case ButtonEvent::created:
    case ButtonEvent::held:
    case ButtonEvent::update:
      return 0;
  }
  return 0;
}

// Toggles keep `on` equal to their bound int.
int toggle_events(Button* b, ButtonEvent event) {
  switch (event) {
    case ButtonEvent::created:
    case ButtonEvent::update:
      // Resyncing on every update makes changes to the bound int made elsewhere show on the
      // button.
      if (b->bound) b->on = *b->bound ? 1 : 0;
      return 0;
    case ButtonEvent::clicked:
      if (b->bound) {
        *b->bound = *b->bound ? 0 : 1;
        b->on = static_cast<uint8_t>(*b->bound);
      }
      return main_btn_framed(b, event);
    case ButtonEvent::pressed:
    case ButtonEvent::held:
    case ButtonEvent::draw_backing:
    case ButtonEvent::draw_label:
      return main_btn_framed(b, event);
  }
  return 0;
}

// --- Slider --------------------------------------------------------------------

int slider_max(const Button* b) { return b->param[0] > 0 ? b->param[0] : MENU_SLIDER_MAX; }

// Half the knob's travel in display pixels; below 1 the slider has no travel.
float slider_travel(const Button* b) { return std::floor(b->half_w - 8.0f * global_scale); }

void slider_set(Button* b) {
  if (!b->bound) return;
  const int max = slider_max(b);
  const float k = slider_travel(b);
  // Leaves the bound value untouched.
  if (k < 1.0f) return;  // a slider too small to move: clicks do nothing
  // A stored value out of range is brought into it before stepping.
  int v = std::clamp(*b->bound, 0, max);
  // Cursor commands step by a twentieth of the range: max 100 gives steps of 5. A max below 20
  // gives a step of 0. A mouse click takes the value under click_x instead.
  if (b->click_mode & CMD_ATTACK) {
    v += max / 20;
  } else if (b->click_mode & CMD_JUMP) {
    v -= max / 20;
  } else {
    v = main_btn_slider_value_at(b, b->click_x);
  }
  *b->bound = std::clamp(v, 0, max);
}

bool pointer_on(const Button* b) {
  // The knob lights up for the mouse hovering or for any enabled player cursor resting on this
  // button.
  if (b->hovering) return true;
  for (int p = 0; p < CURSOR_PLAYERS; p++) {
    if (!main_cursor_disabled(p) && main_cursor_button(p) == b) return true;
  }
  return false;
}

void slider_knob(const Button* b, float s) {
  const float k = slider_travel(b);
  if (k < 1.0f || !b->bound) return;
  const int max = slider_max(b);
  const float value = static_cast<float>(std::clamp(*b->bound, 0, max));
  // Maps 0..max onto cx - k .. cx + k: value 25 of 100 with k 84 puts the knob at cx - 84 + 42 =
  // cx - 42.
  const float x = button_cx(b) - k + k * (value / static_cast<float>(max)) * 2.0f;
  const Turtle saved = turtle_save();
  if (pointer_on(b)) {
    // Each channel follows the same sine 120 degrees apart, so the knob cycles through hues with
    // the UI ticks.
    const double t = 10.0 * main_ui_ticks();
    turtle_set_rgba(0.5f + 0.5f * sine_deg(t), 0.5f + 0.5f * sine_deg(t + 120),
                    0.5f + 0.5f * sine_deg(t + 240), 1);
  } else {
    turtle_set_rgba(0.5f, 0.5f, 0.5f, 1);
  }
  plot_at(MENU_KNOB_SPRITE, x, button_cy(b), global_scale * s);
  turtle_restore(saved);
}

// --- Word wrap ------------------------------------------------------------------

int wrap_width(const Button* b) {
  // The width is in unscaled font pixels: w 200 at font scale 2 with margin 8 leaves 92.
  const int margin = b->param[0] != 0 ? b->param[0] : MENU_WRAP_MARGIN;
  const float scale = b->font_scale_x > 0.0f ? b->font_scale_x : 1.0f;
  return static_cast<int>(std::floor(b->w / scale - static_cast<float>(margin)));
}

void draw_wrapped(const Button* b, float s) {
  if (!b->text || !b->font) return;
  const int width = wrap_width(b);
  const float line_h = static_cast<float>(glyph_h(b->font, 'A') + 1) * b->font_scale_y * s;
  int lines = 0;
  // A first pass counts the lines so the block can be centred before any line is drawn.
  for (const char* c = b->text; wrap_text(&c, b->font, width);) lines++;
  // A nonzero param[1] starts the first line half a line below the button's top. Otherwise the
  // block is centred: 3 lines of height 10 put the first at cy - 10.
  float y = b->param[1] ? button_cy(b) - b->half_h * s + line_h * 0.5f
                        : button_cy(b) - line_h * static_cast<float>(lines) * 0.5f + line_h * 0.5f;
  // Only the copy's y and squeeze change per line; the real button keeps its own.
  Button line_button = *b;  // the line is placed as the button's own label
  line_button.squeeze_x = line_button.squeeze_y = 1.0f;
  const char* c = b->text;
  while (const char* line = wrap_text(&c, b->font, width)) {
    line_button.y = y - b->offset_y;
    button_draw_text(&line_button, line, s);
    y += line_h;
  }
}

}  // namespace

int main_btn_default(Button* b, ButtonEvent event) { return default_events(b, event); }

void main_btn_frame_draw_ex(const Button* b, float s) {
  const float unit = global_scale * s;      // the frame sprites' pixel, on screen
  const float hw = b->half_w * s, hh = b->half_h * s;
  const float cx = button_cx(b), cy = button_cy(b);
  const float edge = 8.0f * unit;           // a corner sprite's side
  const Turtle saved = turtle_save();
  // Each edge is shortened by one corner's side and centred on its side of the frame. The corners,
  // drawn after, sit over the edge ends.
  turtle_set_pos_unscaled(cx, cy - hh);
  plot_stretched(MENU_FRAME_EDGE_H, 2.0f * hw - edge, edge);
  turtle_set_pos_unscaled(cx, cy + hh);
  plot_stretched(MENU_FRAME_EDGE_H, 2.0f * hw - edge, edge);
  turtle_set_pos_unscaled(cx - hw, cy);
  plot_stretched(MENU_FRAME_EDGE_V, edge, 2.0f * hh - edge);
  turtle_set_pos_unscaled(cx + hw, cy);
  plot_stretched(MENU_FRAME_EDGE_V, edge, 2.0f * hh - edge);
  turtle_restore(saved);
  plot_at(MENU_FRAME_TOP_LEFT, cx - hw, cy - hh, unit);
  plot_at(MENU_FRAME_TOP_RIGHT, cx + hw, cy - hh, unit);
  plot_at(MENU_FRAME_BOTTOM_RIGHT, cx + hw, cy + hh, unit);
  plot_at(MENU_FRAME_BOTTOM_LEFT, cx - hw, cy + hh, unit);
}

int main_btn_framed(Button* b, ButtonEvent event) {
  if (event != ButtonEvent::draw_backing) return default_events(b, event);
  const float s = button_draw_shrink(b);
  // A button with its label flag set draws its backing at half the turtle's brightness, alpha
  // unchanged.
  if (b->label) turtle_set_rgba(turtle.r * 0.5f, turtle.g * 0.5f, turtle.b * 0.5f, turtle.a);
  plot_stretched(b->backing, 2.0f * b->half_w * s, 2.0f * b->half_h * s);
  // The frame of a disabled button is drawn in white at the current alpha.
  if (b->disabled) turtle_set_rgba(1, 1, 1, turtle.a);
  main_btn_frame_draw_ex(b, s);
  return 1;
}

int main_btn_toggle(Button* b, ButtonEvent event) { return toggle_events(b, event); }

int main_btn_checkmark(Button* b, ButtonEvent event) {
  if (event != ButtonEvent::draw_label) return toggle_events(b, event);
  std::snprintf(menu.label, sizeof menu.label, "%s %c", b->text ? b->text : "",
                b->on ? MENU_GLYPH_BOX_ON : MENU_GLYPH_BOX_OFF);
  button_draw_text(b, menu.label, button_draw_shrink(b));
  return 1;
}

int main_btn_toggle_setting(Button* b, ButtonEvent event) {
  const int r = toggle_events(b, event);
  if (event == ButtonEvent::clicked) {
    // Runs after the bound int has flipped, so the settings and sound levels see the new value.
    main_update_settings();
    sound_apply_settings();
  }
  return r;
}

int main_btn_slider_value_at(const Button* b, float x) {
  const int max = slider_max(b);
  const float k = slider_travel(b);
  // With no travel, the value stays where it was (clamped), or 0 when nothing is bound.
  if (k < 1.0f) return b->bound ? std::clamp(*b->bound, 0, max) : 0;
  const float cx = button_cx(b);
  // Positions more than a pixel past either end count as the end; t runs 0 at the left end of
  // travel to 1 at the right.
  const float t = std::clamp((k + std::clamp(x, cx - k - 1.0f, cx + k + 1.0f) - cx) / (2.0f * k),
                             0.0f, 1.0f);
  // For example, max 100 and t 0.5 give floor(0.01 + 50) = 50.
  const int v = static_cast<int>(std::floor(1.0f / static_cast<float>(max) + static_cast<float>(max) * t));
  return std::clamp(v, 0, max);
}

int main_btn_slider(Button* b, ButtonEvent event) {
  switch (event) {
    case ButtonEvent::created:
      // A slider left at zero gets the default range and a display multiplier of 1.
      if (b->param[0] == 0) b->param[0] = MENU_SLIDER_MAX;
      if (b->param[1] == 0) b->param[1] = 1;
      return 0;
    case ButtonEvent::pressed:
    case ButtonEvent::held:
    case ButtonEvent::clicked:
      slider_set(b);
      return main_btn_framed(b, event);
    case ButtonEvent::draw_label: {
      const float s = button_draw_shrink(b);
      slider_knob(b, s);
      const int v = b->bound ? *b->bound : 0;
      // The number shown is the bound value times param[1]: 7 with param[1] 10 shows 70.
      std::snprintf(menu.label, sizeof menu.label, " %s %-3d", b->text ? b->text : "",
                    v * b->param[1]);
      button_draw_text(b, menu.label, s);
      return 1;
    }
    case ButtonEvent::update:
    case ButtonEvent::draw_backing:
      return main_btn_framed(b, event);
  }
  return 0;
}

int main_btn_disco(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::draw_backing) {
    // Squaring w keeps the colour near (1, 0.25, 0.25) for longer and swings to (0, 0.25, 1) when
    // w reaches 1.
    const float w = 0.5f + 0.5f * sine_deg(10.0 * main_ui_ticks());
    const float x = w * w;
    turtle_set_rgba(1.0f - x, 0.25f, 0.75f * x * x + 0.25f, turtle.a);
  }
  return main_btn_framed(b, event);
}

int main_btn_icon(Button* b, ButtonEvent event) {
  switch (event) {
    case ButtonEvent::created:
      // The blink is counted from the button's creation, so each new layout blinks the icon again.
      b->created_tick = main_ui_ticks();
      return 0;
    case ButtonEvent::draw_label: {
      // Blinks (hidden while bit 3 of its age is set) for 64 ticks.
      const double age = main_ui_ticks() - b->created_tick;
      // Ages 8-15, 24-31, 40-47 and 56-63 are hidden: four blinks, after which the icon stays
      // shown.
      if (age < ICON_BLINK_TICKS && (static_cast<long long>(age) & 0x08)) return 1;
      const Turtle saved = turtle_save();
      turtle_set_scale(global_scale * button_draw_shrink(b));
      sprite_batch_plot(sprite_get(tiles_id + ICON_SPRITE), 0, SPRITE_BATCH_NORMAL);
      turtle_restore(saved);
      return 1;
    }
    case ButtonEvent::pressed:
    case ButtonEvent::held:
    case ButtonEvent::clicked:
    case ButtonEvent::update:
    case ButtonEvent::draw_backing:
      return main_btn_framed(b, event);
  }
  return 0;
}

int main_btn_wrap(Button* b, ButtonEvent event) {
  switch (event) {
    case ButtonEvent::draw_label:
      draw_wrapped(b, button_draw_shrink(b));
      return 1;
    case ButtonEvent::created:
    case ButtonEvent::pressed:
    case ButtonEvent::held:
    case ButtonEvent::clicked:
    case ButtonEvent::update:
    case ButtonEvent::draw_backing:
      return main_btn_framed(b, event);
  }
  return 0;
}
