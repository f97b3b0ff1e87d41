// The join page: the host's address ("host" or "host:port") typed, pasted
// or picked from the last few joined, then JOIN; while the session reaches
// the host the page says what it does, and CANCEL stops it.
//
// While the address is being typed the keyboard belongs to the field (the
// players' cursors follow their pads only, since their keys would type):
// letters, digits and punctuation type, Backspace rubs out, Delete
// clears, Ctrl+V pastes, Up and Down step through the kept addresses,
// Enter joins and Escape goes back. Pads (and the mouse) pick a kept
// address, PASTE, JOIN and CANCEL.
#include <cstdio>
#include <cstring>

#include "game/app/cursors.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/match/colours.h"
#include "game/match/rules.h"
#include "game/net/net_transport.h"
#include "game/online/online.h"
#include "game/online/online_addresses.h"
#include "game/online/online_internal.h"
#include "qor/config.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr float HALF_WIDTH = 0.5f;   // small print: letters at half width
constexpr int ROWS = 9;
constexpr int KEPT_FIRST_ROW = 2;    // rows 2..6: the kept addresses
constexpr int CARET_BLINK = 20;      // UI ticks the caret is shown, then hidden
constexpr int TYPED_MAX = INPUT_HISTORY_SIZE;  // characters the key history can hold at once
constexpr int TEXT_LINE_MAX = 200;
constexpr char CHAR_BACKSPACE = 8;
constexpr char CHAR_RETURN = 13;
constexpr char CHAR_DELETE = 127;

void enter();
void update();
void leave();
StateDef state = {enter, update, menu_common_render, leave};

enum class Stage : uint8_t {
  typing,   // the address is being typed or picked
  joining,  // the session is reaching the host
};

struct JoinPage {
  Stage stage = Stage::typing;
  char field[ONLINE_ADDRESS_MAX + 1] = {};  // the address typed, terminated
  bool join_on_entry = false;               // --join: join as soon as the page opens
  bool handing_over = false;                // the match started: the session goes on there
  int picked = -1;                          // the kept address Up/Down put in last
  OnlineAddresses kept;
  char message[TEXT_LINE_MAX] = {};              // what the page says ("" none)
  bool warning = false;                     // message says what went wrong
  char field_text[ONLINE_ADDRESS_MAX + 2] = {};  // the field as drawn, with its caret
  char joining_line[TEXT_LINE_MAX] = {};
};
JoinPage join;

void layout();

// A new sentence (or a new colour for it) builds the page again around it.
void say(const char* text, bool warning) {
  if (!text) text = "";
  if (std::strcmp(text, join.message) == 0 && warning == join.warning) return;
  std::snprintf(join.message, sizeof join.message, "%s", text);
  join.warning = warning;
  if (state_current() == &state) layout();
}

// --- The field -------------------------------------------------------------------

bool typable(char c) { return c > ' ' && c < 127; }

void type_char(char c) {
  const std::size_t n = std::strlen(join.field);
  if (!typable(c) || n >= static_cast<std::size_t>(ONLINE_ADDRESS_MAX)) return;
  join.field[n] = c;
  join.field[n + 1] = '\0';
}

void rub_out() {
  const std::size_t n = std::strlen(join.field);
  if (n > 0) join.field[n - 1] = '\0';
}

void set_field(const char* text) { std::snprintf(join.field, sizeof join.field, "%s", text ? text : ""); }

// The clipboard's first line, blanks around it dropped, cut to the field.
void paste() {
  char* text = wrapper_clipboard_text();
  if (!text) return;
  const char* c = text;
  while (*c == ' ' || *c == '\t') c++;
  join.field[0] = '\0';
  for (; *c && *c != '\n' && *c != '\r' && *c != ' ' && *c != '\t'; c++) type_char(*c);
  wrapper_free_text(text);
}

// Up (-1) or Down (+1): the next kept address into the field.
void step_kept(int by) {
  if (join.kept.count == 0) return;
  join.picked = (join.picked + by + join.kept.count + 1) % (join.kept.count + 1);
  if (join.picked == join.kept.count) join.picked = -1;  // past the last: back to an empty field
  set_field(join.picked >= 0 ? join.kept.text[join.picked] : "");
}

// --- Joining ---------------------------------------------------------------------

void start_join() {
  NetAddress a;
  const NetAddressError e = net_parse_address(join.field, NET_DEFAULT_PORT, &a);
  if (e != NetAddressError::none) {
    say(net_address_error_text(e), true);
    return;
  }
  // This side's fighter 2: who plays it and its colours, as the settings have them.
  const SideControl side = side_control_of_setting(settings[SET_P2_CPU]);
  const uint8_t colour[2] = {static_cast<uint8_t>(game_player_colour_index(1, 0)),
                             static_cast<uint8_t>(game_player_colour_index(1, 1))};
  // A host name is looked up on a thread of its own (the session's word
  // says so meanwhile); a numeric address needs no lookup.
  online_close_now();  // whatever an earlier attempt left open
  if (!net_session_join(join.field, side, colour, settings_net_delay(), online_hooks())) {
    say(net_session_message(), true);
    online_finish(OnlineClose::now);
    return;
  }
  join.stage = Stage::joining;
  join.message[0] = '\0';
  say(net_session_message(), false);
  layout();
}

void stop_join() {
  online_leave();
  join.stage = Stage::typing;
  join.message[0] = '\0';
  say("stopped", false);
  layout();
}

// The attempt ended before a match: the field back, with the reason.
void join_failed() {
  online_finish(OnlineClose::later);
  join.stage = Stage::typing;
  join.message[0] = '\0';
  say(net_session_message(), true);
  layout();
}

void match_started() {
  if (online_addresses_remember(&join.kept, join.field)) online_addresses_save(join.kept);
  join.handing_over = true;
  state_switch(online_match_state());
}

// --- Buttons -----------------------------------------------------------------------

enum class Action : int { join, cancel, paste, back };

int btn_action(Button* b, ButtonEvent event) {
  const int r = main_btn_framed(b, event);
  if (event != ButtonEvent::clicked) return r;
  switch (static_cast<Action>(b->value)) {
    case Action::join: start_join(); break;
    case Action::cancel: stop_join(); break;
    case Action::paste: paste(); break;
    case Action::back: state_switch(online_menu_state()); break;
  }
  return r;
}

// A kept address: into the field.
int btn_kept(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::clicked && b->value >= 0 && b->value < join.kept.count) {
    join.picked = b->value;
    set_field(join.kept.text[b->value]);
  }
  return main_btn_framed(b, event);
}

// The field: the address typed, with a blinking caret while typing.
int btn_field(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::draw_label) {
    const bool caret = join.stage == Stage::typing && (main_ui_ticks() / CARET_BLINK) % 2 == 0;
    std::snprintf(join.field_text, sizeof join.field_text, "%s%c", join.field, caret ? '_' : ' ');
    button_draw_text(b, join.field_text, button_draw_shrink(b));
    return 1;
  }
  return main_btn_framed(b, event);
}

Button* action(float column, float row, Action what, const char* text) {
  return button_ex(column, row, static_cast<int>(what), text, btn_action);
}

void typing_layout() {
  main_buttons_start();
  menu_button_title("JOIN");
  Button* back = menu_button_nav(nullptr, 0, online_menu_state());
  menu_bottom_box();
  button_set_layout(1, ROWS);
  if (Button* b = menu_button_label(0, 0, "the host's address (type it or paste it), or one joined before")) {
    b->font_scale_x *= HALF_WIDTH;
  }
  if (Button* field = button_ex(0, 1, 0, "", btn_field)) field->label = 1;
  for (int i = 0; i < join.kept.count; i++) {
    if (Button* b = button_ex(0, static_cast<float>(KEPT_FIRST_ROW + i), i, join.kept.text[i], btn_kept)) {
      b->font_scale_x *= HALF_WIDTH;
    }
  }
  if (Button* b = button_ex(0, ROWS - 2, 0, join.message, main_btn_wrap)) {
    b->disabled = 1;
    b->font_scale_x *= HALF_WIDTH;
    if (join.warning) b->dis_bg = ONLINE_WARNING_BG;
    if (!join.message[0]) b->backing = 0;  // no empty box while there is nothing to say
  }
  button_set_layout(3, ROWS);
  action(0, ROWS - 1, Action::paste, "PASTE");
  main_buttons_action_colour();
  Button* go = action(1, ROWS - 1, Action::join, "JOIN");
  main_buttons_link_colour();
  action(2, ROWS - 1, Action::back, "CANCEL");
  main_buttons_default_colour();
  main_cursors_reset_to(go ? go : back);
}

void joining_layout() {
  main_buttons_start();
  menu_button_title("JOIN");
  Button* nav = menu_button_nav("CANCEL", 0, nullptr);
  if (nav) {
    nav->value = static_cast<int>(Action::cancel);
    nav->callback = btn_action;
  }
  menu_bottom_box();
  button_set_layout(1, 5);
  std::snprintf(join.joining_line, sizeof join.joining_line, "joining %s", join.field);
  menu_button_label(0, 0.5f, join.joining_line);
  if (Button* b = button_ex(0, 2, 0, join.message, main_btn_wrap)) {
    b->disabled = 1;
    b->font_scale_x *= HALF_WIDTH;
  }
  button_set_layout(3, 5);
  main_buttons_link_colour();
  Button* cancel = action(1, 4, Action::cancel, "CANCEL");
  main_buttons_default_colour();
  main_cursors_reset_to(cancel ? cancel : nav);
}

void layout() {
  switch (join.stage) {
    case Stage::typing: typing_layout(); break;
    case Stage::joining: joining_layout(); break;
  }
  main_set_typing(join.stage == Stage::typing ? 1 : 0);
}

// --- Keys ------------------------------------------------------------------------------

// The characters typed since the last tick, oldest first (the key history
// hands them out newest first).
void take_typed() {
  char typed[TYPED_MAX];
  int n = 0;
  for (int c = input_get_key_ascii(); c != 0 && n < TYPED_MAX; c = input_get_key_ascii()) {
    typed[n++] = static_cast<char>(c);
  }
  // With Control held the keys are commands (Ctrl+V), not text.
  if (keyctrl()) return;
  for (int i = n - 1; i >= 0; i--) {
    switch (typed[i]) {
      case CHAR_BACKSPACE: rub_out(); break;
      case CHAR_DELETE: join.field[0] = '\0'; break;
      case CHAR_RETURN: break;  // Enter is read as a key (below)
      default: type_char(typed[i]); break;
    }
  }
}

void typing_keys() {
  take_typed();
  if (keyctrl() && keydown(K_V)) paste();
  if (keydown(K_UP)) step_kept(-1);
  if (keydown(K_DOWN)) step_kept(+1);
  if (keydown(K_ENTER) || keydown(K_KP_ENTER)) start_join();
}

// --- The state ----------------------------------------------------------------------

void enter() {
  qor_set_quit_key(0);  // Escape goes back
  join.stage = Stage::typing;
  join.handing_over = false;
  join.picked = -1;
  online_addresses_load(&join.kept);
  join.message[0] = '\0';
  join.warning = false;
  // Keys pressed before this page (the one that opened it among them) are
  // not typed into the field.
  input_clear_buffer();
  layout();
  if (join.join_on_entry) {
    join.join_on_entry = false;
    start_join();
  }
}

void update() {
  const StateDef* here = &state;
  const int key = join.stage == Stage::typing ? K_ESC : 0;
  if (!menu_common_update(online_menu_state(), key)) return;
  switch (join.stage) {
    case Stage::typing:
      online_linger();  // a failed attempt's connection, closing
      typing_keys();
      break;
    case Stage::joining:
      if (keydown(K_ESC)) {
        stop_join();
        break;
      }
      online_frame(0);
      if (net_session_phase() == NetPhase::playing) {
        match_started();
        return;
      }
      if (online_ended()) {
        join_failed();
      } else {
        say(net_session_message(), false);
      }
      break;
  }
  if (state_current() != here) return;
  online_trace("online_join", join.message);
}

void leave() {
  main_set_typing(0);
  if (join.stage == Stage::joining && !join.handing_over) online_leave();
  if (!join.handing_over) online_close_now();
  join.stage = Stage::typing;
}

}  // namespace

StateDef* online_join_state() { return &state; }

void online_join_prepare(const char* address, bool join_now) {
  set_field(address);
  join.join_on_entry = join_now;
}

const char* online_join_field() { return join.field; }
