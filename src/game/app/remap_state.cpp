// The remap screens ("PLAYR1 INPUT", "PLAYR2 INPUT"): each command's two
// bindings as buttons that capture the next key or controller button, the
// controller options, and RESET.
//
// A binding button clicked starts a capture; 5 ticks later the first key
// pressed binds it (Escape cancels, Backspace or Delete clears it), or the
// first controller button 0..31 that goes down (the stick held left clears
// it, other stick directions cancel). While a capture runs, and for 15
// ticks after one began or ended, the player's cursor is off, so the press
// that ended it cannot click anything else.
#include "game/app/commands.h"
#include "game/app/cursors.h"
#include "game/app/menu_buttons.h"
#include "game/app/menu_sounds.h"
#include "game/app/menus.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "qor/core/qor.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/util/sine.h"

namespace {

constexpr unsigned CAPTURE_SETTLE_TICKS = 5;   // keys taken this early are dropped
constexpr unsigned CURSOR_GUARD_TICKS = 15;    // cursor off after a capture began or ended
constexpr int CAPTURE_BUTTONS = 32;            // controller buttons a capture takes
constexpr const char* IDLE_LABEL = "---";

struct RemapRow {
  char icon[2];  // one glyph of the 8x8 font
  int slot;      // command slot of the mapping
  float column;  // grid column of the icon; the two bindings follow it
  float row;
};
constexpr RemapRow rows[] = {
    {"\x90", 2, 0, 0},  // up
    {"\x93", 0, 0, 1},  // left
    {"\x91", 3, 0, 2},  // down
    {"\x92", 1, 0, 3},  // right
    {"\x94", 4, 3, 0},  // attack
    {"\x95", 5, 3, 1},  // jump
    {"\x8f", 6, 3, 2},  // menu
};
static_assert(sizeof rows / sizeof rows[0] == CMD_POLLED_SLOTS, "a row per polled command");

void enter_player1();
void enter_player2();
void update();
void leave();
StateDef screens[CMD_PLAYERS] = {{enter_player1, update, menu_common_render, leave},
                                 {enter_player2, update, menu_common_render, leave}};

struct Remap {
  int player = 0;                 // whose mapping the page shows
  Button* capturing = nullptr;    // the binding button waiting for input, or null
  unsigned capture_tick = 0;      // framework tick the last capture began or ended
  StateDef* back = nullptr;       // the screen it was entered from (options or the pause menu)
};
Remap remap;

void end_capture() {
  remap.capturing = nullptr;
  remap.capture_tick = qor_ticks();
}

void bind(const Button* b, int32_t mode, int32_t key) {
  replace_and_set_key_mapping(remap.player, b->param[0], b->value, mode, key);
}

void clear_binding(const Button* b) {
  main_set_player_key_mapping(remap.player, b->param[0], b->value, CMD_MODE_KEY, 0);
  menu_sound_delete();
}

// A key ends the capture: Escape cancels, Backspace and Delete clear the
// binding, any other key is bound.
void take_key(const Button* b, int key) {
  if (key == K_ESC) {
    menu_sound_cancel();
  } else if (key == K_BS || key == K_DEL) {
    clear_binding(b);
  } else {
    bind(b, CMD_MODE_KEY, key);
    menu_sound_confirm();
  }
  end_capture();
}

int first_button_down(int player) {
  const JoyState* js = input_joy(player);
  if (!js) return -1;
  for (int i = 0; i < CAPTURE_BUTTONS; i++) {
    if (js->buttons[i] & INPUT_WENT_DOWN) return i;
  }
  return -1;
}

// A controller ends the capture with a button or a stick direction: left
// clears, other directions leave the binding, a button is bound.
void take_controller(const Button* b) {
  const int button = first_button_down(remap.player);
  const uint8_t cmds = main_player_poll_cmds(remap.player, CMD_POLL_EDGE);
  if (button < 0 && cmds == 0) return;
  end_capture();
  if (cmds & CMD_LEFT) {
    clear_binding(b);
  } else if (cmds & (CMD_RIGHT | CMD_UP | CMD_DOWN)) {
    return;
  } else {
    if (button >= 0) bind(b, CMD_MODE_BUTTON, button);
    menu_sound_confirm();
  }
}

void capture_tick(const Button* b) {
  const int key = input_get_key();
  if (qor_ticks() - remap.capture_tick <= CAPTURE_SETTLE_TICKS) return;
  if (key) {
    take_key(b, key);
  } else {
    take_controller(b);
  }
}

int btn_keymap(Button* b, ButtonEvent event) {
  switch (event) {
    case ButtonEvent::clicked:
      if (remap.capturing == b) {
        end_capture();
      } else {
        remap.capturing = b;
        input_clear_key_events();
        input_clear_joy_events(remap.player);
        remap.capture_tick = qor_ticks();
      }
      return main_btn_framed(b, event);
    case ButtonEvent::update:
      if (remap.capturing == b) capture_tick(b);
      return 0;
    case ButtonEvent::draw_backing:
      if (remap.capturing == b) {
        const double t = 15.0 * main_ui_ticks();
        turtle_set_rgba(0.5f + 0.5f * sine_deg(t), 0.5f + 0.5f * sine_deg(t + 120),
                        0.5f + 0.5f * sine_deg(t + 240), turtle.a);
      }
      return main_btn_framed(b, event);
    case ButtonEvent::draw_label: {
      const char* label = nullptr;
      if (remap.capturing == b) {
        label = (main_ui_ticks() & 0x04) ? "PRESS!" : nullptr;
      } else {
        label = main_key_mapping_label(remap.player, b->param[0], b->value, IDLE_LABEL);
      }
      button_draw_text(b, label, button_draw_shrink(b));
      return 1;
    }
    case ButtonEvent::created:
    case ButtonEvent::pressed:
    case ButtonEvent::held:
      return main_btn_framed(b, event);
  }
  return 0;
}

// Both players' bindings and controller options back to the defaults.
int btn_reset(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::clicked) {
    menu_sound_reset();
    main_setup_default_mappings();
    end_capture();
  }
  return main_btn_framed(b, event);
}

void check(float column, float row, const char* text, int option) {
  if (Button* b = button_ex(column, row, 0, text, main_btn_checkmark)) {
    b->bound = &settings[SET_P1_PAD + CMD_PLAYER_FIELDS * remap.player + option];
  }
}

void page() {
  remap.capturing = nullptr;
  const char* title = remap.player == 0 ? "PLAYR1 INPUT" : "PLAYR2 INPUT";
  Button* nav = menu_common_page_setup(title, nullptr, remap.back);
  main_cursors_reset_to(nav);
  button_set_layout(6, 6);
  main_buttons_action_colour();
  for (const RemapRow& r : rows) {
    menu_button_label(r.column, r.row, r.icon);
    for (int which = 0; which < CMD_BINDINGS; which++) {
      Button* b = button_ex(r.column + 1.0f + static_cast<float>(which), r.row, which, IDLE_LABEL,
                            btn_keymap);
      if (!b) continue;
      b->param[0] = r.slot;
      b->font_scale_x *= 0.5f;
      button_set_text(b, IDLE_LABEL);
    }
  }
  button_set_layout(2, 6);
  main_buttons_default_colour();
  if (Button* b = button_ex(1, 3, 0, "Deadzone", main_btn_slider)) {
    b->bound = &settings[SET_P1_PAD + CMD_PLAYER_FIELDS * remap.player + CMD_PAD_DEAD_ZONE];
  }
  check(0, 4, "L-stick", CMD_PAD_LEFT_STICK);
  check(1, 4, "R-stick", CMD_PAD_RIGHT_STICK);
  check(0, 5, "D-pad", CMD_PAD_DPAD);
  main_buttons_warning_colour();
  button_ex(1, 5, 0, "RESET", btn_reset);
  main_buttons_default_colour();
}

void enter(int player) {
  remap.player = player;
  // Back (and Escape) return to the screen that opened this one.
  StateDef* from = state_last();
  remap.back = from == paused_options_state() ? from : options_state();
  // The cursor may act at once: no capture has run on this page.
  remap.capture_tick = qor_ticks() - CURSOR_GUARD_TICKS;
  page();
  main_cursor_disable(1 - player, 1);
}

void enter_player1() { enter(0); }
void enter_player2() { enter(1); }

void update() {
  main_cursors_disable(1);
  const bool settled = qor_ticks() - remap.capture_tick >= CURSOR_GUARD_TICKS;
  if (!remap.capturing && settled) main_cursor_disable(remap.player, 0);
  if (menu_common_update(remap.back, remap.capturing ? 0 : K_ESC)) {
    trace_menu_tick(remap.player == 0 ? "remap1" : "remap2");
  }
}

void leave() {
  remap.capturing = nullptr;
  main_cursors_disable(0);
}

}  // namespace

StateDef* remap_state(int player) { return &screens[player == 1 ? 1 : 0]; }
int remap_capturing() { return remap.capturing ? 1 : 0; }
