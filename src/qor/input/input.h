// Input events and framework key codes.
//
// The platform layer queues events; once per logic tick the main loop applies
// the queue (input_update_events), the current state polls the key, pointer
// and joystick states, and input_clear_events removes the one-tick edges.
#pragma once

#include <cstdint>

#include "qor/config.h"

// Framework key codes, 0..97. Order matters: stored settings hold them.
enum : int {
  K_NONE, K_MOUSE, K_UP, K_DOWN, K_LEFT, K_RIGHT, K_HOME, K_END, K_ENTER, K_SPACE,
  K_TAB, K_ESC, K_BS, K_DEL, K_0, K_1, K_2, K_3, K_4, K_5,
  K_6, K_7, K_8, K_9, K_AMPERSAND, K_ASTERISK, K_SLASH, K_PLUS, K_MINUS, K_EQUALS,
  K_CARET, K_TILDE, K_APOSTROPHE, K_COMMA, K_PERIOD, K_F1, K_F2, K_F3, K_F4, K_F5,
  K_F6, K_F7, K_F8, K_F9, K_F10, K_F11, K_F12, K_A, K_B, K_C,
  K_D, K_E, K_F, K_G, K_H, K_I, K_J, K_K, K_L, K_M,
  K_N, K_O, K_P, K_Q, K_R, K_S, K_T, K_U, K_V, K_W,
  K_X, K_Y, K_Z, K_KP0, K_KP1, K_KP2, K_KP3, K_KP4, K_KP5, K_KP6,
  K_KP7, K_KP8, K_KP9, K_KP_PERIOD, K_KP_DIVIDE, K_KP_MULTIPLY, K_KP_MINUS, K_KP_PLUS,
  K_KP_ENTER, K_KP_EQUALS,
  K_RSHIFT, K_LSHIFT, K_RCTRL, K_LCTRL, K_RALT, K_LALT, K_PGUP, K_PGDN,
  K_COUNT
};
static_assert(K_ESC == 11 && K_A == 47 && K_KP0 == 73 && K_PGDN == 97 && K_COUNT == 98,
              "key codes are stored in settings files; their numbers must not move");
static_assert(K_COUNT == K_COUNT_LIMIT);

// Bits of a key, button or pointer state byte.
constexpr uint8_t INPUT_WENT_DOWN = 0x01;  // went down this tick
constexpr uint8_t INPUT_HELD = 0x02;       // held (keys, buttons); moved (pointers)
constexpr uint8_t INPUT_WENT_UP = 0x04;    // went up this tick

// Event states.
constexpr int INPUT_PRESS = 1;
constexpr int INPUT_MOTION = 2;
constexpr int INPUT_RELEASE = 4;

// One platform event (7 fields of 32 bits).
struct InputEvent {
  int32_t state;    // INPUT_PRESS, INPUT_MOTION or INPUT_RELEASE
  int32_t key;      // framework code (K_MOUSE for pointer events)
  int32_t index;    // pointer number for K_MOUSE, the typed character for keys
  int32_t reserved;
  float x, y;       // pointer position in window pixels
  int32_t tick;     // not used by this program
};
static_assert(sizeof(InputEvent) == 28);

struct PointerState {
  int x, y;         // window pixels
  int state;        // INPUT_WENT_DOWN | INPUT_HELD (moved) | INPUT_WENT_UP this tick
  int down;         // 1 while the button is held
};

struct JoyHat {
  int8_t x;         // -1 left, 0, +1 right
  int8_t y;         // -1 up, 0, +1 down
};

// One joystick slot's state, written by the platform's event pump.
struct JoyState {
  float axes[INPUT_JOY_AXES];          // -1..1; left stick 0/1, right stick 3/4
  uint8_t button_count;
  uint8_t buttons[INPUT_JOY_BUTTONS];  // same bits as key states
  uint8_t hat_count;
  JoyHat hats[INPUT_JOY_HATS];
};

using input_callback_fn = void (*)(const InputEvent* event);

void input_init();
// Queues one event. Never overwrites an unread entry: when the queue is more
// than three quarters full further motion events are dropped (only the last
// position matters), and when it is full the newest event is dropped.
// Returns 1 when queued, 0 when dropped.
int input_add_event(const InputEvent* event);
int input_update_events();            // applies the queue; returns events applied
void input_clear_events();            // end-of-tick edge clearing
int input_keyspressed();

uint8_t input_key_state(int code);    // 0 for codes outside 0..97
int input_key_held(int code);         // held-table entry, 0 outside 0..97
const PointerState* input_pointer(int index);  // null outside 0..19
JoyState* input_joy(int slot);        // null outside 0..7

int input_get_key();
int input_get_key_ascii();
const InputEvent* input_peek_key_event();
void input_get_key_event(InputEvent* out);
void input_clear_key_events();
void input_clear_buffer();
void input_clear_joy_events(int slot);
void input_reset();
void input_set_callback(input_callback_fn fn);
// "INVALID" for codes outside 0..97.
const char* input_name(int code);
