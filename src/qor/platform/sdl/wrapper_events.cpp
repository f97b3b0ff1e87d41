// The event pump: SDL events become framework input events or joystick
// record updates, once per logic tick.
#include <SDL.h>

#include "qor/core/qor.h"
#include "qor/platform/sdl/sdl_platform.h"
#include "qor/platform/wrapper.h"

namespace {

// Slot i is player i's controller; a slot keeps its device until that device
// is unplugged, so unplugging one pad never moves another player's.
struct Joysticks {
  SDL_Joystick* handles[INPUT_JOY_COUNT] = {};
  int count = 0;          // highest occupied slot + 1
  int devices_seen = -1;  // SDL_NumJoysticks at the last sync
  bool changed = false;   // a device event arrived since the last sync
};
Joysticks joys;

void close_slot(int slot) {
  if (joys.handles[slot]) SDL_JoystickClose(joys.handles[slot]);
  joys.handles[slot] = nullptr;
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
    SDL_Joystick* handle = SDL_JoystickOpen(device);
    if (!handle) continue;
    joys.handles[slot] = handle;
    JoyState* js = input_joy(slot);
    *js = JoyState{};
    const int buttons = SDL_JoystickNumButtons(handle);
    const int hats = SDL_JoystickNumHats(handle);
    js->button_count = static_cast<uint8_t>(buttons < 0 ? 0 : (buttons > 255 ? 255 : buttons));
    js->hat_count = static_cast<uint8_t>(hats < 0 ? 0 : (hats > INPUT_JOY_HATS ? INPUT_JOY_HATS : hats));
  }
  recount();
}

// The record of the device's slot, or null for a device that holds no slot:
// an unplugged pad's last events (SDL releases its buttons and centres its
// axes) can arrive after its slot was closed and must reach no other pad.
JoyState* joy_for(SDL_JoystickID id) {
  const int slot = slot_of_instance(id);
  return slot < 0 ? nullptr : input_joy(slot);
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
        float v = e.jaxis.value / 32767.0f;
        v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
        js->axes[e.jaxis.axis] = v;
      }
      break;
    case SDL_JOYHATMOTION:
      if (JoyState* js = joy_for(e.jhat.which); js && e.jhat.hat < INPUT_JOY_HATS) {
        JoyHat& hat = js->hats[e.jhat.hat];
        const Uint8 v = e.jhat.value;
        hat.y = (v & SDL_HAT_UP) ? -1 : ((v & SDL_HAT_DOWN) ? 1 : 0);
        hat.x = (v & SDL_HAT_LEFT) ? -1 : ((v & SDL_HAT_RIGHT) ? 1 : 0);
      }
      break;
    case SDL_JOYBUTTONDOWN:
      if (JoyState* js = joy_for(e.jbutton.which)) {
        js->buttons[e.jbutton.button] |= INPUT_WENT_DOWN | INPUT_HELD;
      }
      break;
    case SDL_JOYBUTTONUP:
      if (JoyState* js = joy_for(e.jbutton.which)) {
        uint8_t& b = js->buttons[e.jbutton.button];
        b = static_cast<uint8_t>((b & ~INPUT_HELD) | INPUT_WENT_UP);
      }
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
    if (joys.handles[i]) SDL_JoystickClose(joys.handles[i]);
    joys.handles[i] = nullptr;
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
