// The button page: settings, creation on the grid, sizing, hit tests,
// pointer events and the per-tick update. Drawing is in buttons_draw.cpp.
#include "qor/ui/buttons.h"

#include <cmath>

#include "qor/core/qor.h"
#include "qor/gfx/glyphs.h"
#include "qor/gfx/turtle.h"
#include "qor/ui/buttons_module.h"

// The one module record, defined here and reached from buttons_draw.cpp through the extern in
// buttons_module.h.
ButtonsModule buttons_module;

namespace {

ButtonsModule& m = buttons_module;

constexpr float HIGHLIGHT_FLOOR = 0.01f;  // a decaying highlight below this is 0

// The label's width in display pixels at the button's font scale.
float text_width(const Button* b) {
  // Glyph widths are summed in glyph pixels and scaled once at the end. The cast to unsigned char
  // makes bytes above 127 index glyphs 128..255 rather than negative ones. A null text or font
  // gives 0, which makes squeeze return 1.
  if (!b->text || !b->font) return 0.0f;
  int units = 0;
  for (const char* p = b->text; *p; p++) units += glyph_w(b->font, static_cast<unsigned char>(*p));
  return static_cast<float>(units) * b->font_scale_x;
}

// The height is the tallest glyph, not a sum: for glyphs 7, 9 and 8 high at scale 2 it is 18.
float text_height(const Button* b) {
  if (!b->text || !b->font) return 0.0f;
  int units = 0;
  for (const char* p = b->text; *p; p++) {
    const int h = glyph_h(b->font, static_cast<unsigned char>(*p));
    if (h > units) units = h;
  }
  return static_cast<float>(units) * b->font_scale_y;
}

// The scale is size / text x factor, capped. For a width of 100 and a text 200 wide, factor 1
// gives 0.5. The default factor 1000 gives 500, capped to 1, so labels only shrink when the text
// is far wider than the button. A text of width 0 returns 1 instead of dividing by zero.
float squeeze(float size, float text, float factor, float cap) {
  if (text <= 0.0f) return 1.0f;
  const float s = size / text * factor;
  return s < cap ? s : cap;
}

// This always uses the module's default factor and cap, so a resize or new text replaces any
// per-button squeeze set earlier.
void squeeze_label(Button* b) {
  b->squeeze_x = squeeze(b->w, text_width(b), m.squeeze_factor, m.squeeze_cap);
  b->squeeze_y = squeeze(b->h, text_height(b), m.squeeze_factor, m.squeeze_cap);
}

// For a display 800 wide, a box from 0.1 to 0.9 and 4 columns, a cell is 800 x 0.8 / 4 = 160
// pixels. button_set_layout keeps columns and rows above 0.
float cell_w() { return qor_w() * (m.box_right - m.box_left) / m.columns; }
float cell_h() { return qor_h() * (m.box_bottom - m.box_top) / m.rows; }

}  // namespace

// --- The page -------------------------------------------------------------------

void buttons_start() {
  // The slots are not cleared here; button_ex clears each slot as it reuses it. The generation
  // bump is how click and buttons_update notice that a callback rebuilt the page while they were
  // looping over it.
  m.count = 0;
  m.generation++;
  m.action = nullptr;
}

unsigned buttons_generation() { return m.generation; }
int buttons_count() { return m.count; }
int button_count() { return m.count; }

Button* button_get(int i) {
  if (i < 0 || i >= m.count) return nullptr;
  return &m.page[static_cast<std::size_t>(i)];
}

void buttons_reset_to(int n) {
  // This only shrinks the page: a negative n, or one at or past the count, is ignored.
  if (n >= 0 && n < m.count) m.count = n;
}

// --- Settings ---------------------------------------------------------------------

void button_set_box(float left, float top, float right, float bottom) {
  m.box_left = left;
  m.box_top = top;
  m.box_right = right;
  m.box_bottom = bottom;
}

void button_box(float* left, float* top, float* right, float* bottom) {
  if (left) *left = m.box_left;
  if (top) *top = m.box_top;
  if (right) *right = m.box_right;
  if (bottom) *bottom = m.box_bottom;
}

float button_box_left() { return m.box_left; }
float button_box_top() { return m.box_top; }
float button_box_right() { return m.box_right; }
float button_box_bottom() { return m.box_bottom; }

void button_set_layout(float columns, float rows) {
  // A grid without cells would divide by zero: one cell at least.
  m.columns = columns > 0.0f ? columns : 1.0f;
  m.rows = rows > 0.0f ? rows : 1.0f;
}

float buttons_layout_w() { return m.columns; }
float buttons_layout_h() { return m.rows; }
void buttons_set_action(button_fn fn) { m.action = fn; }
void buttons_set_default_backing(int sprite) { m.backing = sprite; }
void buttons_set_default_shrink(float shrink) { m.shrink = shrink; }

void buttons_set_default_squeeze(float factor, float cap) {
  m.squeeze_factor = factor;
  m.squeeze_cap = cap;
}

void buttons_set_click_defaults(int label, int opaque, int press_must_match) {
  m.label = label ? 1 : 0;
  m.opaque = opaque ? 1 : 0;
  m.press_must_match = press_must_match ? 1 : 0;
}

void buttons_bg(float r, float g, float b, float a) { m.bg = {r, g, b, a}; }
void buttons_fg(float r, float g, float b, float a) { m.fg = {r, g, b, a}; }
void buttons_hi_bg(float r, float g, float b, float a) { m.hi_bg = {r, g, b, a}; }
void buttons_hi_fg(float r, float g, float b, float a) { m.hi_fg = {r, g, b, a}; }
void buttons_dis_bg(float r, float g, float b, float a) { m.dis_bg = {r, g, b, a}; }
void buttons_dis_fg(float r, float g, float b, float a) { m.dis_fg = {r, g, b, a}; }

void buttons_default_colours() {
  buttons_fg(1, 1, 1, 1);
  buttons_bg(0.5f, 0.5f, 0.5f, 1);
  buttons_hi_bg(1, 1, 1, 1);
  buttons_hi_fg(0, 0, 0, 1);
  buttons_dis_bg(0.3f, 0.3f, 0.3f, 1);
  buttons_dis_fg(0, 0, 0, 1);
}

void buttons_set_fg_additive(int on) { m.fg_additive = on ? 1 : 0; }
void buttons_set_bg_additive(int on) { m.bg_additive = on ? 1 : 0; }

void buttons_set_pulse(float amount, float speed) {
  m.pulse = amount;
  m.pulse_speed = speed;
}

void buttons_set_font(const Font* font) {
  m.font = font;
  // The font's first sprite id becomes the sheet only while none is set. A later
  // buttons_set_sprites replaces it.
  if (font && m.sheet_first_id < 0) m.sheet_first_id = font->first_id;
}

void buttons_set_sprites(int first_id) { m.sheet_first_id = first_id; }

void buttons_set_font_scale(float s) {
  // The turtle's scale is multiplied in at this call, so later changes to the turtle's scale do
  // not affect it.
  m.font_scale_x = s * static_cast<float>(turtle.scale_x);
  m.font_scale_y = s * static_cast<float>(turtle.scale_y);
}
void buttons_set_font_scalex(float s) { m.font_scale_x = s * static_cast<float>(turtle.scale_x); }
void buttons_set_font_scaley(float s) { m.font_scale_y = s * static_cast<float>(turtle.scale_y); }
void buttons_set_fade(float f) { m.fade = f; }
float buttons_fade() { return m.fade; }

// --- Creation -------------------------------------------------------------------------

Button* button_ex(float column, float row, int value, const char* text, button_fn callback) {
  // On a full page nothing changes and the caller gets null.
  if (m.count >= BUTTON_PAGE_SIZE) return nullptr;
  Button* b = &m.page[static_cast<std::size_t>(m.count)];
  *b = Button{};
  b->index = m.count++;
  const float cw = cell_w();
  const float ch = cell_h();
  // The centre is the box's left edge in pixels, plus half a cell, plus column whole cells. With a
  // display 800 wide, box_left 0.1, a 160-pixel cell and column 1, that is 80 + 80 + 160 = 320.
  b->x = m.box_left * qor_w() + cw * 0.5f + cw * column;
  b->y = m.box_top * qor_h() + ch * 0.5f + ch * row;
  b->w = cw;
  b->h = ch;
  // With a shrink of 0 neighbouring hit boxes share an edge. Because button_hit includes edges, a
  // point on that edge hits both buttons.
  b->half_w = cw * 0.5f - m.shrink * static_cast<float>(turtle.scale_x);
  b->half_h = ch * 0.5f - m.shrink * static_cast<float>(turtle.scale_y);
  b->fg = m.fg;
  b->bg = m.bg;
  b->hi_bg = m.hi_bg;
  b->hi_fg = m.hi_fg;
  b->dis_bg = m.dis_bg;
  b->dis_fg = m.dis_fg;
  b->fg_additive = m.fg_additive;
  b->bg_additive = m.bg_additive;
  b->pulse = m.pulse;
  b->pulse_speed = m.pulse_speed;
  b->label = m.label;
  b->opaque = m.opaque;
  b->press_must_match = m.press_must_match;
  b->font = m.font;
  b->font_scale_x = m.font_scale_x;
  b->font_scale_y = m.font_scale_y;
  b->backing = m.backing;
  b->value = value;
  b->text = text;
  b->callback = callback ? callback : m.action;
  b->align = BUTTON_ALIGN_CENTRE;
  // The created event comes before the squeeze, so text or a font set by the callback is measured.
  button_init(b);
  return b;
}

Button* button(float column, float row, int value, const char* text) {
  return button_ex(column, row, value, text, nullptr);
}

Button* button_label(float column, float row, const char* text) {
  Button* b = button(column, row, 0, text);
  if (!b) return nullptr;
  // The label copies the default opaque flag, so it can still stop a pointer event from reaching
  // buttons beneath it.
  b->backing = 0;
  b->label = 1;
  button_set_squeeze_x(b, 1000.0f, 1.0f);
  return b;
}

Button* button_grid_ex(int value, const char* text, button_fn callback) {
  // Columns are truncated, and anything below 1 becomes 1. With 3 columns, the sixth button (count
  // 5) goes to column 2, row 1.
  const int columns = static_cast<int>(m.columns) > 0 ? static_cast<int>(m.columns) : 1;
  return button_ex(static_cast<float>(m.count % columns), static_cast<float>(m.count / columns),
                   value, text, callback);
}

Button* button_grid(int value, const char* text) { return button_grid_ex(value, text, nullptr); }

// --- Sizing ------------------------------------------------------------------------------

void button_set_w_ex(Button* b, float size, float shrink) {
  if (!b) return;
  b->w = size;
  b->half_w = size * 0.5f - shrink * static_cast<float>(turtle.scale_x);
  squeeze_label(b);
}

void button_set_h_ex(Button* b, float size, float shrink) {
  if (!b) return;
  b->h = size;
  b->half_h = size * 0.5f - shrink * static_cast<float>(turtle.scale_y);
  squeeze_label(b);
}

void button_set_w(Button* b, float w) { button_set_w_ex(b, w, m.shrink); }
void button_set_h(Button* b, float h) { button_set_h_ex(b, h, m.shrink); }

void button_set_squeeze_x(Button* b, float factor, float cap) {
  // The factor and cap are not stored, so squeeze_label later overwrites this result with the
  // defaults.
  if (b) b->squeeze_x = squeeze(b->w, text_width(b), factor, cap);
}

void button_set_squeeze_y(Button* b, float factor, float cap) {
  if (b) b->squeeze_y = squeeze(b->h, text_height(b), factor, cap);
}

void button_set_squeeze(Button* b, float factor, float cap) {
  button_set_squeeze_x(b, factor, cap);
  button_set_squeeze_y(b, factor, cap);
}

void button_set_text(Button* b, const char* text) {
  if (!b) return;
  b->text = text;
  squeeze_label(b);
}

void button_init(Button* b) {
  if (!b) return;
  if (b->callback) b->callback(b, ButtonEvent::created);
  squeeze_label(b);
}

// --- Hit tests ---------------------------------------------------------------------------------

float button_cx(const Button* b) { return b->x + b->offset_x; }
float button_cy(const Button* b) { return b->y + b->offset_y; }

// Edges count as hits here, while find_current_button needs the point strictly inside.
int button_hit(const Button* b, float x, float y) {
  const float cx = button_cx(b), cy = button_cy(b);
  return x >= cx - b->half_w && x <= cx + b->half_w && y >= cy - b->half_h && y <= cy + b->half_h;
}

Button* find_current_button(float x, float y) {
  for (int i = 0; i < m.count; i++) {
    Button* b = &m.page[static_cast<std::size_t>(i)];
    // Labels are skipped but disabled buttons are not. The search runs oldest first, whereas
    // button_do_click_ex goes newest first.
    if (b->label) continue;
    const float cx = button_cx(b), cy = button_cy(b);
    if (x > cx - b->half_w && x < cx + b->half_w && y > cy - b->half_h && y < cy + b->half_h) {
      return b;
    }
  }
  return nullptr;
}

// --- Pointer events --------------------------------------------------------------------------------

namespace {

bool takes_events(const Button* b) { return !b->label && !b->disabled; }

void press_or_hold(Button* b, int pointer, int type) {
  if (!takes_events(b)) return;
  // The highlight is set even when the button has no callback.
  b->highlight = 1.0f;
  if (!b->callback) return;
  // Pointers are stored plus one so that 0 can mean none: pointer 0 is stored as 1.
  const uint8_t me = static_cast<uint8_t>(pointer + 1);
  if (type == BUTTON_PRESS) {
    // pressing is set before the pressed event so the callback can see it. hovering is set only
    // after the event.
    b->pressing = me;
    b->callback(b, ButtonEvent::pressed);
    b->hovering = me;
  } else {
    b->hovering = me;
    // With press_must_match, a hold from a pointer other than the one that pressed only updates
    // hovering.
    if (!(b->press_must_match && b->pressing != me)) b->callback(b, ButtonEvent::held);
  }
}

// A release on the button. Returns the click's result: 0 ignored, a
// positive value taken, BUTTON_PAGE_CHANGED when the page is gone.
int click(Button* b, int pointer) {
  const uint8_t me = static_cast<uint8_t>(pointer + 1);
  // With press_must_match, the same pointer must have both pressed the button and hovered it last.
  const bool matches = !b->press_must_match || (b->pressing == me && b->hovering == me);
  if (!matches || !takes_events(b)) return 0;
  const unsigned generation = m.generation;
  b->clicking = me;
  int r = 1;
  if (b->callback) {
    r = b->callback(b, ButtonEvent::clicked);
    // The function returns without touching b, since its slot may already hold a button of the new
    // page.
    if (m.generation != generation) return BUTTON_PAGE_CHANGED;  // b now belongs to another page
  }
  // A non-zero answer takes the click, and a target turns it into a state switch. A negative
  // answer takes the click without highlighting the button.
  if (r != 0) {
    if (b->target && !b->disabled) {
      state_switch(b->target);
      return BUTTON_PAGE_CHANGED;
    }
    if (r >= 0) b->highlight = 1.0f;
  }
  // Only when the last of this tick's hits is released are the pointer fields cleared.
  if (b->touches > 0) b->touches--;
  if (b->touches == 0) b->pressing = b->hovering = b->clicking = 0;
  return r;
}

}  // namespace

int button_do_click_ex(float x, float y, int pointer, int mode, int type) {
  int taken = 0;
  // The loop runs newest first, so the most recently created button is treated as the top one.
  for (int i = m.count - 1; i >= 0; i--) {
    Button* b = &m.page[static_cast<std::size_t>(i)];
    if (!button_hit(b, x, y)) continue;
    // The count saturates because touches is a uint8_t.
    if (b->touches < 255) b->touches++;
    // A press_must_match button takes only its first hit of a tick.
    if (b->touches > 1 && b->press_must_match) continue;
    if (b->max_touches != 0 && b->max_touches < b->touches) continue;
    b->click_x = x;
    b->click_y = y;
    b->last_click = static_cast<uint8_t>(type);
    b->click_mode = mode;
    // taken also counts labels and disabled buttons that were hit, although press_or_hold and
    // click ignore them.
    taken++;
    if (type == BUTTON_PRESS || type == BUTTON_HOLD) {
      press_or_hold(b, pointer, type);
    } else if (type == BUTTON_CLICK) {
      // BUTTON_PAGE_CHANGED stops the loop, because the remaining slots may belong to a new page.
      if (click(b, pointer) == BUTTON_PAGE_CHANGED) return BUTTON_PAGE_CHANGED;
    }
    if (b->opaque) break;
  }
  return taken;
}

int button_do_click(float x, float y, int type) { return button_do_click_ex(x, y, 0, 0, type); }

void buttons_update() {
  // A logic rate of 0 or less is treated as 60, which keeps the divisions below finite.
  const float rate = static_cast<float>(qor_logic_rate() > 0 ? qor_logic_rate() : 60);
  const unsigned generation = m.generation;
  for (int i = 0; i < m.count; i++) {
    Button* b = &m.page[static_cast<std::size_t>(i)];
    // At rate 60 and speed 1, keep is 1 - 12/60 = 0.8. A full highlight is 0.8^20 ≈ 0.0115 after
    // 20 ticks and ≈ 0.0092 after 21, so the floor zeroes it on tick 21. With no_pulse, a full
    // highlight fades by 1/60 per tick instead.
    const float keep = b->no_pulse ? 1.0f - 1.0f / rate : 1.0f - b->pulse_speed * 12.0f / rate;
    b->highlight *= keep;
    if (b->highlight < HIGHLIGHT_FLOOR) b->highlight = 0.0f;
    if (b->callback) {
      b->callback(b, ButtonEvent::update);
      // The loop returns before clearing, since the slots now belong to the new page.
      if (m.generation != generation) return;  // the callback built a new page
    }
    // The clearing comes after the update event, so that event still sees this tick's click type
    // and touch count.
    b->last_click = 0;
    b->touches = 0;
  }
}
