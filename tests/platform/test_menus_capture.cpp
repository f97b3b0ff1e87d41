// A key screen's capture fed by SDL: a virtual game controller's button
// travels through the real event pump into the binding, and its stick
// held left clears one.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/app/commands.h"
#include "game/app/layout.h"
#include "game/app/menus.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/world/arena_rules.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/ui/buttons.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int JUMP = 5;  // command slot

class MenuCapture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    qor_set_app_name("vintrelplus-test");
    ASSERT_EQ(qor_init(), 1);
    ASSERT_EQ(qor_graphics(960, 640, 0, 0), 1);
  }
  static void TearDownTestSuite() {
    state_set(&idle);
    qor_exit();
  }

  void SetUp() override {
    dir.use_xdg();
    settings_set_defaults();
    main_setup_default_mappings();
    arena_set_field(ArenaField::arena, 0);
    shell_reset();
    layout_forget();
    adjust_layout();
    state_switch(main_menu_state());
    state_switch(options_state());
    state_switch(remap_state(0));
    // A joystick SDL knows no controller layout for: its raw button numbers
    // reach the key screen as they are.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 15, 1);
    ASSERT_GE(device, 0) << SDL_GetError();
    pad_id = SDL_JoystickGetDeviceInstanceID(device);
    for (int i = 0; i < 3; i++) tick();  // the pad's first state arrives as events
    ASSERT_EQ(wrapper_joy_count(), 1);
  }
  void TearDown() override {
    for (int d = 0; d < SDL_NumJoysticks(); d++) {
      if (SDL_JoystickGetDeviceInstanceID(d) == pad_id) SDL_JoystickDetachVirtual(d);
    }
    tick();
    state_set(&idle);
  }

  // One logic tick as the main loop runs it.
  static void tick() {
    qor_count_tick();
    wrapper_handle_events();
    input_update_events();
    state_update();
    input_clear_events();
  }
  SDL_Joystick* pad() const { return SDL_JoystickFromInstanceID(pad_id); }

  // Starts a capture on player 1's jump binding 0 and lets it settle.
  static void capture_jump() {
    Button* b = nullptr;
    for (int i = 0; i < button_count() && !b; i++) {
      Button* c = button_get(i);
      if (c->param[0] == JUMP && c->value == 0 && c->text && c->text[0] == '-') b = c;
    }
    ASSERT_NE(b, nullptr);
    button_do_click(b->x, b->y, BUTTON_CLICK);
    ASSERT_EQ(remap_capturing(), 1);
    for (int i = 0; i < 6; i++) tick();
  }

  ScratchDir dir;
  SDL_JoystickID pad_id = -1;
  static inline StateDef idle = {nullptr, nullptr, nullptr, nullptr};
};

TEST_F(MenuCapture, AControllerButtonIsBound) {
  capture_jump();
  ASSERT_EQ(SDL_JoystickSetVirtualButton(pad(), 11, 1), 0);
  tick();
  EXPECT_EQ(remap_capturing(), 0);
  EXPECT_EQ(main_get_player_key_mapping_mode(0, JUMP, 0), CMD_MODE_BUTTON);
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, JUMP, 0), 11);
  // The new button now jumps.
  ASSERT_EQ(SDL_JoystickSetVirtualButton(pad(), 11, 0), 0);
  tick();
  ASSERT_EQ(SDL_JoystickSetVirtualButton(pad(), 11, 1), 0);
  wrapper_handle_events();
  input_update_events();
  EXPECT_EQ(main_player_poll_cmds(0, CMD_POLL_EDGE) & CMD_JUMP, CMD_JUMP);
  input_clear_events();
}

TEST_F(MenuCapture, TheStickHeldLeftClearsTheBinding) {
  capture_jump();
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad(), 0, -32768), 0);
  tick();
  EXPECT_EQ(remap_capturing(), 0);
  EXPECT_EQ(main_get_player_key_mapping_mode(0, JUMP, 0), CMD_MODE_KEY);
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, JUMP, 0), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad(), 0, 0), 0);
}

}  // namespace
