// The application shell: the view scale for each display size, the window
// size rules, the credits text, and the small text helpers.
#include <gtest/gtest.h>

#include <string>

#include "game/app/greetz.h"
#include "game/app/layout.h"
#include "game/app/shell.h"
#include "qor/input/input.h"
#include "game/app/text_util.h"
#include "qor/core/qor.h"
#include "qor/platform/headless/headless.h"
#include "qor/platform/wrapper.h"

namespace {

// A display size in, and the scale and view size expected from it.
struct LayoutCase {
  int w, h;
  float scale, view_w, view_h;
};

TEST(Layout, ScaleAndViewForDisplaySizes) {
  const LayoutCase cases[] = {
      {480, 320, 2, 240, 160},
      {960, 640, 4, 240, 160},
      {1440, 960, 6, 240, 160},
      {1920, 1080, 7, 1920.0f / 7, 1080.0f / 7},  // 8.5 -> 8, 135 < 160 -> 7
      {640, 480, 3, 640.0f / 3, 160},              // 3.17 -> 3
      {800, 1280, 5, 160, 256},                    // portrait: from the height
      {100, 50, 2, 50, 25},                        // tiny: never below 2
      {0, 0, 2, 0, 0},                             // no display size at all
  };
  headless_reset();
  headless_set_desktop(0, 0);  // so 0 x 0 really is an empty display
  // layout_forget makes the first adjust_layout of each case report a change (1). The second call
  // with the same display returns 0. For example, 0 x 0 still gets the smallest scale, 2, with an
  // empty view.
  for (const LayoutCase& c : cases) {
    wrapper_set_graphics(c.w, c.h, 0, 1);
    layout_forget();
    EXPECT_EQ(adjust_layout(), 1) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(global_scale, c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(game_w, c.view_w, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(game_h, c.view_h, 1e-3) << c.w << "x" << c.h;
    EXPECT_EQ(adjust_layout(), 0) << "unchanged display: nothing to redo";
  }
}

TEST(Layout, WindowSizesAreClampedAndRemembered) {
  headless_reset();
  headless_set_desktop(1920, 1080);
  // 0 x 0 falls back to 960 x 640. Below, width 5000 is clamped down to 1440 and height 100 is
  // raised to 320.
  main_set_window(0, 0);
  EXPECT_EQ(wrapper_display_w(), 960);
  EXPECT_EQ(wrapper_display_h(), 640);
  main_set_window(5000, 100);
  EXPECT_EQ(wrapper_display_w(), 1440);
  EXPECT_EQ(wrapper_display_h(), 320);
  // A stored width beyond the largest size cycles to the smallest.
  main_set_remembered(5000, 3000);
  main_cycle_window_size();
  EXPECT_EQ(wrapper_display_w(), 480);
  main_cycle_window_size();
  EXPECT_EQ(wrapper_display_w(), 960);
  main_cycle_window_size();
  EXPECT_EQ(wrapper_display_w(), 1440);
  EXPECT_EQ(wrapper_display_h(), 960);
  // Full screen takes the 1920 x 1080 desktop. Leaving it returns to the last window, 1440 wide,
  // not to the desktop size.
  main_set_fullscreen(1);
  EXPECT_EQ(wrapper_display_w(), 1920);
  EXPECT_EQ(wrapper_fullscreen(), 1);
  main_set_fullscreen(0);
  EXPECT_EQ(wrapper_display_w(), 1440) << "back to the remembered window";
  EXPECT_EQ(wrapper_fullscreen(), 0);
}

// A display that refuses full screen at start-up still gets the game: a
// window of the stored size (clamped), with the stored size remembered.
TEST(Layout, StartWindowFallsBackFromFullScreen) {
  headless_reset();
  headless_set_desktop(1920, 1080);
  headless_fail_graphics(1);
  testing::internal::CaptureStderr();
  // With graphics failing as set here, the full-screen request ends in a window of the stored
  // size: 5000 is clamped to 1440, 700 is kept, and 5000 stays remembered. A message goes to
  // stderr, and the window does not count as lost.
  EXPECT_EQ(main_open_start_window(1, 5000, 700), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(wrapper_fullscreen(), 0);
  EXPECT_EQ(wrapper_display_w(), 1440);
  EXPECT_EQ(wrapper_display_h(), 700);
  EXPECT_EQ(main_remembered_w(), 5000);
  EXPECT_EQ(main_window_lost(), 0);
  // Nothing at all opens: the start fails.
  headless_fail_graphics(2);
  EXPECT_EQ(main_open_start_window(1, 960, 640), -1);
}

// A mode change that leaves no window ends the game with a message instead
// of running on with nothing to draw into.
TEST(Layout, LosingTheWindowOnAModeChangeEndsTheGame) {
  headless_reset();
  // The window opens while graphics still work. Only the later mode change, made after the failure
  // is set, leaves nothing, and that sets the lost flag and quit together.
  ASSERT_EQ(main_open_start_window(0, 960, 640), 1);
  ASSERT_FALSE(qor_is_quit());
  headless_fail_graphics(1);
  testing::internal::CaptureStderr();
  main_cycle_window_size();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no window"), std::string::npos);
  EXPECT_EQ(main_window_lost(), 1);
  EXPECT_TRUE(qor_is_quit());
}

TEST(Greetz, DollarBecomesTheDashedUpperCaseBuildDate) {
  char date[32];
  // The month is upper-cased and the padding before the day is dropped, so "Jan  5 2016" becomes
  // JAN-5-2016.
  greetz_format_date("Dec 21 2015", date, sizeof date);
  EXPECT_STREQ(date, "DEC-21-2015");
  greetz_format_date("Jan  5 2016", date, sizeof date);
  EXPECT_STREQ(date, "JAN-5-2016");
  const std::string source = "built $ ok";
  // The return value is the length of the text: "built " (6) + "DEC-21-2015" (11) + " ok" (3) =
  // 20.
  EXPECT_EQ(greetz_build(source.data(), source.size(), "DEC-21-2015"), 20);
  EXPECT_STREQ(greetz_text(), "built DEC-21-2015 ok");
}

TEST(Greetz, TextStopsAt4096CharactersEvenInsideAnExpansion) {
  std::string source(4090, 'a');
  source += "$$$";
  // 4090 characters of 'a' leave room for 6 more, so the first $ gives only "DEC-21" and the other
  // two give nothing, for 4096 in all.
  EXPECT_EQ(greetz_build(source.data(), source.size(), "DEC-21-2015"), 4096);
  EXPECT_EQ(std::string(greetz_text()).size(), 4096u);
  EXPECT_EQ(std::string(greetz_text()).substr(4090), "DEC-21");
  EXPECT_EQ(greetz_build("", 0, "X"), 0);
  EXPECT_STREQ(greetz_text(), "");
}

TEST(TextHelpers, DecodeIntegerUppercaseAndTimestat) {
  int v = -7;
  // decode_integer returns the number of characters it consumed. When the first character is not a
  // digit it returns 0 and leaves v alone. Fourteen digits are all consumed, but the value stops
  // at the int maximum.
  EXPECT_EQ(decode_integer("", &v), 0);
  EXPECT_EQ(decode_integer("x12", &v), 0);
  EXPECT_EQ(v, -7) << "nothing decoded leaves the value";
  EXPECT_EQ(decode_integer("042rest", &v), 3);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(decode_integer("99999999999999", &v), 14);
  EXPECT_EQ(v, 2147483647);
  EXPECT_STREQ(uppercase("Playr 1!"), "PLAYR 1!");
  // Time is counted in ticks, 60 to a second. For example, 61 * 60 + 30 = 3690 ticks = 61.5 s,
  // shown as "1:01.50". Hours and days appear only when they are reached.
  EXPECT_STREQ(timestat(0), "0:00.00");
  EXPECT_STREQ(timestat(61 * 60 + 30), "1:01.50");
  EXPECT_STREQ(timestat(3600LL * 60 * 2 + 60), "2:00:01.00");
  EXPECT_STREQ(timestat(86400LL * 60 + 90), "1d 0:00:01.50");
}

}  // namespace

namespace {

// The press is added and processed at once, so the next main_update sees the key. end_tick clears
// it, so it does not carry over to the tick after.
void tap(int key) {
  InputEvent e{};
  e.state = INPUT_PRESS;
  e.key = key;
  input_add_event(&e);
  input_update_events();
}

void end_tick() { input_clear_events(); }

// F9, F10 and F12 switch slow motion, pause and atlas view on, each in its own tick. The UI
// counter moves in the F9 and F10 ticks and not in the F12 tick, which is why it stands at ticks +
// 2.
TEST(ShellKeys, FunctionKeysToggleAndCountersFollowThePause) {
  headless_reset();
  input_init();
  shell_reset();
  wrapper_set_graphics(960, 640, 0, 0);
  main_update();
  end_tick();
  const unsigned ticks = main_ui_ticks();
  struct {
    int key;
    int (*flag)();
  } toggles[] = {{K_F9, main_slow_motion}, {K_F10, main_is_paused}, {K_F12, main_atlas_view}};
  for (const auto& t : toggles) {
    EXPECT_EQ(t.flag(), 0) << input_name(t.key);
    tap(t.key);
    main_update();
    end_tick();
    EXPECT_EQ(t.flag(), 1) << input_name(t.key);
  }
  // F10 paused the shell at the end of the second tick (the counter had
  // already moved in it); from then on the UI counter stands still.
  EXPECT_EQ(main_ui_ticks(), ticks + 2);
  main_update();
  end_tick();
  EXPECT_EQ(main_ui_ticks(), ticks + 2);
  tap(K_F10);
  main_update();
  end_tick();
  EXPECT_EQ(main_is_paused(), 0);
  EXPECT_EQ(main_ui_ticks(), ticks + 2) << "the unpausing tick counts after the key";
  main_update();
  EXPECT_EQ(main_ui_ticks(), ticks + 3);
  end_tick();
}

TEST(ShellKeys, F1CyclesTheWindowAndReportsTheNewLayout) {
  headless_reset();
  input_init();
  shell_reset();
  main_set_window(960, 640);
  layout_forget();
  main_update();
  end_tick();
  tap(K_F1);
  // F1 moves 960 x 640 to the next size, 1440 wide, and the scale becomes 6. Only the tick that
  // changes the display returns 1.
  EXPECT_EQ(main_update(), 1) << "a new display size asks screens to rebuild";
  end_tick();
  EXPECT_EQ(wrapper_display_w(), 1440);
  EXPECT_FLOAT_EQ(global_scale, 6.0f);
  EXPECT_EQ(main_update(), 0);
  end_tick();
}

TEST(ShellKeys, MousePressKeepsThePointerActiveForASecond) {
  headless_reset();
  input_init();
  shell_reset();
  InputEvent e{};
  e.state = INPUT_PRESS;
  e.key = K_MOUSE;
  e.index = 0;
  input_add_event(&e);
  input_update_events();
  // A press sets the activity to 60, and each update after it counts one off. With the click guard
  // set, the press in the third update is ignored, so the count goes on down to 58.
  main_update_with_buttons(3);
  end_tick();
  EXPECT_EQ(main_pointer_activity(), 60);
  e.state = INPUT_RELEASE;
  input_add_event(&e);
  input_update_events();
  main_update_with_buttons(3);
  end_tick();
  EXPECT_EQ(main_pointer_activity(), 59);
  main_set_click_guard(1);
  e.state = INPUT_PRESS;
  input_add_event(&e);
  input_update_events();
  main_update_with_buttons(3);
  end_tick();
  EXPECT_EQ(main_pointer_activity(), 58) << "the click guard keeps mouse buttons away";
}

}  // namespace
