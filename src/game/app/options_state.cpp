// Options, and the same page as the pause menu over a match: the links to
// both players' remap screens, the computer's level for each side, sound and
// music, the tune, the display mode and the input delay of online play.
// Leaving it saves the settings.
#include <algorithm>
#include <cstdio>

#include "game/app/app.h"
#include "game/app/controllers.h"
#include "game/app/cursors.h"
#include "game/app/layout.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/audio/music.h"
#include "game/audio/sounds.h"
#include "game/app/match_screen.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "qor/gfx/glyphs.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr int PLAYER1_LINK = 17;
constexpr int PLAYER2_LINK = 18;
constexpr int TUNE_TITLE_CHARS = 50;

void options_enter();
void paused_enter();
void options_update();
void paused_update();
void leave();
StateDef options = {options_enter, options_update, menu_common_render, leave};
StateDef paused = {paused_enter, paused_update, menu_common_render, leave};

struct Options {
  char label[BUTTON_TEXT_MAX] = {};  // the last formatted label
};
Options page;

// Sound and music: toggled, then applied.
int btn_settings_checkmark(Button* b, ButtonEvent event) {
  const int r = main_btn_checkmark(b, event);
  if (event == ButtonEvent::clicked) {
    main_update_settings();
    sound_apply_settings();
  }
  return r;
}

// The tune choice: -1 (a random tune each visit to the main menu) or a tune
// number. A click right of the centre steps up, left of it down, wrapping
// through -1.
int btn_tune_number(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::clicked && b->bound) {
    main_tally_tunes();
    const int count = main_tune_count();
    // A stored value out of range is brought into it before stepping.
    int choice = std::clamp(*b->bound, -1, std::max(count - 1, -1));
    if (b->click_x > button_cx(b)) {
      choice++;
      if (choice >= count) choice = -1;
    } else {
      choice--;
      if (choice < -1) choice = count - 1;
    }
    *b->bound = choice;
    main_update_settings();
  } else if (event == ButtonEvent::draw_label) {
    const float s = button_draw_shrink(b);
    const int choice = b->bound ? *b->bound : -1;
    if (choice < 0) {
      std::snprintf(page.label, sizeof page.label, "%c RANDOM %c", MENU_GLYPH_LEFT, MENU_GLYPH_RIGHT);
      button_draw_text(b, page.label, s);
    } else {
      std::snprintf(page.label, sizeof page.label, "%c   %c", MENU_GLYPH_LEFT, MENU_GLYPH_RIGHT);
      button_draw_text(b, page.label, s);
      std::snprintf(page.label, sizeof page.label, "%d", choice);
      button_draw_text(b, page.label, s);
    }
    return 1;
  }
  return main_btn_framed(b, event);
}

int btn_tune_title(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::draw_label) {
    std::snprintf(page.label, sizeof page.label, "Playing: %.*s", TUNE_TITLE_CHARS, main_tune_title());
    button_draw_text(b, page.label, button_draw_shrink(b));
    return 1;
  }
  return main_btn_framed(b, event);
}

// The computer level of fighter b->value ("CPU1 NORMAL", from the text
// "CPU1"): a click steps to the next of GUARD, EASY, NORMAL and HARD, or back for the right mouse
// button and a cursor's jump. A side the computer plays plays at the new
// level from the next match (a match keeps the rules it started with, so a
// recorded or shared match never changes under it); a player's side keeps
// it for when the main menu hands the side to the computer.
int btn_computer_level(Button* b, ButtonEvent event) {
  const int fighter = b->value;
  if (event == ButtonEvent::clicked) {
    constexpr int32_t first = CONTROLLER_GUARD;
    constexpr int32_t levels = CONTROLLER_HARD - CONTROLLER_GUARD + 1;
    const int32_t step = (b->click_mode & 0x02) ? levels - 1 : 1;
    const int32_t next = first + (controller_computer_choice(fighter) - first + step) % levels;
    controller_set_computer_choice(fighter, next);
    if (settings[SET_P1_CPU + fighter] != CONTROLLER_HUMAN) settings[SET_P1_CPU + fighter] = next;
  } else if (event == ButtonEvent::draw_label) {
    std::snprintf(page.label, sizeof page.label, "%s %s", b->text ? b->text : "",
                  controller_label(controller_computer_choice(fighter)));
    button_draw_text(b, page.label, button_draw_shrink(b));
    return 1;
  }
  return main_btn_framed(b, event);
}

// The input delay of online play ("Online delay 2"): a click steps to the
// next of 0..4 ticks, or back for the right mouse button and a cursor's
// jump. A match under way keeps the delay it started with.
int btn_net_delay(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::clicked) {
    constexpr int32_t choices = SET_NET_DELAY_MAX + 1;
    const int32_t step = (b->click_mode & 0x02) ? choices - 1 : 1;
    settings_set_net_delay((settings_net_delay() + step) % choices);
  } else if (event == ButtonEvent::draw_label) {
    std::snprintf(page.label, sizeof page.label, "%s %d", b->text ? b->text : "", settings_net_delay());
    button_draw_text(b, page.label, button_draw_shrink(b));
    return 1;
  }
  return main_btn_framed(b, event);
}

// QUIT on the pause page: a match another screen plays (online) is left
// through that screen first; the main menu follows.
int btn_quit_match(Button* b, ButtonEvent event) {
  if (event == ButtonEvent::clicked && match_owner().quit) match_owner().quit();
  return main_btn_framed(b, event);
}

// Full screen (value 1) or a window (value 0); the page is built again for
// the new display.
int btn_set_display_mode(Button* b, ButtonEvent event) {
  const int r = main_btn_framed(b, event);
  if (event == ButtonEvent::clicked) {
    // Opening a window takes long; the audio thread plays on meanwhile.
    const int held = wrapper_audio_unlock();
    main_set_fullscreen(b->value);
    if (held) wrapper_audio_lock();
    state_switch(state_current());
  }
  return r;
}

void layout(const char* title) {
  Button* nav = menu_common_page_setup(title, "QUIT", main_menu_state());
  if (nav && game.game_started) nav->callback = btn_quit_match;
  button_set_layout(2, 5);
  if (Button* b = menu_button_link(0, 0, "PLAYR1 Input", remap_state(0))) b->value = PLAYER1_LINK;
  if (Button* b = menu_button_link(1, 0, "PLAYR2 Input", remap_state(1))) b->value = PLAYER2_LINK;
  main_buttons_action_colour();
  button_ex(0, 2, 0, "CPU1", btn_computer_level);
  button_ex(1, 2, 1, "CPU2", btn_computer_level);
  button_set_layout(3, 5);
  main_buttons_default_colour();
  if (Button* b = button_ex(0, 1, 0, "Sound", btn_settings_checkmark)) b->bound = &settings[SET_SOUND];
  if (Button* b = button_ex(1, 1, 0, "Music", btn_settings_checkmark)) b->bound = &settings[SET_MUSIC];
  main_buttons_action_colour();
  if (Button* b = button_ex(2, 1, 0, "#", btn_tune_number)) b->bound = &settings[SET_TUNE];
  main_buttons_default_colour();
  button_set_layout(1, 5);
  if (Button* b = button_ex(0, 3, 0, "no name", btn_tune_title)) {
    b->disabled = 1;
    b->font_scale_x *= 0.5f;
  }
  button_set_layout(2, 5);
  const int full = main_is_fullscreen();
  button_ex(0, 4, full ? 0 : 1, full ? "Go windowed" : "Go fullscreen", btn_set_display_mode);
  main_buttons_action_colour();
  button_ex(1, 4, 0, "Online delay", btn_net_delay);
  main_buttons_default_colour();
  main_cursors_reset_to(nav);
}

void options_enter() { layout("OPTIONS"); }
void paused_enter() { layout("* PAUSED *"); }

void options_update() {
  if (menu_common_update(main_menu_state(), K_ESC)) trace_menu_tick("options");
}

void paused_update() {
  if (menu_common_update(match_owner_screen(), K_ESC)) trace_menu_tick("paused");
}

void leave() { app_state_save(); }

}  // namespace

StateDef* options_state() { return &options; }
StateDef* paused_options_state() { return &paused; }
