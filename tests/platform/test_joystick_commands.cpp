// Joysticks through the real SDL event pump: SDL's virtual joysticks are
// plugged in, moved and unplugged, and the players' command bytes are read
// from the joystick records the pump fills. These devices have no controller
// mapping, so their raw numbers reach the records (known controllers are
// covered in test_controller_layout.cpp).
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/app/commands.h"
#include "game/app/settings.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"


namespace {

constexpr int PAD_AXES = 6;      // left x/y, right x/y, two triggers
constexpr int PAD_BUTTONS = 15;
constexpr int PAD_HATS = 1;
constexpr Sint16 BEYOND_DEAD_ZONE = 8000;  // 0.24 of full travel; the zone is 0.15
constexpr Sint16 WITHIN_DEAD_ZONE = 3000;  // 0.09

// One virtual controller, addressed by its instance id (device indices shift
// when another device goes away).
struct VirtualPad {
  SDL_JoystickID id = -1;

  void attach() {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, PAD_AXES,
                                                 PAD_BUTTONS, PAD_HATS);
    ASSERT_GE(device, 0) << SDL_GetError();
    id = SDL_JoystickGetDeviceInstanceID(device);
    ASSERT_GE(id, 0);
  }
  void detach() {
    for (int d = 0; d < SDL_NumJoysticks(); d++) {
      if (SDL_JoystickGetDeviceInstanceID(d) == id) {
        ASSERT_EQ(SDL_JoystickDetachVirtual(d), 0) << SDL_GetError();
        id = -1;
        return;
      }
    }
    FAIL() << "pad " << id << " is not attached";
  }
  // The handle the event pump opened.
  SDL_Joystick* handle() const { return SDL_JoystickFromInstanceID(id); }
  void button(int b, bool down) {
    ASSERT_NE(handle(), nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(handle(), b, down ? 1 : 0), 0);
  }
  void axis(int a, Sint16 v) {
    ASSERT_NE(handle(), nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle(), a, v), 0);
  }
  void hat(Uint8 v) {
    ASSERT_NE(handle(), nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualHat(handle(), 0, v), 0);
  }
};

class JoystickCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The offscreen window never has focus; without this SDL drops all
    // joystick input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    qor_set_app_name("vintrelplus-test");
    ASSERT_EQ(qor_init(), 1);
    ASSERT_EQ(qor_graphics(320, 200, 0, 0), 1);
  }
  static void TearDownTestSuite() { qor_exit(); }

  void SetUp() override {
    settings.fill(0);
    main_setup_default_mappings();
    ASSERT_EQ(SDL_NumJoysticks(), 0);
    tick();
  }
  void TearDown() override {
    for (VirtualPad* p : {&a, &b, &c}) {
      if (p->id >= 0) p->detach();
    }
    tick();
  }

  // One logic tick's input work: pump, apply, and clear the edges at the end.
  // Returns player `player`'s command byte polled in between.
  static uint8_t tick(int player = 0, int mask = CMD_POLL_EDGE) {
    wrapper_handle_events();
    input_update_events();
    const uint8_t cmds = main_player_poll_cmds(player, mask);
    input_clear_events();
    return cmds;
  }
  // A freshly opened device reports its initial state as events; let them pass.
  static void settle() {
    for (int i = 0; i < 3; i++) tick();
  }

  VirtualPad a, b, c;
};

TEST_F(JoystickCommands, ButtonsAxesAndHatOfTheFirstPad) {
  ASSERT_NO_FATAL_FAILURE(a.attach());
  settle();
  ASSERT_EQ(wrapper_joy_count(), 1);
  ASSERT_NE(a.handle(), nullptr) << "the pump opened the new pad";
  EXPECT_EQ(input_joy(0)->button_count, PAD_BUTTONS);
  EXPECT_EQ(input_joy(0)->hat_count, PAD_HATS);
  EXPECT_EQ(tick(), 0) << "a pad at rest commands nothing";

  // Button 2 is attack: an edge in the tick it goes down, then held only.
  a.button(2, true);
  EXPECT_EQ(tick(0, CMD_POLL_EDGE), CMD_ATTACK);
  EXPECT_EQ(tick(0, CMD_POLL_EDGE), 0);
  EXPECT_EQ(tick(0, CMD_POLL_HELD), CMD_ATTACK);
  EXPECT_EQ(tick(1, CMD_POLL_HELD), 0) << "player 2 has no pad";
  a.button(2, false);
  EXPECT_EQ(tick(0, CMD_POLL_HELD), 0);

  // The left stick beyond the dead zone reads on every tick, edges or not.
  a.axis(0, BEYOND_DEAD_ZONE);
  for (int i = 0; i < 3; i++) EXPECT_EQ(tick(0, CMD_POLL_EDGE), CMD_RIGHT) << "tick " << i;
  a.axis(0, WITHIN_DEAD_ZONE);
  EXPECT_EQ(tick(), 0);
  a.axis(0, -BEYOND_DEAD_ZONE);
  a.axis(1, -32768);
  EXPECT_EQ(tick(), CMD_LEFT | CMD_UP);
  a.axis(0, 0);
  a.axis(1, 0);
  EXPECT_EQ(tick(), 0);

  // The D-pad as hat 0.
  a.hat(SDL_HAT_RIGHTDOWN);
  EXPECT_EQ(tick(), CMD_RIGHT | CMD_DOWN);
  a.hat(SDL_HAT_CENTERED);
  EXPECT_EQ(tick(), 0);
}

TEST_F(JoystickCommands, UnpluggingClearsTheSlot) {
  ASSERT_NO_FATAL_FAILURE(a.attach());
  settle();
  a.button(0, true);
  a.axis(0, -BEYOND_DEAD_ZONE);
  EXPECT_EQ(tick(0, CMD_POLL_HELD), CMD_JUMP | CMD_LEFT);
  ASSERT_NO_FATAL_FAILURE(a.detach());
  tick();
  EXPECT_EQ(wrapper_joy_count(), 0);
  const JoyState* js = input_joy(0);
  EXPECT_EQ(js->button_count, 0);
  EXPECT_EQ(js->buttons[0], 0);
  EXPECT_EQ(js->axes[0], 0.0f);
  EXPECT_EQ(tick(0, CMD_POLL_HELD), 0);
}

TEST_F(JoystickCommands, SecondPlayerKeepsTheirPadWhenTheFirstIsUnplugged) {
  ASSERT_NO_FATAL_FAILURE(a.attach());
  settle();
  ASSERT_NO_FATAL_FAILURE(b.attach());
  settle();
  ASSERT_EQ(wrapper_joy_count(), 2);
  b.button(0, true);  // player 2's jump, held through the unplugging
  a.button(2, true);  // player 1's attack
  tick();
  EXPECT_EQ(tick(0, CMD_POLL_HELD), CMD_ATTACK);
  EXPECT_EQ(tick(1, CMD_POLL_HELD), CMD_JUMP);

  ASSERT_NO_FATAL_FAILURE(a.detach());
  tick();
  EXPECT_EQ(input_joy(0)->button_count, 0) << "player 1's slot is empty";
  EXPECT_EQ(tick(0, CMD_POLL_HELD), 0);
  EXPECT_EQ(input_joy(1)->button_count, PAD_BUTTONS) << "player 2's pad stays in slot 1";
  EXPECT_EQ(tick(1, CMD_POLL_HELD), CMD_JUMP);
  b.axis(0, BEYOND_DEAD_ZONE);
  EXPECT_EQ(tick(1, CMD_POLL_EDGE), CMD_RIGHT);
  EXPECT_EQ(tick(0, CMD_POLL_HELD), 0) << "player 2's stick does not reach player 1";

  // A pad plugged in now takes the free slot 0 and drives player 1.
  ASSERT_NO_FATAL_FAILURE(c.attach());
  settle();
  EXPECT_EQ(wrapper_joy_count(), 2);
  c.button(7, true);
  EXPECT_EQ(tick(0, CMD_POLL_EDGE), CMD_MENU);
  EXPECT_EQ(tick(1, CMD_POLL_HELD), CMD_JUMP | CMD_RIGHT);
}

// SDL releases an unplugged pad's buttons and centres its sticks with events
// that arrive after the pad's slot is gone; they must not land on another pad.
TEST_F(JoystickCommands, UnpluggedPadsLastEventsReachNoOtherPlayer) {
  ASSERT_NO_FATAL_FAILURE(a.attach());
  settle();
  ASSERT_NO_FATAL_FAILURE(b.attach());
  settle();
  a.button(0, true);
  a.axis(0, -BEYOND_DEAD_ZONE);
  b.button(0, true);
  b.axis(0, BEYOND_DEAD_ZONE);
  tick();
  ASSERT_EQ(tick(0, CMD_POLL_HELD), CMD_JUMP | CMD_LEFT);
  ASSERT_NO_FATAL_FAILURE(b.detach());
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(tick(0, CMD_POLL_HELD), CMD_JUMP | CMD_LEFT) << "tick " << i;
    EXPECT_EQ(tick(1, CMD_POLL_HELD), 0) << "tick " << i;
  }
}

}  // namespace
