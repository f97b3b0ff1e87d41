// Buttons: one page of up to 300 on-screen buttons laid out on a grid inside
// a box, hit-tested against pointer presses, with a highlight that pulses
// after each press and decays, drawn through the sprite and glyph batches.
//
// Using it:
//   buttons_start();                        // a fresh, empty page
//   button_set_box(0.1f, 0.1f, 0.9f, 0.9f); // fractions of the display
//   button_set_layout(3, 4);                // grid cells inside the box
//   Button* b = button_ex(1, 2, 0, "GO", my_callback);  // null when full
//   each tick: button_do_click_ex(...) for the pointers, then buttons_update()
//   each frame: buttons_draw()
//
// Behaviour hangs on one callback per button, called with numbered events;
// its answer matters for the click (0 = ignore the click) and for the two
// draw events (non-zero = the callback drew that part itself).
//
// Units: positions and sizes are display pixels (y downwards); layout cells
// may be fractional. Settings are copied into each button when it is
// created, so changing them affects only buttons created afterwards.
//
// Nothing here allocates, and nothing talks to the platform.
#pragma once

#include <array>
#include <cstdint>

#include "qor/config.h"
#include "qor/gfx/atlas.h"
#include "qor/core/state.h"

struct Button;

// Events passed to a button's callback.
enum class ButtonEvent : int {
  created = 0,       // after the button was set up (and by button_init)
  pressed = 1,       // a pointer went down on it
  held = 2,          // a pointer is still down on it
  clicked = 3,       // a pointer was released on it: answer 0 to ignore the click
  update = 4,        // once per tick, from buttons_update
  draw_backing = 5,  // answer non-zero when the callback drew the backing
  draw_label = 6,    // answer non-zero when the callback drew the label
};

// Click types of button_do_click_ex.
constexpr int BUTTON_PRESS = 1;
constexpr int BUTTON_HOLD = 2;
constexpr int BUTTON_CLICK = 3;

// button_do_click_ex's answer when a callback rebuilt the page or a click
// switched state: the rest of the page was not visited.
constexpr int BUTTON_PAGE_CHANGED = -1000;

using button_fn = int (*)(Button* b, ButtonEvent event);

// Text alignment inside a button.
constexpr uint8_t BUTTON_ALIGN_LEFT = 0;
constexpr uint8_t BUTTON_ALIGN_CENTRE = 1;
constexpr uint8_t BUTTON_ALIGN_RIGHT = 2;

struct ButtonColour {
  float r, g, b, a;
};

struct Button {
  int index;            // position in the page, creation order
  int value;            // free use: +1/-1 for arrows, a binding number, a player
  int backing;          // sprite of the button sheet behind it; 0 = none
  float x, y;           // centre, display pixels
  float offset_x, offset_y;  // added to the centre for hit tests and drawing
  float w, h;           // size, display pixels
  float half_w, half_h; // hit half-size: half the size less the shrink
  ButtonColour fg, bg;            // label and backing
  ButtonColour hi_bg, hi_fg;      // while `on`
  ButtonColour dis_bg, dis_fg;    // while disabled
  uint8_t bg_additive, fg_additive;  // drawn into the additive batch
  float highlight;      // 0..1: 1 after a press or click, decays every tick
  float pulse;          // how much a full highlight shrinks the drawing
  float pulse_speed;    // highlight decay: x (1 - speed * 12 / rate) per tick
  int no_pulse;         // 1: neither shrinks nor decays by the speed
  float squeeze_x, squeeze_y;     // label scale for long texts, <= the squeeze cap
  float font_scale_x, font_scale_y;  // label scale, display pixels per glyph pixel
  float click_x, click_y;         // where the last press, hold or click landed
  uint8_t on;           // drawn with the highlight colours; toggles keep their state here
  uint8_t disabled;     // drawn with the disabled colours; takes no events
  uint8_t label;        // takes no events and cursors skip it
  uint8_t opaque;       // a hit keeps the event from buttons underneath
  uint8_t press_must_match;  // a click counts only from the pointer that pressed it
  uint8_t align;        // BUTTON_ALIGN_*
  uint8_t last_click;   // click type this tick, 0 = none
  uint8_t pressing;     // pointer + 1 that pressed it, 0 = none
  uint8_t hovering;     // pointer + 1 last on it, 0 = none
  uint8_t clicking;     // pointer + 1 that clicked it, 0 = none
  uint8_t touches;      // hits this tick
  uint8_t max_touches;  // hits a tick takes at most; 0 = unlimited
  const char* text;     // label, not owned; may be null
  int click_mode;       // the mode of the last hit: 2 right mouse button, command bits from cursors
  StateDef* target;     // a click switches to this state, or null
  button_fn callback;   // null = none
  int* bound;           // variable of toggles, sliders and choosers, or null
  int param[2];         // per style: slider maximum and multiplier, wrap margin, ...
  double created_tick;  // free use: the tick an icon appeared (it blinks from then)
  const Font* font;     // label font, or null
};

// --- The page ------------------------------------------------------------------
// Clears the page, increments the page generation and forgets the default
// callback.
void buttons_start();
// Counts buttons_start calls; a callback that rebuilt the page changed it.
unsigned buttons_generation();
int buttons_count();
int button_count();
Button* button_get(int i);     // null outside 0 .. count - 1
void buttons_reset_to(int n);  // drops the buttons from n on

// --- Settings, copied into buttons as they are created ---------------------------
// The box the grid fills, as fractions of the display size.
void button_set_box(float left, float top, float right, float bottom);
void button_box(float* left, float* top, float* right, float* bottom);
float button_box_left();
float button_box_top();
float button_box_right();
float button_box_bottom();
void button_set_layout(float columns, float rows);
float buttons_layout_w();
float buttons_layout_h();
void buttons_set_action(button_fn fn);     // default callback
void buttons_set_default_backing(int sprite);
// Pixels taken off each side of the hit box, times the turtle's scale.
void buttons_set_default_shrink(float shrink);
// Label squeeze: min(cap, width / text width x factor).
void buttons_set_default_squeeze(float factor, float cap);
void buttons_set_click_defaults(int label, int opaque, int press_must_match);
void buttons_bg(float r, float g, float b, float a);
void buttons_fg(float r, float g, float b, float a);
void buttons_hi_bg(float r, float g, float b, float a);
void buttons_hi_fg(float r, float g, float b, float a);
void buttons_dis_bg(float r, float g, float b, float a);
void buttons_dis_fg(float r, float g, float b, float a);
// fg white, bg grey 0.5, highlight bg white, highlight fg black, disabled
// bg grey 0.3, disabled fg black.
void buttons_default_colours();
void buttons_set_fg_additive(int on);
void buttons_set_bg_additive(int on);
void buttons_set_pulse(float amount, float speed);
// The label font; it also becomes the button sheet while none is set.
void buttons_set_font(const Font* font);
// The sheet backings are numbered in, by its first sprite id.
void buttons_set_sprites(int first_id);
// Label scales, each multiplied by the turtle's scale at the call.
void buttons_set_font_scale(float s);
void buttons_set_font_scalex(float s);
void buttons_set_font_scaley(float s);
// Alpha multiplier of everything drawn (initially 1).
void buttons_set_fade(float f);
float buttons_fade();

// --- Creation ------------------------------------------------------------------
// A button in grid cell (column, row) of the current layout; fractional
// cells are allowed. Null when the page is full (300 buttons).
Button* button_ex(float column, float row, int value, const char* text, button_fn callback);
Button* button(float column, float row, int value, const char* text);  // default callback
// No backing, the label flag, squeeze (1000, 1).
Button* button_label(float column, float row, const char* text);
// The next free cell in reading order (column = count mod columns, row =
// count / columns).
Button* button_grid_ex(int value, const char* text, button_fn callback);
Button* button_grid(int value, const char* text);

// --- Sizing --------------------------------------------------------------------
// Size about the centre; the hit half-size is half the size less the
// default shrink (or `shrink`) times the turtle's scale.
void button_set_w(Button* b, float w);
void button_set_h(Button* b, float h);
void button_set_w_ex(Button* b, float size, float shrink);
void button_set_h_ex(Button* b, float size, float shrink);
void button_set_squeeze(Button* b, float factor, float cap);
void button_set_squeeze_x(Button* b, float factor, float cap);
void button_set_squeeze_y(Button* b, float factor, float cap);
void button_set_text(Button* b, const char* text);  // re-squeezes with the defaults
void button_init(Button* b);                         // event 0, then squeeze

// Hit-test geometry: the centre with its offset, and whether (x, y) lies in
// the hit box (edges included).
float button_cx(const Button* b);
float button_cy(const Button* b);
int button_hit(const Button* b, float x, float y);
// The first button in creation order that is not a label and whose hit box
// strictly contains (x, y); null when none.
Button* find_current_button(float x, float y);

// --- Per tick and frame ------------------------------------------------------------
// Hands a pointer event to the buttons under (x, y), the most recently
// created first. type: BUTTON_PRESS, BUTTON_HOLD or BUTTON_CLICK; mode is
// stored with the click (the callback reads it as click_mode). Returns the
// number of buttons hit, or BUTTON_PAGE_CHANGED when a callback rebuilt the
// page or a click switched state.
int button_do_click_ex(float x, float y, int pointer, int mode, int type);
int button_do_click(float x, float y, int type);
// Highlight decay and the update event for every button; clears the
// tick's click types and touch counts.
void buttons_update();
// Backings, then labels, in creation order (the turtle is kept).
void buttons_draw();
// A label as the page draws it: placed by the button's alignment, in its
// font and scale (s = the pulse shrink), in the turtle's colour (which the
// page sets to the label colour before the draw-label event). Callbacks
// that format their own label text draw it with this.
void button_draw_text(const Button* b, const char* text, float s);
// The pulse shrink of a button this frame: 1 - highlight x pulse (1 for
// buttons without pulse).
float button_draw_shrink(const Button* b);
// Sets the turtle to the colour the page draws a button's label in
// (disabled, on or normal, times the fade).
void button_set_label_colour(const Button* b);
