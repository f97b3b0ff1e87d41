// The event pump: SDL events become framework input events or joystick
// record updates, once per logic tick.
//
// Joysticks: a device that SDL's controller database knows (or one given a
// mapping through SDL_GAMECONTROLLERCONFIG) is opened as a game controller
// and its record is filled in the classic layout, whatever the pad's own
// numbering: left stick axes 0/1, left trigger 2, right stick 3/4, right
// trigger 5 (triggers -1 at rest, +1 fully pulled), A 0, B 1, X 2, Y 3,
// shoulders 4/5, back 6, start 7, guide 8, stick clicks 9/10, then misc 11,
// paddles 12-15 and touchpad 16; the D-pad is hat 0. So the default
// mappings fit every known pad and a button shows the same number on every
// pad. Any other device keeps its raw axes, buttons and hats.
#include <SDL.h>

#include "qor/core/qor.h"
#include "qor/platform/sdl/sdl_platform.h"
#include "qor/platform/wrapper.h"

namespace {

// Slot i is player i's controller; a slot keeps its device until that device
// is unplugged, so unplugging one pad never moves another player's.
struct Joysticks {
  SDL_Joystick* handles[INPUT_JOY_COUNT] = {};
  // Non-null when the slot's device is read through SDL's controller
  // mapping; handles[] then holds the controller's own joystick.
  SDL_GameController* pads[INPUT_JOY_COUNT] = {};
  uint8_t dpad[INPUT_JOY_COUNT] = {};  // a pad's D-pad buttons held, SDL_HAT_* bits
  int count = 0;          // highest occupied slot + 1
  int devices_seen = -1;  // SDL_NumJoysticks at the last sync
  bool changed = false;   // a device event arrived since the last sync
};
Joysticks joys;

// --- The classic layout ------------------------------------------------------

constexpr int CLASSIC_BUTTON_COUNT = 17;  // buttons 0..16 of a controller's record
constexpr int CLASSIC_HAT_COUNT = 1;      // the D-pad
constexpr int NOT_A_BUTTON = -1;          // D-pad directions go to hat 0

// The record's button for each of SDL's controller buttons.
constexpr int classic_button(SDL_GameControllerButton b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 6;
    case SDL_CONTROLLER_BUTTON_START: return 7;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 8;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 9;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 10;
    case SDL_CONTROLLER_BUTTON_MISC1: return 11;
    case SDL_CONTROLLER_BUTTON_PADDLE1: return 12;
    case SDL_CONTROLLER_BUTTON_PADDLE2: return 13;
    case SDL_CONTROLLER_BUTTON_PADDLE3: return 14;
    case SDL_CONTROLLER_BUTTON_PADDLE4: return 15;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return 16;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SDL_CONTROLLER_BUTTON_INVALID:
    case SDL_CONTROLLER_BUTTON_MAX:
      return NOT_A_BUTTON;
  }
  return NOT_A_BUTTON;
}
static_assert(classic_button(SDL_CONTROLLER_BUTTON_TOUCHPAD) == CLASSIC_BUTTON_COUNT - 1);
static_assert(CLASSIC_BUTTON_COUNT <= INPUT_JOY_BUTTONS);

// The hat bit of a D-pad button, 0 for other buttons.
constexpr uint8_t dpad_bit(SDL_GameControllerButton b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDL_HAT_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDL_HAT_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDL_HAT_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDL_HAT_RIGHT;
    default: return 0;
  }
}

// The record's axis for each of SDL's controller axes.
constexpr int classic_axis(SDL_GameControllerAxis a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 0;
    case SDL_CONTROLLER_AXIS_LEFTY: return 1;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return 2;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 3;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 4;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return 5;
    case SDL_CONTROLLER_AXIS_INVALID:
    case SDL_CONTROLLER_AXIS_MAX:
      return -1;
  }
  return -1;
}
static_assert(classic_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) < INPUT_JOY_AXES);

bool is_trigger(SDL_GameControllerAxis a) {
  return a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

// SDL axis value to -1..1. Triggers run 0..32767 in SDL and -1..1 in the
// classic layout (at rest -1).
float axis_value(Sint16 raw, bool trigger) {
  float v = raw / 32767.0f;
  if (trigger) v = 2.0f * v - 1.0f;
  return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

void set_hat(JoyHat& hat, Uint8 v) {
  hat.y = (v & SDL_HAT_UP) ? -1 : ((v & SDL_HAT_DOWN) ? 1 : 0);
  hat.x = (v & SDL_HAT_LEFT) ? -1 : ((v & SDL_HAT_RIGHT) ? 1 : 0);
}

void press(uint8_t& b) { b |= INPUT_WENT_DOWN | INPUT_HELD; }
// The went-down bit stays when the button went down in this tick too.
void release(uint8_t& b) { b = static_cast<uint8_t>((b & ~INPUT_HELD) | INPUT_WENT_UP); }

// --- Slots -----------------------------------------------------------------

void close_slot(int slot) {
  if (joys.pads[slot]) {
    SDL_GameControllerClose(joys.pads[slot]);
  } else if (joys.handles[slot]) {
    SDL_JoystickClose(joys.handles[slot]);
  }
  joys.pads[slot] = nullptr;
  joys.handles[slot] = nullptr;
  joys.dpad[slot] = 0;
  JoyState* js = input_joy(slot);
  *js = JoyState{};
}

int slot_of_instance(SDL_JoystickID id) {
  for (int i = 0; i < INPUT_JOY_COUNT; i++) {
    if (joys.handles[i] && SDL_JoystickInstanceID(joys.handles[i]) == id) return i;
  }
  return -1;
}

void recount() {
  joys.count = 0;
  for (int i = 0; i < INPUT_JOY_COUNT; i++) {
    if (joys.handles[i]) joys.count = i + 1;
  }
}

// A device without a controller mapping: its own axes, buttons and hats.
bool open_raw(int slot, int device) {
  SDL_Joystick* handle = SDL_JoystickOpen(device);
  if (!handle) return false;
  joys.handles[slot] = handle;
  JoyState* js = input_joy(slot);
  *js = JoyState{};
  const int buttons = SDL_JoystickNumButtons(handle);
  const int hats = SDL_JoystickNumHats(handle);
  js->button_count = static_cast<uint8_t>(buttons < 0 ? 0 : (buttons > 255 ? 255 : buttons));
  js->hat_count = static_cast<uint8_t>(hats < 0 ? 0 : (hats > INPUT_JOY_HATS ? INPUT_JOY_HATS : hats));
  return true;
}

// A known controller, in the classic layout; the sticks and triggers start
// where they are now (a trigger at rest reads -1, not 0).
bool open_pad(int slot, int device) {
  SDL_GameController* pad = SDL_GameControllerOpen(device);
  if (!pad) return open_raw(slot, device);
  joys.pads[slot] = pad;
  joys.handles[slot] = SDL_GameControllerGetJoystick(pad);
  joys.dpad[slot] = 0;
  JoyState* js = input_joy(slot);
  *js = JoyState{};
  js->button_count = CLASSIC_BUTTON_COUNT;
  js->hat_count = CLASSIC_HAT_COUNT;
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++) {
    const auto axis = static_cast<SDL_GameControllerAxis>(a);
    js->axes[classic_axis(axis)] = axis_value(SDL_GameControllerGetAxis(pad, axis), is_trigger(axis));
  }
  return true;
}

// Closes the slots whose devices are gone and opens new devices into the
// first free slots (at most 8).
void sync_joysticks() {
  const int n = SDL_NumJoysticks();
  if (n == joys.devices_seen && !joys.changed) return;
  joys.devices_seen = n;
  joys.changed = false;
  for (int i = 0; i < INPUT_JOY_COUNT; i++) {
    if (joys.handles[i] && !SDL_JoystickGetAttached(joys.handles[i])) close_slot(i);
  }
  for (int device = 0; device < n; device++) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    if (id < 0 || slot_of_instance(id) >= 0) continue;
    int slot = 0;
    while (slot < INPUT_JOY_COUNT && joys.handles[slot]) slot++;
    if (slot == INPUT_JOY_COUNT) break;
    if (SDL_IsGameController(device)) {
      open_pad(slot, device);
    } else {
      open_raw(slot, device);
    }
  }
  recount();
}

// The record of a raw device's slot, or null for a device that holds no
// slot: an unplugged pad's last events (SDL releases its buttons and centres
// its axes) can arrive after its slot was closed and must reach no other pad.
// A controller's raw joystick events are not used: its controller events
// fill its record.
JoyState* joy_for(SDL_JoystickID id) {
  const int slot = slot_of_instance(id);
  return slot < 0 || joys.pads[slot] ? nullptr : input_joy(slot);
}

// The slot of a controller read through its mapping, or -1.
int pad_slot(SDL_JoystickID id) {
  const int slot = slot_of_instance(id);
  return slot >= 0 && joys.pads[slot] ? slot : -1;
}

void pad_axis(const SDL_ControllerAxisEvent& e) {
  const int slot = pad_slot(e.which);
  const auto axis = static_cast<SDL_GameControllerAxis>(e.axis);
  const int index = classic_axis(axis);
  if (slot < 0 || index < 0) return;
  input_joy(slot)->axes[index] = axis_value(e.value, is_trigger(axis));
}

void pad_button(const SDL_ControllerButtonEvent& e, bool down) {
  const int slot = pad_slot(e.which);
  if (slot < 0) return;
  JoyState* js = input_joy(slot);
  const auto button = static_cast<SDL_GameControllerButton>(e.button);
  if (const uint8_t bit = dpad_bit(button)) {
    uint8_t& held = joys.dpad[slot];
    held = static_cast<uint8_t>(down ? (held | bit) : (held & ~bit));
    set_hat(js->hats[0], held);
    return;
  }
  const int index = classic_button(button);
  if (index < 0) return;
  if (down) press(js->buttons[index]);
  else release(js->buttons[index]);
}

void queue(int state, int key, int index, float x = 0, float y = 0) {
  InputEvent e{};
  e.state = state;
  e.key = key;
  e.index = index;
  e.x = x;
  e.y = y;
  input_add_event(&e);
}

int key_character(int code) {
  switch (code) {
    case K_ENTER: return 13;
    case K_BS: return 8;
    case K_DEL: return 127;
    default: return 0;
  }
}

void handle_window_event(const SDL_WindowEvent& w) {
  SDL_Window* window = sdl_window();
  if (!window) return;
  if (w.event == SDL_WINDOWEVENT_RESIZED) {
    if (!wrapper_fullscreen()) SDL_SetWindowSize(window, w.data1, w.data2);
  } else if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      qor_quit();
      break;
    case SDL_WINDOWEVENT:
      handle_window_event(e.window);
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat) {
        const int code = translate_symbol(e.key.keysym.sym);
        queue(INPUT_PRESS, code, key_character(code));
      }
      break;
    case SDL_KEYUP:
      queue(INPUT_RELEASE, translate_symbol(e.key.keysym.sym), 0);
      break;
    case SDL_TEXTINPUT:
      if (e.text.text[0] != 0 && e.text.text[1] == 0) {
        queue(INPUT_PRESS, K_NONE, static_cast<signed char>(e.text.text[0]));
      }
      break;
    case SDL_MOUSEMOTION:
      queue(INPUT_MOTION, K_MOUSE, 0, static_cast<float>(e.motion.x),
            static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      queue(e.type == SDL_MOUSEBUTTONDOWN ? INPUT_PRESS : INPUT_RELEASE, K_MOUSE,
            e.button.button - 1, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEWHEEL:
      queue(INPUT_PRESS, K_MOUSE, e.wheel.y > 0 ? 3 : 4);
      break;
    case SDL_JOYAXISMOTION:
      if (JoyState* js = joy_for(e.jaxis.which); js && e.jaxis.axis < INPUT_JOY_AXES) {
        js->axes[e.jaxis.axis] = axis_value(e.jaxis.value, false);
      }
      break;
    case SDL_JOYHATMOTION:
      if (JoyState* js = joy_for(e.jhat.which); js && e.jhat.hat < INPUT_JOY_HATS) {
        set_hat(js->hats[e.jhat.hat], e.jhat.value);
      }
      break;
    case SDL_JOYBUTTONDOWN:
      if (JoyState* js = joy_for(e.jbutton.which)) press(js->buttons[e.jbutton.button]);
      break;
    case SDL_JOYBUTTONUP:
      if (JoyState* js = joy_for(e.jbutton.which)) release(js->buttons[e.jbutton.button]);
      break;
    case SDL_CONTROLLERAXISMOTION:
      pad_axis(e.caxis);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      pad_button(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      joys.changed = true;
      break;
    default:
      break;
  }
}

}  // namespace

void wrapper_handle_events() {
  sync_joysticks();
  for (int slot = 0; slot < joys.count; slot++) {
    JoyState* js = input_joy(slot);
    for (int b = 0; b < js->button_count; b++) {
      js->buttons[b] &= static_cast<uint8_t>(~(INPUT_WENT_DOWN | INPUT_WENT_UP));
    }
  }
  SDL_StartTextInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e);
  // Devices plugged or unplugged during this drain are picked up at once, so
  // their first events are not lost for a whole tick.
  if (joys.changed) sync_joysticks();
}

int wrapper_joy_count() { return joys.count; }

JoyState* wrapper_check_joy(int slot) {
  if (slot < 0 || slot >= INPUT_JOY_COUNT) return nullptr;
  return input_joy(slot);
}

void sdl_joysticks_close_all() {
  for (int i = 0; i < INPUT_JOY_COUNT; i++) {
    if (joys.pads[i]) {
      SDL_GameControllerClose(joys.pads[i]);
    } else if (joys.handles[i]) {
      SDL_JoystickClose(joys.handles[i]);
    }
    joys.pads[i] = nullptr;
    joys.handles[i] = nullptr;
    joys.dpad[i] = 0;
  }
  joys.count = 0;
  joys.devices_seen = -1;
}

int translate_symbol(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return K_A + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return K_0 + (sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return K_F1 + (sym - SDLK_F1);
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return K_KP1 + (sym - SDLK_KP_1);
  switch (sym) {
    case SDLK_BACKSPACE: return K_BS;
    case SDLK_TAB: return K_TAB;
    case SDLK_RETURN: return K_ENTER;
    case SDLK_ESCAPE: return K_ESC;
    case SDLK_SPACE: return K_SPACE;
    case SDLK_QUOTE: return K_APOSTROPHE;
    case SDLK_PLUS: return K_PLUS;
    case SDLK_COMMA: return K_COMMA;
    case SDLK_MINUS: return K_MINUS;
    case SDLK_PERIOD: return K_PERIOD;
    case SDLK_EQUALS: return K_EQUALS;
    case SDLK_BACKQUOTE: return K_TILDE;
    case SDLK_DELETE: return K_DEL;
    case SDLK_HOME: return K_HOME;
    case SDLK_END: return K_END;
    case SDLK_PAGEUP: return K_PGUP;
    case SDLK_PAGEDOWN: return K_PGDN;
    case SDLK_UP: return K_UP;
    case SDLK_DOWN: return K_DOWN;
    case SDLK_LEFT: return K_LEFT;
    case SDLK_RIGHT: return K_RIGHT;
    case SDLK_KP_0: return K_KP0;
    case SDLK_KP_PERIOD: return K_KP_PERIOD;
    case SDLK_KP_DIVIDE: return K_KP_DIVIDE;
    case SDLK_KP_MULTIPLY: return K_KP_MULTIPLY;
    case SDLK_KP_MINUS: return K_KP_MINUS;
    case SDLK_KP_PLUS: return K_KP_PLUS;
    case SDLK_KP_ENTER: return K_KP_ENTER;
    case SDLK_KP_EQUALS: return K_KP_EQUALS;
    case SDLK_LCTRL: return K_LCTRL;
    case SDLK_RCTRL: return K_RCTRL;
    case SDLK_LSHIFT: return K_LSHIFT;
    case SDLK_RSHIFT: return K_RSHIFT;
    case SDLK_LALT: return K_LALT;
    case SDLK_RALT: return K_RALT;
    default: return K_NONE;
  }
}
