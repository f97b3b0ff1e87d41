// The key screens: capturing a key or a controller button into a binding,
// clearing and cancelling, RESET, the cursor's rest after a capture, and the
// settings file after the options are left.
#include <fstream>
#include <iterator>
#include <vector>

#include "menu_fixture.h"
#include "qor/files/file.h"

namespace {

constexpr int ATTACK = 4;  // command slots
constexpr int JUMP = 5;
constexpr int UP = 2;

class Remap : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    state_switch(options_state());
    mouse_click(find("PLAYR1 Input"));
    ASSERT_EQ(state_current(), remap_state(0));
  }
  // Player 1's binding button of a slot (which 0 or 1).
  static Button* binding(int slot, int which) {
    for (int i = 0; i < button_count(); i++) {
      Button* b = button_get(i);
      if (b->text && std::string(b->text) == "---" && b->param[0] == slot && b->value == which) {
        return b;
      }
    }
    return nullptr;
  }
  // Clicks a binding with the mouse and lets the capture settle.
  static void capture(int slot, int which) {
    Button* b = binding(slot, which);
    ASSERT_NE(b, nullptr);
    mouse_click(b);
    ASSERT_EQ(remap_capturing(), 1);
    ticks(6);
  }
  static int32_t key_of(int slot, int which, int player = 0) {
    return main_get_player_key_mapping_keyid(player, slot, which);
  }
  static int32_t mode_of(int slot, int which, int player = 0) {
    return main_get_player_key_mapping_mode(player, slot, which);
  }
  static JoyState& pad() { return *input_joy(0); }
};

TEST_F(Remap, AKeyPressedAfterTheCaptureSettlesIsBound) {
  capture(ATTACK, 0);
  tap(K_N);
  EXPECT_EQ(remap_capturing(), 0);
  EXPECT_EQ(mode_of(ATTACK, 0), CMD_MODE_KEY);
  EXPECT_EQ(key_of(ATTACK, 0), K_N);
  EXPECT_EQ(key_of(ATTACK, 1), 2) << "the other binding (controller button 2) stays";
  EXPECT_EQ(key_of(ATTACK, 0, 1), K_PERIOD) << "player 2's mapping is its own";
  EXPECT_EQ(state_current(), remap_state(0));
}

TEST_F(Remap, KeysInTheFirstFiveTicksAreLost) {
  Button* b = binding(JUMP, 0);
  mouse_click(b);
  tap(K_M);  // the capture began two ticks ago
  EXPECT_EQ(remap_capturing(), 1);
  ticks(4);
  EXPECT_EQ(remap_capturing(), 1) << "the early key is gone, not kept for later";
  EXPECT_EQ(key_of(JUMP, 0), K_V);
  tap(K_J);
  EXPECT_EQ(key_of(JUMP, 0), K_J);
}

TEST_F(Remap, AKeyDrivesOnlyOneCommandOfAPlayer) {
  capture(JUMP, 0);
  tap(K_W);  // player 1's up
  EXPECT_EQ(key_of(JUMP, 0), K_W);
  EXPECT_EQ(key_of(UP, 0), 0) << "up lost W";
  EXPECT_EQ(key_of(UP, 0, 1), K_UP) << "player 2's mapping is untouched";
}

TEST_F(Remap, EscapeCancelsBackspaceAndDeleteClear) {
  struct Case {
    int key;
    int32_t want;
    const char* name;
  };
  const Case cases[] = {{K_ESC, K_V, "escape keeps the binding"},
                        {K_BS, 0, "backspace clears it"},
                        {K_DEL, 0, "delete clears it"}};
  for (const Case& c : cases) {
    main_setup_default_mappings();
    capture(JUMP, 0);
    tap(c.key);
    EXPECT_EQ(remap_capturing(), 0) << c.name;
    EXPECT_EQ(key_of(JUMP, 0), c.want) << c.name;
    EXPECT_EQ(state_current(), remap_state(0)) << c.name << ": Escape only ended the capture";
  }
  tap(K_ESC);
  EXPECT_EQ(state_current(), options_state()) << "without a capture Escape goes back";
}

TEST_F(Remap, ControllerButtonsAndTheStick) {
  struct Case {
    int button;      // -1 none
    float stick_x;   // left stick
    int32_t mode, key;
    bool ends;
    const char* name;
  };
  const Case cases[] = {
      {9, 0.0f, CMD_MODE_BUTTON, 9, true, "a button is bound"},
      {0, 0.0f, CMD_MODE_BUTTON, 0, true, "so is button 0"},
      {40, 0.0f, CMD_MODE_KEY, K_B, false, "a button above 31 is not taken"},
      {-1, 1.0f, CMD_MODE_KEY, K_B, true, "the stick right cancels"},
      {-1, -1.0f, CMD_MODE_KEY, 0, true, "the stick left clears"},
  };
  for (const Case& c : cases) {
    main_setup_default_mappings();
    capture(ATTACK, 0);
    JoyState& js = pad();
    js.button_count = 64;
    if (c.button >= 0) js.buttons[c.button] = INPUT_WENT_DOWN | INPUT_HELD;
    js.axes[0] = c.stick_x;
    tick();
    EXPECT_EQ(remap_capturing(), c.ends ? 0 : 1) << c.name;
    EXPECT_EQ(mode_of(ATTACK, 0), c.mode) << c.name;
    EXPECT_EQ(key_of(ATTACK, 0), c.key) << c.name;
    js = JoyState{};
    if (remap_capturing()) tap(K_ESC);
  }
  // A button a player's other command used moves to the new one.
  capture(ATTACK, 0);
  pad().button_count = 16;
  pad().buttons[0] = INPUT_WENT_DOWN | INPUT_HELD;  // player 1's jump button
  tick();
  pad() = JoyState{};
  EXPECT_EQ(key_of(ATTACK, 0), 0);
  EXPECT_EQ(mode_of(ATTACK, 0), CMD_MODE_BUTTON);
  EXPECT_EQ(mode_of(JUMP, 1), CMD_MODE_KEY);
  EXPECT_EQ(key_of(JUMP, 1), 0);
}

// The cursor sleeps while a capture runs and for 15 ticks after it, so the
// key that ended it cannot also click.
TEST_F(Remap, TheCursorRestsDuringACaptureAndFifteenTicksAfter) {
  EXPECT_EQ(main_cursor_disabled(0), 0);
  EXPECT_EQ(main_cursor_disabled(1), 1) << "player 2's cursor stays off player 1's screen";
  capture(ATTACK, 0);
  EXPECT_EQ(main_cursor_disabled(0), 1);
  tap(K_N);
  int rested = 0;
  while (main_cursor_disabled(0) && rested < 100) {
    tick();
    rested++;
  }
  EXPECT_EQ(rested, 15) << "off in the tick that ended the capture and 14 more";
  state_switch(options_state());
  EXPECT_EQ(main_cursor_disabled(1), 0) << "leaving wakes both";
}

TEST_F(Remap, ResetRestoresBothPlayersDefaults) {
  capture(ATTACK, 0);
  tap(K_N);
  settings[SET_P2_PAD + CMD_PAD_DEAD_ZONE] = 70;
  main_set_player_key_mapping(1, JUMP, 0, CMD_MODE_KEY, K_Z);
  ticks(15);
  mouse_click(find("RESET"));
  EXPECT_EQ(key_of(ATTACK, 0), K_B);
  EXPECT_EQ(key_of(JUMP, 0, 1), K_COMMA);
  EXPECT_EQ(settings[SET_P2_PAD + CMD_PAD_DEAD_ZONE], 15);
}

TEST_F(Remap, TheControllerOptionsAreBoundToThePlayersSettings) {
  Button* zone = find("Deadzone");
  ASSERT_NE(zone, nullptr);
  const int field = SET_P1_PAD + CMD_PAD_DEAD_ZONE;
  mouse_click(zone->x + zone->half_w, zone->y);  // the far right of the slider
  EXPECT_EQ(settings[field], 100);
  mouse_click(zone->x - zone->half_w, zone->y);
  EXPECT_EQ(settings[field], 0);
  settings[field] = 1000;  // a stored value out of range is brought back first
  mouse_click(zone->x, zone->y, 2);  // the right mouse button: press and release each step down
  EXPECT_EQ(settings[field], 90);
  mouse_click(find("R-stick"));
  EXPECT_EQ(settings[SET_P1_PAD + CMD_PAD_RIGHT_STICK], 1);
  EXPECT_EQ(settings[SET_P2_PAD + CMD_PAD_RIGHT_STICK], 0);
}

std::vector<uint8_t> file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int32_t field_of(const std::vector<uint8_t>& image, int field) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | image[static_cast<std::size_t>(field * 4 + i)];
  return static_cast<int32_t>(v);
}

TEST_F(Remap, LeavingTheOptionsSavesTheNewBindings) {
  capture(ATTACK, 0);
  tap(K_N);
  tap(K_ESC);  // back to the options
  ASSERT_EQ(state_current(), options_state());
  tap(K_ESC);  // and to the main menu, which saves
  ASSERT_EQ(state_current(), main_menu_state());
  const std::vector<uint8_t> image = file_bytes(file_save_path(SETTINGS_FILE_NAME));
  ASSERT_EQ(image.size(), SETTINGS_FILE_BYTES);
  const int attack0 = SET_P1_MAPPING + 4 * ATTACK;
  EXPECT_EQ(field_of(image, attack0), CMD_MODE_KEY);
  EXPECT_EQ(field_of(image, attack0 + 1), K_N);
  // And the next start reads it back.
  settings_set_defaults();
  main_setup_default_mappings();
  ASSERT_GT(settings_load(), 0);
  EXPECT_EQ(key_of(ATTACK, 0), K_N);
}

}  // namespace
