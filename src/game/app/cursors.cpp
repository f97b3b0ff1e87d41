#include "game/app/cursors.h"

#include <array>
#include <cmath>

#include "game/app/layout.h"
#include "game/app/shell.h"
#include "game/fighters/command_bits.h"
#include "game/render/gfx.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/ui/buttons.h"
#include "qor/util/calc.h"
#include "qor/util/sine.h"

namespace {

constexpr float EASE = 0.2f;           // share of the way to the target per tick
constexpr float SPIN_DECAY = 0.9f;
constexpr float SIDE_SHARE = 0.6f;     // of the half-width, left or right of the centre
constexpr int CURSOR_SPRITE = 7;       // of the misc sheet
constexpr float FORWARD = 8.0f;        // units the player cursors stand off their point
constexpr float SHADOW_OFFSET = 1.0f;  // UI pixels down and right of the cursor

struct Cursors {
  std::array<Cursor, CURSOR_PLAYERS> cursor{};
  std::array<int, CURSOR_PLAYERS> disabled{};  // 1: neither moves nor is drawn
};
Cursors cursors;

bool valid(int p) { return p >= 0 && p < CURSOR_PLAYERS; }

// Player 1's cursor sits left of a shared button, player 2's right.
float side(int p) { return p == 0 ? -1.0f : 1.0f; }

float sgn0(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

void move_to(int p, const Button* w) {
  Cursor& c = cursors.cursor[static_cast<std::size_t>(p)];
  c.spin = CURSOR_SPIN;
  c.target_x = button_cx(w) + w->half_w * SIDE_SHARE * side(p);
  c.target_y = button_cy(w);
}

void click_under(int p, int commands) {
  const Cursor& c = cursors.cursor[static_cast<std::size_t>(p)];
  float x = c.target_x, y = c.target_y;
  if (const Button* b = find_current_button(x, y)) {
    x = std::floor(button_cx(b) + 1.0f);
    y = std::floor(button_cy(b));
  }
  button_do_click_ex(x, y, CURSOR_POINTER_BASE + p, commands, BUTTON_CLICK);
}

// The nearest selectable button from (ox, oy) in direction (dx, dy); with a
// current button only those that lie that way count.
Button* nearest(const Button* current, float ox, float oy, float dx, float dy) {
  Button* best = nullptr;
  float best_d2 = 0.0f;
  for (int i = 0; i < button_count(); i++) {
    Button* s = button_get(i);
    if (s == current || s->label || s->disabled) continue;
    const float cx = button_cx(s), cy = button_cy(s);
    // One pixel short of the centre, against the travel; sideways travel
    // aims at the near edge of a button level with the origin.
    float px = cx - dx, py = cy - dy;
    if (dx != 0.0f && std::fabs(cy - oy) <= s->half_h) px = cx - dx * s->half_w;
    const float ddx = px - ox, ddy = py - oy;
    if (current) {
      const float along = dx != 0.0f ? ddx : ddy;
      if (sgn0(along) != (dx != 0.0f ? dx : dy)) continue;
    }
    const float d2 = ddx * ddx + ddy * ddy;
    if (!best || d2 < best_d2) {
      best = s;
      best_d2 = d2;
    }
  }
  return best;
}

Button* move(int p, int commands) {
  float dx = 0.0f, dy = 0.0f;
  if (commands & CMD_RIGHT) dx = 1.0f;
  else if (commands & CMD_LEFT) dx = -1.0f;
  else if (commands & CMD_DOWN) dy = 1.0f;
  else if (commands & CMD_UP) dy = -1.0f;
  else return nullptr;
  const Cursor& c = cursors.cursor[static_cast<std::size_t>(p)];
  Button* current = find_current_button(c.target_x, c.target_y);
  float ox = c.target_x, oy = c.target_y;
  if (current) {
    ox = button_cx(current) + dx * current->half_w;
    oy = button_cy(current) + dy * current->half_h;
  }
  // A nudge toward the screen centre keeps an origin on a screen edge from
  // missing buttons that line up exactly with it.
  ox -= sgn0(ox - static_cast<float>(wrapper_display_w()) * 0.5f);
  oy -= sgn0(oy - static_cast<float>(wrapper_display_h()) * 0.5f);
  Button* w = nearest(current, ox, oy, dx, dy);
  if (!w) w = current;
  if (w) move_to(p, w);
  return w;
}

}  // namespace

Button* main_cursor_navigate(int p, int commands) {
  if (!valid(p) || cursors.disabled[static_cast<std::size_t>(p)]) return nullptr;
  Cursor& c = cursors.cursor[static_cast<std::size_t>(p)];
  c.x += (c.target_x - c.x) * EASE;
  c.y += (c.target_y - c.y) * EASE;
  c.spin *= SPIN_DECAY;
  if (commands & c.last_commands) return nullptr;  // a held command acts once
  c.last_commands = commands;
  if (commands & (CMD_ATTACK | CMD_JUMP)) {
    click_under(p, commands);
    return nullptr;
  }
  return move(p, commands);
}

void main_cursors_reset(float x, float y) {
  cursors = Cursors{};
  for (int p = 0; p < CURSOR_PLAYERS; p++) {
    Cursor& c = cursors.cursor[static_cast<std::size_t>(p)];
    c.target_x = c.x = x;
    c.target_y = c.y = y;
    main_cursor_navigate(p, CMD_UP);
    main_cursor_navigate(p, CMD_DOWN);
  }
}

void main_cursors_reset_to(const Button* b) {
  cursors = Cursors{};
  if (!b) return;
  for (int p = 0; p < CURSOR_PLAYERS; p++) {
    move_to(p, b);
    Cursor& c = cursors.cursor[static_cast<std::size_t>(p)];
    c.x = c.target_x;
    c.y = c.target_y;
  }
}

void main_cursor_disable(int p, int on) {
  if (valid(p)) cursors.disabled[static_cast<std::size_t>(p)] = on ? 1 : 0;
}

void main_cursors_disable(int on) {
  for (int p = 0; p < CURSOR_PLAYERS; p++) main_cursor_disable(p, on);
}

int main_cursor_disabled(int p) { return valid(p) ? cursors.disabled[static_cast<std::size_t>(p)] : 1; }

void main_cursor_spin(int p) {
  if (valid(p)) cursors.cursor[static_cast<std::size_t>(p)].spin = CURSOR_SPIN;
}

const Cursor* main_cursor(int p) { return valid(p) ? &cursors.cursor[static_cast<std::size_t>(p)] : nullptr; }

Button* main_cursor_button(int p) {
  if (!valid(p)) return nullptr;
  const Cursor& c = cursors.cursor[static_cast<std::size_t>(p)];
  return find_current_button(c.target_x, c.target_y);
}

// --- Drawing ------------------------------------------------------------------------

namespace {

// A player's hue, brightened by a pulse: each component (q + 2c)^2.
void player_colour(int which, unsigned tick) {
  float hue[3];
  angle_colour(hue, 180.0f * static_cast<float>(which) + 90.0f, 1.0f, 1.0f);
  const float wave = 0.5f + 0.5f * sine_deg(180.0 * which + 10.0 * (tick % 360));
  const float q = wave * wave * wave;
  float c[3];
  for (int i = 0; i < 3; i++) {
    const float v = q + 2.0f * hue[i];
    c[i] = clamp01(v * v);
  }
  turtle_set_rgba(c[0], c[1], c[2], 1.0f);
}

}  // namespace

void cursor_draw(int pass, int which, float x, float y, float spin) {
  const Sprite* sprite = sprite_get(misc_id + CURSOR_SPRITE);
  const Turtle saved = turtle_save();
  const unsigned tick = main_ui_ticks();
  turtle_set_scale(global_scale);
  // The shadow falls a UI pixel down and right, clear of the labels the
  // cursors sit on.
  const float shadow = pass == 1 ? SHADOW_OFFSET * global_scale : 0.0f;
  turtle_set_pos_unscaled(x + shadow, y + shadow);
  if (which == 0) {
    // Upright, the arrow's tip (4 px up-left of the cell centre) at the point.
    turtle_set_angle(0);
    turtle_trans(4, -4);
    if (pass == 1) {
      turtle_set_rgba(0, 0, 0, 0.75f);
    } else {
      const float g = 0.5f + 0.5f * (0.5f + 0.5f * sine_deg(20.0 * tick));
      turtle_set_rgba(1, g, 0, 1);
    }
  } else {
    const float s = which == 1 ? -1.0f : 1.0f;
    turtle_set_angle(-s * (3.0 * (tick % 360) + spin));
    turtle_move(FORWARD);
    turtle.scale_y = -turtle.scale_y;            // upside down
    if (which == 1) turtle.scale_x = -turtle.scale_x;  // and mirrored for player 1
    if (pass == 1) {
      turtle_set_rgba(0, 0, 0, 0.75f);
    } else {
      player_colour(which, tick);
    }
  }
  sprite_batch_plot(sprite, 0, SPRITE_BATCH_NORMAL);
  turtle_restore(saved);
}

void main_cursors_draw() {
  const PointerState* mouse = input_pointer(0);
  for (int pass = 1; pass >= 0; pass--) {
    if (mouse && main_pointer_activity() > 0) {
      cursor_draw(pass, 0, static_cast<float>(mouse->x), static_cast<float>(mouse->y), 0.0f);
    }
    for (int p = 0; p < CURSOR_PLAYERS; p++) {
      if (cursors.disabled[static_cast<std::size_t>(p)]) continue;
      const Cursor& c = cursors.cursor[static_cast<std::size_t>(p)];
      cursor_draw(pass, p + 1, c.x, c.y, c.spin);
    }
  }
}
