#include <gtest/gtest.h>

#include <cstring>

#include "qor/input/input.h"

namespace {

InputEvent key_event(int state, int key, int ch = 0) {
  InputEvent e{};
  e.state = state;
  e.key = key;
  e.index = ch;
  return e;
}

InputEvent mouse_event(int state, int pointer, float x, float y) {
  InputEvent e{};
  e.state = state;
  e.key = K_MOUSE;
  e.index = pointer;
  e.x = x;
  e.y = y;
  return e;
}

void queue(const InputEvent& e) { ASSERT_EQ(input_add_event(&e), 1); }
void press(int key, int ch = 0) { queue(key_event(INPUT_PRESS, key, ch)); }
void release(int key) { queue(key_event(INPUT_RELEASE, key)); }

// Runs one tick's input work up to the state's update.
int apply() { return input_update_events(); }
void end_tick() { input_clear_events(); }

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    input_reset();
    input_clear_buffer();
    input_set_callback(nullptr);
  }
  void TearDown() override { input_set_callback(nullptr); }
};

TEST_F(Input, KeyStateAcrossTicks) {
  // What a poll in each tick's update sees: press, held twice, release, idle.
  struct Tick { bool press, release; uint8_t state; int held; };
  const Tick ticks[] = {
      {true, false, 0x03, 1}, {false, false, 0x02, 1}, {false, false, 0x02, 1},
      {false, true, 0x04, 0}, {false, false, 0x00, 0},
  };
  for (const Tick& t : ticks) {
    if (t.press) press(K_A);
    if (t.release) release(K_A);
    apply();
    EXPECT_EQ(input_key_state(K_A), t.state);
    EXPECT_EQ(input_key_held(K_A), t.held);
    end_tick();
  }
}

// A tap shorter than a tick is not lost: it reads as went down and went up
// in that tick (and the press stays in the history).
TEST_F(Input, TapInsideOneTickIsSeenAsPressAndRelease) {
  press(K_SPACE);
  release(K_SPACE);
  EXPECT_EQ(apply(), 2);
  EXPECT_EQ(input_key_state(K_SPACE), INPUT_WENT_DOWN | INPUT_WENT_UP);
  EXPECT_EQ(input_key_held(K_SPACE), 0);
  EXPECT_EQ(input_keyspressed(), 1);
  const InputEvent* h = input_peek_key_event();
  EXPECT_EQ(h->key, K_SPACE);
  EXPECT_EQ(h->state, INPUT_PRESS);  // stored as queued, without the held bit
  end_tick();
  EXPECT_EQ(input_key_state(K_SPACE), 0);
  EXPECT_EQ(input_keyspressed(), 0);
}

TEST_F(Input, GetKeyReturnsPressesNewestFirstOnceEach) {
  press(K_A);
  press(K_NONE, 'a');  // typed characters are consumed and skipped
  press(K_B);
  apply();
  EXPECT_EQ(input_get_key(), K_B);
  EXPECT_EQ(input_get_key(), K_A);
  EXPECT_EQ(input_get_key(), 0);
  EXPECT_EQ(input_get_key(), 0);
}

TEST_F(Input, TypedCharactersNeverGetAKeyState) {
  press(K_NONE, 'q');
  apply();
  EXPECT_EQ(input_key_state(K_NONE), 0);
  EXPECT_EQ(input_keyspressed(), 0);
  EXPECT_EQ(input_peek_key_event()->index, 'q');
  EXPECT_EQ(input_get_key_ascii(), 'q');
  EXPECT_EQ(input_get_key_ascii(), 0);
}

TEST_F(Input, GetKeyEventCopiesThenEmptiesTheEntry) {
  press(K_ENTER, 13);
  press(K_C);
  apply();
  InputEvent out{};
  input_get_key_event(&out);
  EXPECT_EQ(out.key, K_C);
  input_get_key_event(&out);
  EXPECT_EQ(out.key, K_ENTER);
  EXPECT_EQ(out.index, 13);
  EXPECT_EQ(input_get_key(), 0);  // both entries were emptied

  // Clearing the history keeps the index; the ring still answers nothing.
  press(K_D);
  apply();
  input_clear_key_events();
  EXPECT_EQ(input_get_key(), 0);
}

TEST_F(Input, HistoryIndexWrapsAt256) {
  for (int tick = 0; tick < 3; tick++) {
    for (int i = 0; i < 100; i++) press(K_0 + (i % 10));
    apply();
    end_tick();
  }
  // 300 presses: the newest 256 remain, newest first.
  EXPECT_EQ(input_get_key(), K_9);
  EXPECT_EQ(input_get_key(), K_8);
  int remaining = 2;
  while (input_get_key() != 0) remaining++;
  EXPECT_EQ(remaining, 256);
}

TEST_F(Input, PointerEdges) {
  struct Case {
    const char* what;
    InputEvent events[2];
    int count;
    int pointer, x, y, state, down;
  };
  const Case cases[] = {
      {"wheel up", {mouse_event(INPUT_PRESS, 3, 0, 0)}, 1, 3, 0, 0, INPUT_WENT_DOWN, 1},
      {"wheel down", {mouse_event(INPUT_PRESS, 4, 0, 0)}, 1, 4, 0, 0, INPUT_WENT_DOWN, 1},
      {"motion only", {mouse_event(INPUT_MOTION, 0, 12.9f, -3.7f)}, 1, 0, 12, -3, INPUT_HELD, 0},
      {"down then motion",
       {mouse_event(INPUT_PRESS, 0, 5, 6), mouse_event(INPUT_MOTION, 0, 40, 50)}, 2, 0, 40, 50,
       INPUT_WENT_DOWN, 1},
      {"right button click",
       {mouse_event(INPUT_PRESS, 2, 1, 1), mouse_event(INPUT_RELEASE, 2, 2, 2)}, 2, 2, 2, 2,
       INPUT_WENT_DOWN | INPUT_WENT_UP, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input_reset();
    for (int i = 0; i < c.count; i++) queue(c.events[i]);
    EXPECT_EQ(apply(), c.count);
    const PointerState* p = input_pointer(c.pointer);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, c.x);
    EXPECT_EQ(p->y, c.y);
    EXPECT_EQ(p->state, c.state);
    EXPECT_EQ(p->down, c.down);
    end_tick();
    EXPECT_EQ(p->state, 0);
    EXPECT_EQ(p->down, c.down);  // the held flag outlives the tick
  }
}

TEST_F(Input, OutOfRangeIndicesAreHarmless) {
  EXPECT_EQ(input_pointer(20), nullptr);
  EXPECT_EQ(input_pointer(-1), nullptr);
  EXPECT_EQ(input_joy(8), nullptr);
  EXPECT_EQ(input_joy(-1), nullptr);
  EXPECT_EQ(input_key_state(98), 0);
  EXPECT_EQ(input_key_state(-1), 0);

  // A pointer number past the table is applied (counted) but changes nothing;
  // a key code past the table is skipped entirely.
  static int calls;
  calls = 0;
  input_set_callback([](const InputEvent*) { calls++; });
  queue(mouse_event(INPUT_PRESS, 20, 1, 1));
  queue(mouse_event(INPUT_PRESS, -5, 1, 1));
  queue(key_event(INPUT_PRESS, K_COUNT));
  queue(key_event(INPUT_PRESS, -1));
  EXPECT_EQ(apply(), 2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(input_get_key(), 0);
  input_clear_joy_events(8);
  input_clear_joy_events(-1);
}

TEST_F(Input, KeyNames) {
  struct Case { int code; const char* name; };
  const Case cases[] = {
      {K_NONE, "NONE"}, {K_ESC, "ESC"}, {K_APOSTROPHE, "APOSTROPHE"}, {K_F10, "F10"},
      {K_A, "A"},       {K_KP_ENTER, "KP_ENTER"}, {K_PGDN, "PGDN"},
      {98, "INVALID"},  {-1, "INVALID"}, {-2147483647 - 1, "INVALID"},
  };
  for (const Case& c : cases) EXPECT_STREQ(input_name(c.code), c.name) << c.code;
}

TEST_F(Input, FullQueueNeverLosesUnreadKeyEvents) {
  press(K_RIGHT);
  apply();
  end_tick();

  // A stalled tick: far more motion than the queue holds, then the release.
  int motion_kept = 0;
  for (int i = 0; i < 400; i++) {
    const InputEvent m = mouse_event(INPUT_MOTION, 0, static_cast<float>(i), 0);
    motion_kept += input_add_event(&m);
  }
  EXPECT_LT(motion_kept, INPUT_QUEUE_SIZE);
  release(K_RIGHT);
  apply();
  EXPECT_EQ(input_key_state(K_RIGHT), INPUT_WENT_UP);
  EXPECT_EQ(input_key_held(K_RIGHT), 0);
  end_tick();

  // Key events fill the queue to the brim; the overflow is dropped, not the
  // oldest entries.
  int kept = 0;
  for (int i = 0; i < 300; i++) {
    const InputEvent e = key_event(i < INPUT_QUEUE_SIZE - 1 ? INPUT_PRESS : INPUT_RELEASE,
                                   i == 0 ? K_Q : K_W);
    kept += input_add_event(&e);
  }
  EXPECT_EQ(kept, INPUT_QUEUE_SIZE);
  EXPECT_EQ(apply(), INPUT_QUEUE_SIZE);
  EXPECT_EQ(input_key_state(K_Q), 0x03);   // the very first event survived
  // The last one that fitted: pressed and released in this tick.
  EXPECT_EQ(input_key_state(K_W), INPUT_WENT_DOWN | INPUT_WENT_UP);
  EXPECT_EQ(apply(), 0);
}

TEST_F(Input, JoystickEdgesClearedAtEndOfTick) {
  JoyState* j = input_joy(1);
  ASSERT_NE(j, nullptr);
  j->button_count = 4;
  j->buttons[0] = INPUT_WENT_DOWN | INPUT_HELD;
  j->buttons[3] = INPUT_WENT_UP;
  j->buttons[4] = INPUT_WENT_DOWN;  // beyond the device's buttons: untouched
  end_tick();
  EXPECT_EQ(j->buttons[0], INPUT_HELD);
  EXPECT_EQ(j->buttons[3], 0);
  EXPECT_EQ(j->buttons[4], INPUT_WENT_DOWN);

  input_clear_joy_events(1);
  for (uint8_t b : j->buttons) EXPECT_EQ(b, 0);
  EXPECT_EQ(j->button_count, 4);  // only the button states are cleared
}

TEST_F(Input, CallbackSeesEventsAsQueued) {
  static InputEvent seen[2];
  static int n;
  n = 0;
  input_set_callback([](const InputEvent* e) { if (n < 2) seen[n++] = *e; });
  press(K_L);
  queue(mouse_event(INPUT_RELEASE, 1, 7, 8));
  apply();
  ASSERT_EQ(n, 2);
  EXPECT_EQ(seen[0].key, K_L);
  EXPECT_EQ(seen[0].state, INPUT_PRESS);  // not the 0x03 the key state gets
  EXPECT_EQ(seen[1].index, 1);
  EXPECT_EQ(seen[1].x, 7.0f);
}

}  // namespace
