// The fixed-rate run loop and the state machine, on the headless platform
// with a clock the test drives.
#include <gtest/gtest.h>

#include <vector>

#include "qor/core/qor.h"
#include "qor/core/state.h"
#include "qor/input/input.h"
#include "qor/platform/headless/headless.h"

namespace {

uint32_t fake_tick = 0;
uint32_t fake_clock(unsigned) { return fake_tick; }

struct Counts {
  int enter = 0, update = 0, render = 0, leave = 0;
  std::vector<char> order;  // 'e', 'u', 'r', 'l' in call order
};
Counts counts;

void on_enter() { counts.enter++; counts.order.push_back('e'); }
void on_update() { counts.update++; counts.order.push_back('u'); }
void on_render() { counts.render++; counts.order.push_back('r'); }
void on_leave() { counts.leave++; counts.order.push_back('l'); }
StateDef counting = {on_enter, on_update, on_render, on_leave};

class Loop : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    fake_tick = 1000;
    qor_set_clock(fake_clock);
    qor_init();
    qor_set_logic_rate(60);   // base and processed = 1000
    state_switch(&counting);
    counts = Counts{};
  }
  void TearDown() override {
    headless_set_event_hook(nullptr);
    qor_exit();
    qor_set_clock(nullptr);
  }
};

}  // namespace

TEST(StateMachine, SwitchingToCurrentReRunsLeaveAndEnterKeepingLast) {
  static StateDef other = {nullptr, nullptr, nullptr, nullptr};
  counts = Counts{};
  state_switch(&other);
  state_switch(&counting);
  EXPECT_EQ(state_last(), &other);
  counts = Counts{};
  state_switch(&counting);
  EXPECT_EQ(counts.order, (std::vector<char>{'l', 'e'}));
  EXPECT_EQ(state_last(), &other);
  EXPECT_EQ(state_current(), &counting);
  EXPECT_EQ(state_switch(nullptr), &counting);
}

TEST_F(Loop, NoTickDueRunsNoUpdate) {
  qor_run(1);
  EXPECT_EQ(counts.update, 0);
}

TEST_F(Loop, CatchUpIsCappedAtFourThenIdlesFourPeriods) {
  fake_tick += 60;  // a one-second stall
  qor_run(1);
  EXPECT_EQ(counts.update, 4);
  // The count now stands 4 ahead of the clock: the next 4 periods run nothing.
  for (int i = 0; i < 4; i++) {
    fake_tick++;
    qor_run(1);
    EXPECT_EQ(counts.update, 4) << "period " << i;
  }
  fake_tick++;
  qor_run(1);
  EXPECT_EQ(counts.update, 5);
}

TEST_F(Loop, OnceModeRendersBeforeUpdating) {
  fake_tick += 2;
  qor_run(1);
  EXPECT_EQ(counts.order, (std::vector<char>{'r', 'u', 'u'}));
}

TEST_F(Loop, TickCounterAndPendingByteAdvancePerTick) {
  const unsigned ticks = qor_ticks();
  qor_pending_ticks().store(0);
  fake_tick += 3;
  qor_run(1);
  EXPECT_EQ(qor_ticks(), ticks + 3);
  EXPECT_EQ(qor_pending_ticks().load(), 3);
}

namespace {
int hook_calls = 0;
void press_escape_on_second_tick() {
  if (++hook_calls != 2) return;
  InputEvent e{};
  e.state = INPUT_PRESS;
  e.key = K_ESC;
  input_add_event(&e);
}
}  // namespace

TEST_F(Loop, QuitKeyFinishesThePassAndRendersOnceThenExits) {
  hook_calls = 0;
  headless_set_event_hook(press_escape_on_second_tick);
  const int flips = headless_flips();
  fake_tick += 3;
  // Continuous mode: three ticks due, Escape arrives in the second.
  EXPECT_EQ(qor_run(0), 0);
  EXPECT_EQ(counts.update, 3) << "the remaining ticks of the pass still run";
  EXPECT_EQ(counts.render, 1);
  EXPECT_EQ(headless_flips(), flips + 1);
  EXPECT_TRUE(qor_is_quit());
}

namespace {
int ticks_seen = 0;
void count_and_quit_after_five() {
  if (++ticks_seen == 5) qor_quit();
}
}  // namespace

TEST_F(Loop, ContinuousModeRendersOnlyAfterPassesWithTicks) {
  // The headless yield advances the millisecond clock; use it instead of the
  // fake tick clock so passes without a due tick occur naturally.
  qor_set_clock(nullptr);
  headless_set_ms(0);
  qor_set_logic_rate(60);
  ticks_seen = 0;
  headless_set_event_hook(count_and_quit_after_five);
  counts = Counts{};
  headless_set_ms(17);  // one tick due at the first pass
  EXPECT_EQ(qor_run(0), 0);
  EXPECT_EQ(counts.update, 5);
  // Each tick period is ~16.7 ms of 1 ms yields: one render per tick.
  EXPECT_EQ(counts.render, 5);
}

TEST(Framework, SmallContracts) {
  headless_reset();
  qor_set_app_name(nullptr);
  EXPECT_STREQ(qor_app_name(), "unnamed");
  qor_set_app_name("vintrelplus");
  EXPECT_STREQ(qor_app_name(), "vintrelplus");
  EXPECT_FLOAT_EQ(qor_lerp(0.25f, 4.0f, 8.0f), 5.0f);
}

TEST(Framework, SynthStaysOffWithoutAnOpenAudioDevice) {
  headless_reset();
  headless_set_audio_available(0);
  qor_init();
  EXPECT_LE(qor_enable_synth(1), 0);
  EXPECT_EQ(qor_synth_enabled().load(), 0);
  EXPECT_EQ(qor_init_audio_stream(22050, 0), -1);
  EXPECT_EQ(qor_enable_synth(1), -1);
  headless_set_audio_available(1);
  EXPECT_EQ(qor_init_audio_stream(22050, 0), 1);
  EXPECT_EQ(qor_enable_synth(1), 1);
  EXPECT_EQ(qor_synth_enabled().load(), 1);
  EXPECT_EQ(qor_init_audio_stream(0, 0), 2) << "a default open finds the device open";
  qor_exit();
}
