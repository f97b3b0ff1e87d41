// Known game controllers are read in the classic layout whatever their own
// numbering; unknown devices keep their raw numbers. The pads are SDL virtual
// joysticks that report a real pad's raw controls, with the mapping SDL's
// controller database holds for that pad (on Linux, over USB) put on the
// virtual device, as a real pad of that kind would be found in the database.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/app/commands.h"
#include "game/app/settings.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"

namespace {

// One kind of pad as it reports itself raw.
struct PadModel {
  const char* what;
  const char* usb_guid;  // the GUID such a pad has on Linux; SDL's database knows it
  Uint16 vendor, product;
  int axes, buttons, hats;
};

constexpr PadModel XBOX_360 = {"Xbox 360 pad", "030000005e0400008e02000014010000", 0x045e,
                               0x028e, 6, 11, 1};
constexpr PadModel DUALSHOCK_4 = {"DualShock 4 pad", "030000004c050000c405000011010000",
                                  0x054c, 0x05c4, 6, 13, 1};
constexpr PadModel UNKNOWN_PAD = {"unknown pad", nullptr, 0x1234, 0x5678, 5, 12, 2};

// The classic layout: SDL's name of each control and its place in the record.
struct Classic {
  const char* name;
  int index;
};
// The guide button comes last: SDL holds its release back for a while (some
// pads send press and release at once), so it stays down after its check.
constexpr Classic CLASSIC_BUTTONS[] = {
    {"a", 0},          {"b", 1},  {"x", 2},         {"y", 3},
    {"leftshoulder", 4}, {"rightshoulder", 5}, {"back", 6}, {"start", 7},
    {"leftstick", 9},  {"rightstick", 10},     {"guide", 8},
};
constexpr Classic CLASSIC_STICKS[] = {{"leftx", 0}, {"lefty", 1}, {"rightx", 3}, {"righty", 4}};
constexpr Classic CLASSIC_TRIGGERS[] = {{"lefttrigger", 2}, {"righttrigger", 5}};
constexpr int CLASSIC_BUTTON_COUNT = 17;

// The raw control a mapping text gives for `name` ("a:b1" -> 'b', 1;
// "dpup:h0.1" -> 'h', 1 with the hat bits); kind 0 when absent.
struct Raw {
  char kind = 0;  // 'b' button, 'a' axis, 'h' hat
  int index = -1;
  int hat_bits = 0;
};
Raw raw_control(const std::string& mapping, const char* name) {
  const std::string key = std::string(",") + name + ":";
  const std::size_t at = mapping.find(key);
  if (at == std::string::npos) return {};
  const char* v = mapping.c_str() + at + key.size();
  Raw r;
  r.kind = v[0];
  r.index = std::atoi(v + 1);
  if (r.kind == 'h') {
    const char* dot = std::strchr(v, '.');
    r.hat_bits = dot ? std::atoi(dot + 1) : 0;
  }
  return r;
}

// One virtual device reporting `model`'s raw controls; known models get the
// database's mapping under the virtual device's GUID.
struct VirtualPad {
  SDL_JoystickID id = -1;
  std::string mapping;  // as SDL's database gives it for the model; empty for unknown pads
  SDL_Joystick* own = nullptr;  // the test's handle, for setting the raw controls

  void attach(const PadModel& model) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // no automatic mapping for virtual pads
    desc.naxes = static_cast<Uint16>(model.axes);
    desc.nbuttons = static_cast<Uint16>(model.buttons);
    desc.nhats = static_cast<Uint16>(model.hats);
    desc.vendor_id = model.vendor;
    desc.product_id = model.product;
    desc.name = model.what;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    id = SDL_JoystickGetDeviceInstanceID(device);
    own = SDL_JoystickOpen(device);
    ASSERT_NE(own, nullptr) << SDL_GetError();
    if (!model.usb_guid) {
      EXPECT_FALSE(SDL_IsGameController(device)) << "SDL must not know the unknown pad";
      return;
    }
    char* known = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(model.usb_guid));
    ASSERT_NE(known, nullptr) << model.what << " is not in SDL's controller database";
    mapping = known;
    SDL_free(known);
    // "<guid>,<name>,<controls>": the same controls under this device's GUID.
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
    const std::size_t controls = mapping.find(',', mapping.find(',') + 1);
    ASSERT_NE(controls, std::string::npos) << mapping;
    const std::string ours = std::string(guid) + "," + model.what + mapping.substr(controls);
    ASSERT_GE(SDL_GameControllerAddMapping(ours.c_str()), 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    // A real pad's triggers rest at the low end of their raw axes.
    for (const char* trigger : {"lefttrigger", "righttrigger"}) {
      const Raw raw = raw_control(mapping, trigger);
      ASSERT_EQ(raw.kind, 'a') << trigger;
      ASSERT_NO_FATAL_FAILURE(axis(raw.index, -32768));
    }
    SDL_JoystickUpdate();
  }
  void detach() {
    for (int d = 0; d < SDL_NumJoysticks(); d++) {
      if (SDL_JoystickGetDeviceInstanceID(d) == id) {
        ASSERT_EQ(SDL_JoystickDetachVirtual(d), 0) << SDL_GetError();
        break;
      }
    }
    if (own) SDL_JoystickClose(own);
    own = nullptr;
    id = -1;
  }
  void button(int b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(own, b, down ? 1 : 0), 0) << SDL_GetError();
  }
  void axis(int a, Sint16 v) { ASSERT_EQ(SDL_JoystickSetVirtualAxis(own, a, v), 0); }
  void hat(int h, Uint8 v) { ASSERT_EQ(SDL_JoystickSetVirtualHat(own, h, v), 0); }
};

class ControllerLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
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
    for (VirtualPad* p : {&p1, &p2}) {
      if (p->id >= 0) p->detach();
    }
    tick();
  }

  // One logic tick's input work; returns `player`'s command byte (held).
  static uint8_t tick(int player = 0) {
    wrapper_handle_events();
    input_update_events();
    const uint8_t cmds = main_player_poll_cmds(player, CMD_POLL_HELD);
    input_clear_events();
    return cmds;
  }
  // Runs the pump without clearing the edges, so a test can look at them.
  static void pump() {
    wrapper_handle_events();
    input_update_events();
  }
  static void settle() {
    for (int i = 0; i < 3; i++) tick();
  }

  // Presses each classic button through the pad's own raw button and checks
  // that exactly the classic one reads down.
  static void check_buttons(VirtualPad& pad, int slot) {
    for (const Classic& c : CLASSIC_BUTTONS) {
      const Raw raw = raw_control(pad.mapping, c.name);
      if (raw.kind != 'b') continue;  // this pad has no such button
      SCOPED_TRACE(std::string(c.name) + " is raw button " + std::to_string(raw.index));
      ASSERT_NO_FATAL_FAILURE(pad.button(raw.index, true));
      pump();
      const JoyState* js = input_joy(slot);
      for (int b = 0; b < CLASSIC_BUTTON_COUNT; b++) {
        EXPECT_EQ(js->buttons[b], b == c.index ? (INPUT_WENT_DOWN | INPUT_HELD) : 0)
            << "record button " << b;
      }
      input_clear_events();
      if (c.index == 8) break;  // its release is held back (above)
      ASSERT_NO_FATAL_FAILURE(pad.button(raw.index, false));
      pump();
      EXPECT_EQ(js->buttons[c.index], INPUT_WENT_UP);
      input_clear_events();
    }
  }

  // Moves each stick axis and trigger through the pad's own raw axis.
  static void check_axes(VirtualPad& pad, int slot) {
    const JoyState* js = input_joy(slot);
    for (const Classic& c : CLASSIC_TRIGGERS) {
      EXPECT_EQ(js->axes[c.index], -1.0f) << c.name << " at rest";
    }
    for (const Classic& c : CLASSIC_STICKS) {
      const Raw raw = raw_control(pad.mapping, c.name);
      ASSERT_EQ(raw.kind, 'a') << c.name;
      SCOPED_TRACE(std::string(c.name) + " is raw axis " + std::to_string(raw.index));
      ASSERT_NO_FATAL_FAILURE(pad.axis(raw.index, -32768));
      tick();
      for (int a = 0; a < 6; a++) {
        const bool trigger = a == 2 || a == 5;
        EXPECT_EQ(js->axes[a], a == c.index ? -1.0f : (trigger ? -1.0f : 0.0f)) << "axis " << a;
      }
      ASSERT_NO_FATAL_FAILURE(pad.axis(raw.index, 0));
      tick();
      EXPECT_EQ(js->axes[c.index], 0.0f);
    }
    for (const Classic& c : CLASSIC_TRIGGERS) {
      const Raw raw = raw_control(pad.mapping, c.name);
      ASSERT_EQ(raw.kind, 'a') << c.name;
      SCOPED_TRACE(std::string(c.name) + " is raw axis " + std::to_string(raw.index));
      ASSERT_NO_FATAL_FAILURE(pad.axis(raw.index, 32767));
      tick();
      EXPECT_EQ(js->axes[c.index], 1.0f) << "fully pulled";
      ASSERT_NO_FATAL_FAILURE(pad.axis(raw.index, -32768));
      tick();
      EXPECT_EQ(js->axes[c.index], -1.0f) << "released";
    }
  }

  // The D-pad, whatever the pad reports it as, reads as hat 0.
  static void check_dpad(VirtualPad& pad, int slot) {
    const JoyState* js = input_joy(slot);
    struct Dir {
      const char* name;
      int x, y;
    };
    for (const Dir& d : {Dir{"dpup", 0, -1}, Dir{"dpdown", 0, 1}, Dir{"dpleft", -1, 0},
                         Dir{"dpright", 1, 0}}) {
      const Raw raw = raw_control(pad.mapping, d.name);
      ASSERT_EQ(raw.kind, 'h') << d.name;
      ASSERT_NO_FATAL_FAILURE(pad.hat(raw.index, static_cast<Uint8>(raw.hat_bits)));
      tick();
      EXPECT_EQ(js->hats[0].x, d.x) << d.name;
      EXPECT_EQ(js->hats[0].y, d.y) << d.name;
      ASSERT_NO_FATAL_FAILURE(pad.hat(raw.index, SDL_HAT_CENTERED));
      tick();
      EXPECT_EQ(js->hats[0].x, 0);
      EXPECT_EQ(js->hats[0].y, 0);
    }
  }

  VirtualPad p1, p2;
};

TEST_F(ControllerLayout, TwoKnownPadsReadAlike) {
  ASSERT_NO_FATAL_FAILURE(p1.attach(XBOX_360));
  settle();
  ASSERT_NO_FATAL_FAILURE(p2.attach(DUALSHOCK_4));
  settle();
  ASSERT_EQ(wrapper_joy_count(), 2);
  // The two pads number their face buttons differently, so the test means
  // something: the same physical button must land on the same number.
  ASSERT_NE(raw_control(p1.mapping, "x").index, raw_control(p2.mapping, "x").index);
  ASSERT_NE(raw_control(p1.mapping, "start").index, raw_control(p2.mapping, "start").index);
  ASSERT_NE(raw_control(p1.mapping, "rightx").index, raw_control(p2.mapping, "rightx").index);

  for (int slot = 0; slot < 2; slot++) {
    VirtualPad& pad = slot == 0 ? p1 : p2;
    SCOPED_TRACE(slot == 0 ? XBOX_360.what : DUALSHOCK_4.what);
    const JoyState* js = input_joy(slot);
    EXPECT_EQ(js->button_count, CLASSIC_BUTTON_COUNT);
    EXPECT_EQ(js->hat_count, 1);
    check_buttons(pad, slot);
    check_axes(pad, slot);
    check_dpad(pad, slot);
  }
}

// With the default mappings: X attacks, A jumps, start opens the menu, the
// left stick and the D-pad move; the right stick does not (off by default).
TEST_F(ControllerLayout, DefaultMappingsDriveBothPlayersFromKnownPads) {
  ASSERT_NO_FATAL_FAILURE(p1.attach(DUALSHOCK_4));
  settle();
  ASSERT_NO_FATAL_FAILURE(p2.attach(XBOX_360));
  settle();
  struct Press {
    const char* control;
    uint8_t bits;
  };
  const Press presses[] = {{"x", CMD_ATTACK}, {"a", CMD_JUMP}, {"start", CMD_MENU},
                           {"b", 0},          {"y", 0},        {"back", 0}};
  for (int player = 0; player < 2; player++) {
    VirtualPad& pad = player == 0 ? p1 : p2;
    for (const Press& p : presses) {
      SCOPED_TRACE(std::string("player ") + std::to_string(player + 1) + " " + p.control);
      const Raw raw = raw_control(pad.mapping, p.control);
      ASSERT_EQ(raw.kind, 'b');
      ASSERT_NO_FATAL_FAILURE(pad.button(raw.index, true));
      EXPECT_EQ(tick(player), p.bits);
      EXPECT_EQ(tick(1 - player), 0) << "the other player";
      ASSERT_NO_FATAL_FAILURE(pad.button(raw.index, false));
      EXPECT_EQ(tick(player), 0);
    }
    const Raw leftx = raw_control(pad.mapping, "leftx");
    ASSERT_NO_FATAL_FAILURE(pad.axis(leftx.index, 20000));
    EXPECT_EQ(tick(player), CMD_RIGHT);
    ASSERT_NO_FATAL_FAILURE(pad.axis(leftx.index, 0));
    const Raw rightx = raw_control(pad.mapping, "rightx");
    ASSERT_NO_FATAL_FAILURE(pad.axis(rightx.index, 20000));
    EXPECT_EQ(tick(player), 0) << "the right stick is off by default";
    ASSERT_NO_FATAL_FAILURE(pad.axis(rightx.index, 0));
    const Raw up = raw_control(pad.mapping, "dpup");
    ASSERT_NO_FATAL_FAILURE(pad.hat(up.index, static_cast<Uint8>(up.hat_bits)));
    EXPECT_EQ(tick(player), CMD_UP);
    ASSERT_NO_FATAL_FAILURE(pad.hat(up.index, SDL_HAT_CENTERED));
    EXPECT_EQ(tick(player), 0);
  }
}

// A device SDL does not know keeps its own numbers: every raw button, axis
// and hat lands where the device put it.
TEST_F(ControllerLayout, UnknownPadKeepsItsRawNumbers) {
  ASSERT_NO_FATAL_FAILURE(p1.attach(UNKNOWN_PAD));
  settle();
  ASSERT_EQ(wrapper_joy_count(), 1);
  const JoyState* js = input_joy(0);
  EXPECT_EQ(js->button_count, UNKNOWN_PAD.buttons);
  EXPECT_EQ(js->hat_count, UNKNOWN_PAD.hats);
  for (int b = 0; b < UNKNOWN_PAD.buttons; b++) {
    ASSERT_NO_FATAL_FAILURE(p1.button(b, true));
    pump();
    for (int other = 0; other < UNKNOWN_PAD.buttons; other++) {
      EXPECT_EQ(js->buttons[other], other == b ? (INPUT_WENT_DOWN | INPUT_HELD) : 0)
          << "pressed " << b << ", looked at " << other;
    }
    input_clear_events();
    ASSERT_NO_FATAL_FAILURE(p1.button(b, false));
    tick();
  }
  for (int a = 0; a < UNKNOWN_PAD.axes; a++) {
    ASSERT_NO_FATAL_FAILURE(p1.axis(a, 32767));
    tick();
    EXPECT_EQ(js->axes[a], 1.0f) << "axis " << a;
    ASSERT_NO_FATAL_FAILURE(p1.axis(a, 0));
    tick();
    EXPECT_EQ(js->axes[a], 0.0f) << "axis " << a;
  }
  ASSERT_NO_FATAL_FAILURE(p1.hat(1, SDL_HAT_LEFTUP));
  tick();
  EXPECT_EQ(js->hats[1].x, -1);
  EXPECT_EQ(js->hats[1].y, -1);
  EXPECT_EQ(js->hats[0].x, 0);
  ASSERT_NO_FATAL_FAILURE(p1.hat(1, SDL_HAT_CENTERED));
  // Its raw button 7 is the default menu button and 2 the attack.
  ASSERT_NO_FATAL_FAILURE(p1.button(7, true));
  ASSERT_NO_FATAL_FAILURE(p1.button(2, true));
  EXPECT_EQ(tick(0), CMD_MENU | CMD_ATTACK);
}

// Unplugging a known pad clears its slot and leaves the other player's pad
// in place; a pad plugged in later takes the free slot.
TEST_F(ControllerLayout, UnpluggingAKnownPadClearsOnlyItsSlot) {
  ASSERT_NO_FATAL_FAILURE(p1.attach(XBOX_360));
  settle();
  ASSERT_NO_FATAL_FAILURE(p2.attach(DUALSHOCK_4));
  settle();
  const Raw start1 = raw_control(p1.mapping, "start");
  const Raw jump2 = raw_control(p2.mapping, "a");
  ASSERT_NO_FATAL_FAILURE(p1.button(start1.index, true));
  ASSERT_NO_FATAL_FAILURE(p2.button(jump2.index, true));
  EXPECT_EQ(tick(0), CMD_MENU);
  EXPECT_EQ(tick(1), CMD_JUMP);

  ASSERT_NO_FATAL_FAILURE(p1.detach());
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(tick(0), 0) << "tick " << i;
    EXPECT_EQ(tick(1), CMD_JUMP) << "tick " << i;
  }
  EXPECT_EQ(input_joy(0)->button_count, 0);
  EXPECT_EQ(input_joy(0)->axes[2], 0.0f) << "a cleared record, not a trigger at rest";
  EXPECT_EQ(input_joy(1)->button_count, CLASSIC_BUTTON_COUNT);

  ASSERT_NO_FATAL_FAILURE(p1.attach(UNKNOWN_PAD));
  settle();
  EXPECT_EQ(input_joy(0)->button_count, UNKNOWN_PAD.buttons) << "raw pad in the free slot";
  ASSERT_NO_FATAL_FAILURE(p1.button(0, true));
  EXPECT_EQ(tick(0), CMD_JUMP);
}

}  // namespace
