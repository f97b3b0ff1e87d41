// Player command bytes from the key mapping: defaults, rebinding, the
// controller sticks with their dead zone, stored keys that cannot exist,
// labels and the start press.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/app/commands.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "qor/input/input.h"


namespace {

// Only state and key are filled in; the rest of the event stays zero. The ASSERT fires if the
// queue refuses the event, and inside this void helper it returns only from the helper, not from
// the test.
void queue_key(int state, int key) {
  InputEvent e{};
  e.state = state;
  e.key = key;
  ASSERT_EQ(input_add_event(&e), 1);
}
void press(int key) { queue_key(INPUT_PRESS, key); }
void release(int key) { queue_key(INPUT_RELEASE, key); }

// One tick: apply the queued events; the caller polls, then end_tick().
void begin_tick() { input_update_events(); }
// Tests follow the same cycle: queue events, begin_tick, poll, end_tick. A release needs its own
// tick before the key reads as up.
void end_tick() { input_clear_events(); }

// The pointer from input_joy is dereferenced unchecked, so only slots 0 and 1 are used.
JoyState& pad(int slot) { return *input_joy(slot); }

// This writes the pad state directly instead of going through the event queue.
// ControllerDirectionsReadOnEveryEdgePoll shows the went-down bit is gone after one tick while
// held remains.
void press_button(int slot, int button) {
  pad(slot).buttons[button] |= INPUT_WENT_DOWN | INPUT_HELD;
}

class Commands : public ::testing::Test {
 protected:
  // Every setting is zeroed before the default mappings are written, so fields outside the mapping
  // blocks start at 0. Pause is cleared in both SetUp and TearDown because it is shared state that
  // main_get_cmds and main_check_start obey.
  void SetUp() override {
    input_reset();
    settings.fill(0);
    main_setup_default_mappings();
    main_pause(0);
    for (int s = 0; s < 2; s++) pad(s).button_count = 32;
  }
  void TearDown() override {
    main_pause(0);
    input_reset();
  }
};

TEST_F(Commands, DefaultBindingsDriveTheirPlayersBits) {
  struct Case { int key; int player; uint8_t bits; };
  const Case cases[] = {
      {K_A, 0, CMD_LEFT},        {K_D, 0, CMD_RIGHT},       {K_W, 0, CMD_UP},
      {K_S, 0, CMD_DOWN},        {K_B, 0, CMD_ATTACK},      {K_V, 0, CMD_JUMP},
      {K_P, 0, CMD_MENU},        {K_LEFT, 1, CMD_LEFT},     {K_RIGHT, 1, CMD_RIGHT},
      {K_UP, 1, CMD_UP},         {K_DOWN, 1, CMD_DOWN},     {K_PERIOD, 1, CMD_ATTACK},
      {K_COMMA, 1, CMD_JUMP},
  };
  // Each key is tested alone: a HELD poll gives its bit for the bound player and 0 for the other.
  // A release and an empty tick follow, so no key is still held in the next case.
  for (const Case& c : cases) {
    press(c.key);
    begin_tick();
    EXPECT_EQ(main_player_poll_cmds(c.player, CMD_POLL_HELD), c.bits) << input_name(c.key);
    EXPECT_EQ(main_player_poll_cmds(1 - c.player, CMD_POLL_HELD), 0) << input_name(c.key);
    end_tick();
    release(c.key);
    begin_tick();
    end_tick();
  }
  // Controller buttons: 2 attack, 0 jump and 7 (start) menu for both.
  struct Button { int button; uint8_t p1, p2; };
  // Button 1 is unbound for both players and must give 0. Edge polls see the directly set
  // went-down bit without any tick.
  const Button buttons[] = {{2, CMD_ATTACK, CMD_ATTACK}, {0, CMD_JUMP, CMD_JUMP}, {7, CMD_MENU, CMD_MENU},
                            {1, 0, 0}};
  for (const Button& b : buttons) {
    press_button(0, b.button);
    press_button(1, b.button);
    EXPECT_EQ(main_player_poll_cmds(0, CMD_POLL_EDGE), b.p1) << "button " << b.button;
    EXPECT_EQ(main_player_poll_cmds(1, CMD_POLL_EDGE), b.p2) << "button " << b.button;
    pad(0).buttons[b.button] = pad(1).buttons[b.button] = 0;
  }
  // Unused slots 7..9 and player 2's menu key are unbound; controller options 1, 0, 1, 15.
  for (int p = 0; p < 2; p++) {
    for (int s = 7; s < CMD_SLOTS; s++) {
      EXPECT_EQ(main_get_player_key_mapping_keyid(p, s, 0), 0);
      EXPECT_EQ(main_get_player_key_mapping_keyid(p, s, 1), 0);
    }
    const int base = p == 0 ? SET_P1_PAD : SET_P2_PAD;
    EXPECT_EQ(settings[base + 0], 1);
    EXPECT_EQ(settings[base + 1], 0);
    EXPECT_EQ(settings[base + 2], 1);
    EXPECT_EQ(settings[base + 3], 15);
  }
  // Player 2's menu has no key, only button 7 in binding 1.
  EXPECT_EQ(main_get_player_key_mapping_keyid(1, 6, 0), 0);
  EXPECT_EQ(main_get_player_key_mapping_mode(1, 6, 1), CMD_MODE_BUTTON);
  EXPECT_EQ(main_get_player_key_mapping_keyid(1, 6, 1), 7);
  // Fields outside the two blocks are not touched.
  settings[SET_P1_MAPPING - 1] = 77;
  settings[SET_ARENA] = 3;
  main_setup_default_mappings();
  EXPECT_EQ(settings[SET_P1_MAPPING - 1], 77);
  EXPECT_EQ(settings[SET_ARENA], 3);
}

TEST_F(Commands, SetAndGetFieldsAndRejectedArguments) {
  // The literal index pins the layout: a 44-field block per player after a base of 13, four fields
  // per slot, and a mode and a key for each binding. Player 1, slot 9, binding 1 gives 13 + 44 +
  // 36 + 2 = 95 for the mode and 96 for the key.
  ASSERT_EQ(main_set_player_key_mapping(1, 9, 1, CMD_MODE_BUTTON, 31), 1);
  EXPECT_EQ(settings[13 + 44 + 4 * 9 + 2], CMD_MODE_BUTTON);
  EXPECT_EQ(settings[13 + 44 + 4 * 9 + 3], 31);
  EXPECT_EQ(main_get_player_key_mapping_mode(1, 9, 1), CMD_MODE_BUTTON);
  EXPECT_EQ(main_get_player_key_mapping_keyid(1, 9, 7), 31) << "any non-zero which is binding 1";

  const auto before = settings;
  struct Bad { int player, slot; int32_t key; };
  // The cases cover player 2 and -1, slot 10 and -1, key -1, and extreme ints. Both setters return
  // 0 and write nothing. Reads return 0, except player 0 slot 0, which still holds its default
  // K_A.
  const Bad bad[] = {{2, 0, K_A}, {-1, 0, K_A}, {0, 10, K_A}, {0, -1, K_A}, {0, 0, -1},
                     {INT_MAX, INT_MIN, K_A}};
  for (const Bad& b : bad) {
    EXPECT_EQ(main_set_player_key_mapping(b.player, b.slot, 0, CMD_MODE_KEY, b.key), 0);
    EXPECT_EQ(replace_and_set_key_mapping(b.player, b.slot, 0, CMD_MODE_KEY, b.key), 0);
    EXPECT_EQ(main_get_player_key_mapping_keyid(b.player, b.slot, 0), b.player == 0 && b.slot == 0 ? K_A : 0);
    EXPECT_EQ(main_test_player_key(b.player, b.slot, 0xff), 0);
  }
  EXPECT_EQ(settings, before) << "a refused call changes nothing";
}

TEST_F(Commands, RebindingMovesAKeyAwayFromItsOldCommand) {
  // K_W is player 1's up; bound to jump it leaves up unbound.
  ASSERT_EQ(replace_and_set_key_mapping(0, 5, 0, CMD_MODE_KEY, K_W), 1);
  // A cleared binding keeps mode KEY with key 0, which means unbound.
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, 2, 0), 0);
  EXPECT_EQ(main_get_player_key_mapping_mode(0, 2, 0), CMD_MODE_KEY);
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, 5, 0), K_W);
  // Jump's controller binding is button 0, which is why the key id 0 here still stands beside mode
  // BUTTON: the mode, not the id, tells it apart from an empty binding.
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, 5, 1), 0) << "jump's button binding stays";
  EXPECT_EQ(main_get_player_key_mapping_mode(0, 5, 1), CMD_MODE_BUTTON);
  press(K_W);
  begin_tick();
  EXPECT_EQ(main_player_poll_cmds(0, CMD_POLL_EDGE), CMD_JUMP);
  end_tick();

  // Button 2 moved from attack to menu; key code 2 (K_UP) of player 2 and
  // player 2's button 2 are other bindings and stay.
  ASSERT_EQ(replace_and_set_key_mapping(0, 6, 1, CMD_MODE_BUTTON, 2), 1);
  // Moving button 2 away from attack clears that binding to mode KEY and key 0, the same empty
  // form a cleared key takes.
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, 4, 1), 0);
  EXPECT_EQ(main_get_player_key_mapping_mode(0, 4, 1), CMD_MODE_KEY);
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, 4, 0), K_B);
  EXPECT_EQ(main_get_player_key_mapping_keyid(1, 2, 0), K_UP);
  EXPECT_EQ(main_get_player_key_mapping_keyid(1, 4, 1), 2);
  // A stored mode other than 1 is a controller binding too.
  settings[SET_P1_MAPPING + 4 * 8] = 5;
  settings[SET_P1_MAPPING + 4 * 8 + 1] = 9;
  ASSERT_EQ(replace_and_set_key_mapping(0, 0, 1, CMD_MODE_BUTTON, 9), 1);
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, 8, 0), 0);
}

TEST_F(Commands, OneKeyMayServeBothPlayers) {
  // Replacement is searched only within the same player, so both bindings of K_SPACE survive. One
  // press gives attack to player 1 and jump to player 2.
  ASSERT_EQ(replace_and_set_key_mapping(0, 4, 0, CMD_MODE_KEY, K_SPACE), 1);
  ASSERT_EQ(replace_and_set_key_mapping(1, 5, 0, CMD_MODE_KEY, K_SPACE), 1);
  EXPECT_EQ(main_get_player_key_mapping_keyid(0, 4, 0), K_SPACE);
  press(K_SPACE);
  begin_tick();
  EXPECT_EQ(main_player_poll_cmds(0, CMD_POLL_EDGE), CMD_ATTACK);
  EXPECT_EQ(main_player_poll_cmds(1, CMD_POLL_EDGE), CMD_JUMP);
  end_tick();
}

TEST_F(Commands, DeadZoneFromStoredPercent) {
  struct Case { int32_t percent; float axis; uint8_t bits; };
  // The axis must lie beyond the stored percent as a fraction: 15 rejects 0.14 and accepts 0.16. A
  // percent below 5 is raised, since 3 and INT_MIN still reject 0.04. A large percent is capped:
  // INT_MAX rejects 0.985 yet still takes a full -1.0, and 100 accepts 0.995.
  const Case cases[] = {
      {3, 0.06f, CMD_RIGHT},   {3, 0.04f, 0},          {INT_MIN, 0.06f, CMD_RIGHT},
      {INT_MIN, 0.04f, 0},     {5, 0.06f, CMD_RIGHT},  {15, 0.16f, CMD_RIGHT},
      {15, 0.14f, 0},          {15, -0.16f, CMD_LEFT}, {50, -0.49f, 0},
      {98, 0.985f, CMD_RIGHT}, {100, 0.995f, CMD_RIGHT}, {100, 0.985f, 0},
      {INT_MAX, 0.985f, 0},    {INT_MAX, -1.0f, CMD_LEFT},
  };
  for (const Case& c : cases) {
    settings[SET_P2_PAD + CMD_PAD_DEAD_ZONE] = c.percent;
    pad(1) = JoyState{};
    pad(1).axes[0] = c.axis;
    EXPECT_EQ(main_player_joy_cmds(1), c.bits) << c.percent << " x " << c.axis;
    pad(1) = JoyState{};
    pad(1).axes[1] = c.axis;
    // The same deflection on axis 1 must give the vertical bit, with positive y mapping to down.
    const uint8_t vertical = c.bits == CMD_RIGHT ? CMD_DOWN : (c.bits == CMD_LEFT ? CMD_UP : 0);
    EXPECT_EQ(main_player_joy_cmds(1), vertical) << c.percent << " y " << c.axis;
  }
}

TEST_F(Commands, SticksAndDpadAddUpPerOption) {
  struct Case {
    int left, right, dpad;
    float lx, ly, rx, ry;
    int8_t hx, hy;
    uint8_t bits;
  };
  // The left stick reads axes 0 and 1, the right stick axes 3 and 4, and the D-pad hat 0. Enabled
  // inputs are summed before the dead zone: 0.5 plus -0.4 is 0.1, inside 0.15. A hat counts as a
  // full step, so 0.5 plus -1 gives -0.5, which is left.
  const Case cases[] = {
      {1, 0, 1, 0.5f, -0.5f, 0, 0, 0, 0, CMD_RIGHT | CMD_UP},
      {0, 0, 1, 0.5f, -0.5f, 0, 0, 0, 0, 0},                   // left stick off
      {1, 0, 1, 0, 0, 0.9f, 0.9f, 0, 0, 0},                    // right stick off by default
      {1, 1, 1, 0, 0, 0.9f, 0.9f, 0, 0, CMD_RIGHT | CMD_DOWN}, // axes 3 and 4
      {1, 1, 0, 0.5f, 0, -0.4f, 0, 0, 0, 0},                   // 0.1 is inside 0.15
      {1, 0, 1, 0.5f, 0, 0, 0, -1, 1, CMD_LEFT | CMD_DOWN},    // hat outweighs the stick
      {1, 0, 0, 0, 0, 0, 0, -1, 1, 0},                         // D-pad off
      {0, 0, 1, 0, 0, 0, 0, 1, -1, CMD_RIGHT | CMD_UP},
  };
  for (const Case& c : cases) {
    settings[SET_P1_PAD + CMD_PAD_LEFT_STICK] = c.left;
    settings[SET_P1_PAD + CMD_PAD_RIGHT_STICK] = c.right;
    settings[SET_P1_PAD + CMD_PAD_DPAD] = c.dpad;
    JoyState& js = pad(0);
    js.axes[0] = c.lx;
    js.axes[1] = c.ly;
    js.axes[3] = c.rx;
    js.axes[4] = c.ry;
    // Axis 2 and hat 1 hold values that would set bits if they were read, so any read of them
    // fails a case.
    js.axes[2] = 0.9f;  // never read
    js.hats[0] = JoyHat{c.hx, c.hy};
    js.hats[1] = JoyHat{1, 1};  // never read
    EXPECT_EQ(main_player_joy_cmds(0), c.bits)
        << c.left << c.right << c.dpad << " " << c.lx << "," << c.ly << " " << c.rx << "," << c.ry
        << " hat " << int{c.hx} << "," << int{c.hy};
  }
  // Player 1's pad never drives player 2, whose own record is idle.
  EXPECT_EQ(main_player_joy_cmds(1), 0);
  // Out-of-range players -1 and 2 give 0 instead of reading another pad.
  EXPECT_EQ(main_player_joy_cmds(2), 0);
  EXPECT_EQ(main_player_joy_cmds(-1), 0);
}

TEST_F(Commands, ControllerDirectionsReadOnEveryEdgePoll) {
  // Stick held left, attack button held: the direction reads on every tick,
  // the button only in the tick it went down.
  pad(0).axes[0] = -0.8f;
  press_button(0, 2);
  const uint8_t expected[] = {CMD_LEFT | CMD_ATTACK, CMD_LEFT, CMD_LEFT};
  // The edge poll includes stick directions on every tick but the attack button only in its first
  // tick. main_get_cmds matches the edge poll, and a HELD poll keeps both bits throughout.
  for (uint8_t e : expected) {
    begin_tick();
    EXPECT_EQ(main_player_poll_cmds(0, CMD_POLL_EDGE), e);
    EXPECT_EQ(main_get_cmds(0), e);
    EXPECT_EQ(main_player_poll_cmds(0, CMD_POLL_HELD), CMD_LEFT | CMD_ATTACK);
    end_tick();
  }
  // Pause silences main_get_cmds only; the HELD poll still reports the stick and the button.
  main_pause(1);
  EXPECT_EQ(main_get_cmds(0), 0) << "paused: no commands";
  EXPECT_EQ(main_player_poll_cmds(0, CMD_POLL_HELD), CMD_LEFT | CMD_ATTACK);
}

TEST_F(Commands, BothDirectionKeysHeld) {
  // Both bits reach the byte; the fighter's axis is taken from them with
  // right over left and down over up.
  press(K_D);
  press(K_A);
  press(K_W);
  press(K_S);
  begin_tick();
  const uint8_t cmds = main_player_poll_cmds(0, CMD_POLL_HELD);
  EXPECT_EQ(cmds, CMD_LEFT | CMD_RIGHT | CMD_UP | CMD_DOWN);
  // The byte keeps all four bits, and the axis helpers settle the conflict: right gives 1 and down
  // gives 1. The static_asserts show both helpers are constexpr.
  EXPECT_EQ(main_cmd_axis_x(cmds), 1);
  EXPECT_EQ(main_cmd_axis_y(cmds), 1);
  end_tick();
  static_assert(main_cmd_axis_x(CMD_LEFT) == -1 && main_cmd_axis_x(0) == 0);
  static_assert(main_cmd_axis_y(CMD_UP) == -1 && main_cmd_axis_y(CMD_ATTACK) == 0);
}

// Stored keys and buttons that cannot exist, with every key and button down.
TEST_F(Commands, StoredKeysOutOfRangeNeverMatch) {
  // Every key code from 1 up is held and every button is down, so only range checks can keep a bad
  // binding from matching.
  for (int k = 1; k < K_COUNT; k++) press(k);
  begin_tick();
  for (int p = 0; p < 2; p++) {
    for (int b = 0; b < INPUT_JOY_BUTTONS; b++) pad(p).buttons[b] = INPUT_WENT_DOWN | INPUT_HELD;
  }
  struct Case { int32_t mode, key; };
  const Case cases[] = {
      {CMD_MODE_KEY, -1},    {CMD_MODE_KEY, 98},     {CMD_MODE_KEY, 1000},
      {CMD_MODE_KEY, INT_MIN}, {CMD_MODE_KEY, INT_MAX},
      {CMD_MODE_BUTTON, 256}, {CMD_MODE_BUTTON, -1},  {CMD_MODE_BUTTON, INT_MIN},
      {-3, INT_MAX},
  };
  for (int p = 0; p < 2; p++) {
    for (int s = 0; s < CMD_SLOTS; s++) {
      for (int w = 0; w < 2; w++) {
        // The index (s * 2 + w + p) modulo the case count spreads the nine bad pairs over every
        // slot and binding of both players. The left stick and D-pad are switched off so only
        // bindings are in play.
        const Case& c = cases[(s * 2 + w + p) % std::size(cases)];
        settings[SET_P1_MAPPING + 44 * p + 4 * s + 2 * w] = c.mode;
        settings[SET_P1_MAPPING + 44 * p + 4 * s + 2 * w + 1] = c.key;
      }
    }
    settings[SET_P1_PAD + 44 * p + CMD_PAD_LEFT_STICK] = 0;
    settings[SET_P1_PAD + 44 * p + CMD_PAD_DPAD] = 0;
  }
  const auto stored = settings;
  for (int p = 0; p < 2; p++) {
    for (int s = 0; s < CMD_SLOTS; s++) {
      EXPECT_EQ(main_test_player_key(p, s, 0xff), 0) << p << " " << s;
      for (int w = 0; w < 2; w++) {
        EXPECT_STREQ(main_key_mapping_label(p, s, w, "---"), "INVALID") << p << " " << s << " " << w;
      }
    }
    EXPECT_EQ(main_player_poll_cmds(p, CMD_POLL_EDGE | CMD_POLL_HELD), 0);
  }
  EXPECT_EQ(main_check_start(), 0);
  // Bad entries are ignored when read and are never rewritten in settings.
  EXPECT_EQ(settings, stored) << "bad values are left as stored";
  // The edges of a valid binding still read in the same tick.
  ASSERT_EQ(main_set_player_key_mapping(1, 4, 1, CMD_MODE_KEY, K_PGDN), 1);
  EXPECT_EQ(main_check_start(), 1);
  end_tick();
}

TEST_F(Commands, BindingLabels) {
  struct Case { int32_t mode, key; const char* label; };
  // Mode KEY with 0 returns the caller's placeholder text. Any non-key mode such as 2 labels as B
  // plus the number, for 0 to 255. Codes out of range give INVALID.
  const Case cases[] = {
      {CMD_MODE_KEY, 0, "---"},           {CMD_MODE_KEY, K_A, "A"},
      {CMD_MODE_KEY, K_ESC, "ESC"},       {CMD_MODE_KEY, K_KP_MULTIPLY, "KP_MUL"},
      {CMD_MODE_KEY, K_APOSTROPHE, "APOSTR"}, {CMD_MODE_KEY, K_PGDN, "PGDN"},
      {CMD_MODE_BUTTON, 0, "B0"},         {CMD_MODE_BUTTON, 7, "B7"},
      {CMD_MODE_BUTTON, 255, "B255"},     {2, 12, "B12"},
      {CMD_MODE_KEY, 98, "INVALID"},      {CMD_MODE_KEY, -5, "INVALID"},
      {CMD_MODE_BUTTON, 256, "INVALID"},  {CMD_MODE_BUTTON, -1, "INVALID"},
  };
  for (const Case& c : cases) {
    settings[SET_P2_MAPPING + 4 * 3 + 2] = c.mode;
    settings[SET_P2_MAPPING + 4 * 3 + 3] = c.key;
    EXPECT_STREQ(main_key_mapping_label(1, 3, 1, "---"), c.label) << c.mode << " " << c.key;
  }
  // Slot 10 is out of range and falls back to the placeholder.
  EXPECT_STREQ(main_key_mapping_label(0, 10, 0, "idle"), "idle");
}

TEST_F(Commands, StartIsAnAttackPressOfEitherPlayer) {
  struct Tick { int press_key, release_key, button_p2; int start; };
  // Start is a fresh attack press of either player, by key or by button. A held attack, jump or a
  // release does not count.
  const Tick ticks[] = {
      {0, 0, -1, 0},            // nothing
      {K_B, 0, -1, 1},          // player 1's attack went down
      {0, 0, -1, 0},            // held: not a new start
      {K_V, K_B, -1, 0},        // jump and a release
      {0, 0, 2, 1},             // player 2's attack button went down
      {K_PERIOD, 0, -1, 1},     // player 2's attack key
  };
  for (const Tick& t : ticks) {
    if (t.press_key) press(t.press_key);
    if (t.release_key) release(t.release_key);
    if (t.button_p2 >= 0) press_button(1, t.button_p2);
    begin_tick();
    EXPECT_EQ(main_check_start(), t.start);
    end_tick();
  }
  press(K_B);
  begin_tick();
  // While paused, start reads 0. Unpausing within the same tick gives 1 again, since the edge
  // lasts until end_tick.
  main_pause(1);
  EXPECT_EQ(main_check_start(), 0) << "paused";
  main_pause(0);
  EXPECT_EQ(main_check_start(), 1);
  end_tick();
}

}  // namespace
