// A headless game for the menu tests: the game's art and settings, a
// 960 x 640 display, the save folder in a scratch directory, and ticks run
// as the main loop runs them (events in, the current screen's update,
// edges out), with keys, mouse buttons and controller buttons pressed
// through the real input queue.
#pragma once

#include <gtest/gtest.h>

#include "game/app/commands.h"
#include "game/app/cursors.h"
#include "game/app/greetz.h"
#include "game/app/layout.h"
#include "game/app/menus.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/match/colours.h"
#include "game/app/match_screen.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "qor/core/qor.h"
#include "qor/core/state.h"
#include "qor/input/input.h"
#include "qor/platform/headless/headless.h"
#include "qor/platform/wrapper.h"
#include "qor/ui/buttons.h"
#include "qor/util/sine.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/world_test_art.h"

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.use_xdg();  // options save the settings: never into the real home
    headless_reset();
    input_init();
    shell_reset();
    init_sine_table();
    settings_set_defaults();
    main_setup_default_mappings();
    settings[SET_ARENA] = 0;
    wrapper_set_graphics(960, 640, 0, 0);
    layout_forget();
    adjust_layout();
    test_use_game_art();
    greetz_build("", 0, "");
    qor_set_quit_key(0);
    state_switch(main_menu_state());
  }
  void TearDown() override { state_set(&idle); }

  // One logic tick of the current screen.
  static void tick() {
    qor_count_tick();
    input_update_events();
    state_update();
    input_clear_events();
  }
  static void ticks(int n) {
    for (int i = 0; i < n; i++) tick();
  }
  static void event(int state, int key, int index = 0, float x = 0, float y = 0) {
    InputEvent e{};
    e.state = state;
    e.key = key;
    e.index = index;
    e.x = x;
    e.y = y;
    input_add_event(&e);
  }
  // A key pressed and released within one tick.
  static void tap(int key) {
    event(INPUT_PRESS, key);
    event(INPUT_RELEASE, key);
    tick();
  }
  static void hold(int key) { event(INPUT_PRESS, key); }
  static void release(int key) { event(INPUT_RELEASE, key); }
  // A mouse button pressed in one tick and released in the next.
  static void mouse_click(float x, float y, int pointer = 0) {
    event(INPUT_PRESS, K_MOUSE, pointer, x, y);
    tick();
    event(INPUT_RELEASE, K_MOUSE, pointer, x, y);
    tick();
  }
  static void mouse_click(const Button* b, int pointer = 0) { mouse_click(b->x, b->y, pointer); }

  // The first button of the page whose text is `text`.
  static Button* find(const char* text) {
    for (int i = 0; i < button_count(); i++) {
      Button* b = button_get(i);
      if (b->text && std::string(b->text) == text) return b;
    }
    return nullptr;
  }
  static const char* under_cursor(int player) {
    const Button* b = main_cursor_button(player);
    return b && b->text ? b->text : "";
  }

  ScratchDir dir;
  static inline StateDef idle = {nullptr, nullptr, nullptr, nullptr};
};
