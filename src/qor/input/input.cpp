// Input: the event queue, per-tick key/pointer/joystick states and the key
// history used for text entry and key capture.

#include "qor/input/input.h"

#include <array>
#include <cmath>
#include <cstring>

#include "qor/core/check.h"

namespace {

static_assert(INPUT_QUEUE_SIZE == 256 && INPUT_HISTORY_SIZE == 256,
              "queue and history indices are 8-bit and wrap at 256");

// Motion events are dropped once the queue holds more than this many unread
// events, so key and button events always find room.
constexpr int queue_motion_limit = INPUT_QUEUE_SIZE * 3 / 4;

struct InputModule {
  std::array<InputEvent, INPUT_QUEUE_SIZE> queue{};  // ring of platform events
  uint8_t queue_write = 0;         // next slot to fill
  uint8_t queue_read = 0;          // oldest unread slot
  int queue_count = 0;             // unread events, 0..INPUT_QUEUE_SIZE

  std::array<uint8_t, K_COUNT> key_state{};  // WENT_DOWN | HELD | WENT_UP per code
  std::array<uint8_t, K_COUNT> held{};       // 1 while the key is down
  int keys_pressed = 0;            // non-K_NONE presses applied this tick

  std::array<InputEvent, INPUT_HISTORY_SIZE> history{};  // every key press, K_NONE included
  uint8_t history_index = 0;       // newest entry; wraps at 256

  std::array<PointerState, INPUT_POINTER_COUNT> pointers{};  // 0 left/position, 1 middle, 2 right, 3/4 wheel
  std::array<JoyState, INPUT_JOY_COUNT> joys{};              // one per platform joystick slot

  input_callback_fn callback = nullptr;  // called with each applied event, or none
};
InputModule in;

// Truncates a window coordinate toward zero; values that do not fit an int
// (or are not numbers) must not reach the conversion, which would be undefined.
int coord_to_int(float v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483520.0f) return 2147483520;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(v);
}

void apply_pointer(const InputEvent& e) {
  if (e.index < 0 || e.index >= INPUT_POINTER_COUNT) return;
  PointerState& p = in.pointers[static_cast<std::size_t>(e.index)];
  p.x = coord_to_int(e.x);
  p.y = coord_to_int(e.y);
  if (e.state & INPUT_WENT_DOWN) {
    p.down = 1;
    p.state |= INPUT_WENT_DOWN;
  } else if (e.state & INPUT_WENT_UP) {
    p.down = 0;
    p.state |= INPUT_WENT_UP;
  } else if (p.state == 0) {
    // Motion only marks "moved" when no edge happened this tick, so a
    // click followed by a drag in one tick still reads as went-down.
    p.state = INPUT_HELD;
  }
}

void apply_key(const InputEvent& e) {
  const auto k = static_cast<std::size_t>(e.key);
  int s = e.state;
  if (s == INPUT_RELEASE) {
    // A press and release inside one tick (a quick tap, or keys sent by a
    // program) keeps its went-down bit next to the went-up bit, so a poll
    // for presses still sees the tap once.
    in.held[k] = 0;
    if (e.key != K_NONE) {
      in.key_state[k] = static_cast<uint8_t>((in.key_state[k] & INPUT_WENT_DOWN) | INPUT_WENT_UP);
    }
  } else if (s & INPUT_WENT_DOWN) {
    if (e.key != K_NONE) {
      in.held[k] = 1;
      in.keys_pressed++;
      s |= INPUT_HELD;
    }
    in.history_index++;
    in.history[in.history_index] = e;
    if (e.key != K_NONE) in.key_state[k] = static_cast<uint8_t>(s);
  } else if (e.key != K_NONE) {
    in.key_state[k] = static_cast<uint8_t>(s);
  }
}

// Empties one history entry as it is consumed; the index moves to the
// next older entry.
void consume_history_entry() {
  InputEvent& h = in.history[in.history_index];
  h.key = 0;
  h.index = 0;
  h.reserved = 0;
  in.history_index--;
}

}  // namespace

void input_init() {
  in.held = {};
  in.key_state = {};
  in.queue_write = 0;
  in.queue_read = 0;
  in.queue_count = 0;
  in.pointers = {};
  in.joys = {};
}

int input_add_event(const InputEvent* event) {
  QOR_CHECK(event != nullptr);
  if (in.queue_count >= INPUT_QUEUE_SIZE) return 0;
  if (in.queue_count > queue_motion_limit && event->state == INPUT_MOTION) return 0;
  in.queue[in.queue_write] = *event;
  in.queue_write++;
  in.queue_count++;
  return 1;
}

int input_update_events() {
  int applied = 0;
  while (in.queue_count > 0) {
    const InputEvent e = in.queue[in.queue_read];
    in.queue_read++;
    in.queue_count--;
    if (e.key < 0 || e.key >= K_COUNT) continue;
    if (e.key == K_MOUSE) {
      apply_pointer(e);
    } else {
      apply_key(e);
    }
    applied++;
    if (in.callback) in.callback(&e);
  }
  return applied;
}

void input_clear_events() {
  for (std::size_t k = 0; k < in.key_state.size(); k++) {
    in.key_state[k] = in.held[k] ? INPUT_HELD : 0;
  }
  for (PointerState& p : in.pointers) p.state = 0;
  in.keys_pressed = 0;
  for (JoyState& j : in.joys) {
    for (int b = 0; b < j.button_count; b++) {
      j.buttons[static_cast<std::size_t>(b)] &= static_cast<uint8_t>(~(INPUT_WENT_DOWN | INPUT_WENT_UP));
    }
  }
}

int input_keyspressed() { return in.keys_pressed; }

uint8_t input_key_state(int code) {
  if (code < 0 || code >= K_COUNT) return 0;
  return in.key_state[static_cast<std::size_t>(code)];
}

int input_key_held(int code) {
  if (code < 0 || code >= K_COUNT) return 0;
  return in.held[static_cast<std::size_t>(code)];
}

const PointerState* input_pointer(int index) {
  if (index < 0 || index >= INPUT_POINTER_COUNT) return nullptr;
  return &in.pointers[static_cast<std::size_t>(index)];
}

JoyState* input_joy(int slot) {
  if (slot < 0 || slot >= INPUT_JOY_COUNT) return nullptr;
  return &in.joys[static_cast<std::size_t>(slot)];
}

int input_get_key() {
  for (int i = 0; i < INPUT_HISTORY_SIZE; i++) {
    const int key = in.history[in.history_index].key;
    consume_history_entry();
    if (key != 0) return key;
  }
  return 0;
}

int input_get_key_ascii() {
  // Typed characters arrive as K_NONE presses, so this walks by the
  // character field rather than the key.
  for (int i = 0; i < INPUT_HISTORY_SIZE; i++) {
    const int ch = in.history[in.history_index].index;
    consume_history_entry();
    if (ch != 0) return ch;
  }
  return 0;
}

const InputEvent* input_peek_key_event() { return &in.history[in.history_index]; }

void input_get_key_event(InputEvent* out) {
  QOR_CHECK(out != nullptr);
  *out = in.history[in.history_index];
  consume_history_entry();
}

void input_clear_key_events() { in.history = {}; }

void input_clear_buffer() {
  in.history = {};
  in.history_index = 0;
}

void input_clear_joy_events(int slot) {
  if (slot < 0 || slot >= INPUT_JOY_COUNT) return;
  std::memset(in.joys[static_cast<std::size_t>(slot)].buttons, 0, INPUT_JOY_BUTTONS);
}

void input_reset() {
  input_clear_events();
  input_init();
}

void input_set_callback(input_callback_fn fn) { in.callback = fn; }
