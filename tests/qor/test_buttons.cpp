// The button page: grid and box arithmetic, the hit box, which buttons a
// pointer event reaches, the highlight's decay and callbacks that rebuild
// the page in the middle of a click.
#include <gtest/gtest.h>

#include <vector>

#include "qor/core/qor.h"
#include "qor/core/state.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/headless/headless.h"
#include "qor/platform/wrapper.h"
#include "qor/ui/buttons.h"

namespace {

// What the callbacks saw, in order.
struct Seen {
  int button;
  ButtonEvent event;
};
// Callbacks append here in order; SetUp clears it, including the SetUp rerun inside
// LabelsAndDisabledButtonsTakeNoEvents.
std::vector<Seen> seen;
// This is recorder's answer to a click. Setting it to 0 makes the callback refuse the click, and
// SetUp restores 1.
int click_answer = 1;

// Only pressed, held and clicked are logged, and every event but a click gets 0.
int recorder(Button* b, ButtonEvent e) {
  if (e == ButtonEvent::pressed || e == ButtonEvent::held || e == ButtonEvent::clicked) {
    seen.push_back({b->index, e});
  }
  return e == ButtonEvent::clicked ? click_answer : 0;
}

// A click that starts another page, as a menu link does.
int rebuilder(Button* b, ButtonEvent e) {
  recorder(b, e);
  if (e == ButtonEvent::clicked) {
    // Starting a page inside the callback is what makes button_do_click return
    // BUTTON_PAGE_CHANGED; the new page's only button sits at index 0.
    buttons_start();
    button_ex(0, 0, 0, "new page", recorder);
  }
  return 1;
}

class Buttons : public ::testing::Test {
 protected:
  // Each test starts on a headless 960 x 640 screen at 60 ticks a second with turtle scale 4. The
  // page is empty and its box is the whole screen in 4 x 4 cells of 240 x 160, with no shrink and
  // press-must-match off.
  void SetUp() override {
    headless_reset();
    wrapper_set_graphics(960, 640, 0, 0);
    qor_set_logic_rate(60);
    turtle_set_scale(4);
    buttons_start();
    buttons_set_font(nullptr);
    buttons_set_font_scale(1);
    button_set_box(0, 0, 1, 1);
    button_set_layout(4, 4);
    buttons_set_default_shrink(0);
    buttons_set_click_defaults(0, 1, 0);
    // With these values the highlight keeps 0.8 of itself each tick, and a pressed button draws at
    // 1 - 0.2 = 0.8.
    buttons_set_pulse(0.2f, 1.0f);
    seen.clear();
    click_answer = 1;
  }
};

TEST_F(Buttons, GridCellsFillTheBox) {
  button_set_box(0.1f, 0.2f, 0.9f, 0.8f);  // 768 x 384 pixels from (96, 128)
  button_set_layout(4, 3);                 // cells of 192 x 128
  buttons_set_default_shrink(3);           // 3 x the turtle's scale 4 = 12 pixels a side
  struct Case {
    float column, row;
    float x, y;
  };
  // A centre is the box origin plus half a cell plus the index times the cell: (3, 2) gives 96 +
  // 96 + 576 = 768 and 128 + 64 + 256 = 448. The half sizes are 96 - 12 = 84 and 64 - 12 = 52.
  const Case cases[] = {
      {0, 0, 96 + 96, 128 + 64},
      {3, 2, 96 + 96 + 3 * 192, 128 + 64 + 2 * 128},
      {1.5f, 0.5f, 96 + 96 + 1.5f * 192, 128 + 64 + 0.5f * 128},  // between cells
  };
  for (const Case& c : cases) {
    const Button* b = button(c.column, c.row, 0, "x");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->x, c.x) << c.column << "," << c.row;
    EXPECT_FLOAT_EQ(b->y, c.y) << c.column << "," << c.row;
    EXPECT_FLOAT_EQ(b->w, 192);
    EXPECT_FLOAT_EQ(b->h, 128);
    EXPECT_FLOAT_EQ(b->half_w, 96 - 12) << "the hit box is shrunk on each side";
    EXPECT_FLOAT_EQ(b->half_h, 64 - 12);
  }
  // Resizing keeps the centre.
  Button* b = button(0, 0, 0, "x");
  // The half width is the new half minus the same shrink, 150 - 12 = 138.
  button_set_w(b, 300);
  EXPECT_FLOAT_EQ(b->x, 192);
  EXPECT_FLOAT_EQ(b->half_w, 150 - 12);
  // The grid form fills cells in reading order.
  buttons_start();
  button_set_box(0, 0, 1, 1);
  // buttons_start keeps the 4 x 3 layout, as the 640 / 3 row height shows; with four columns,
  // index 4 wraps to column 0 of row 1, centre (120, 320).
  for (int i = 0; i < 6; i++) button_grid(i, "g");
  EXPECT_FLOAT_EQ(button_get(4)->x, 960.0f / 4 * 0.5f);  // column 0 again
  EXPECT_FLOAT_EQ(button_get(4)->y, 640.0f / 3 * 1.5f);  // of row 1
  EXPECT_FLOAT_EQ(button_get(5)->x, 960.0f / 4 * 1.5f);
}

TEST_F(Buttons, HitBoxIncludesItsEdgesAndTheCurrentButtonExcludesThem) {
  buttons_set_default_shrink(1);  // 4 pixels: the hit box of cell (0, 0) is 4..236 x 4..156
  Button* b = button(0, 0, 0, "x");
  struct Case {
    float x, y;
    bool hit, current;
  };
  // (4, 80) and (236, 156) lie on the hit box's edge: button_hit accepts them and
  // find_current_button does not. A tenth of a pixel further out fails both.
  const Case cases[] = {
      {120, 80, true, true}, {4, 80, true, false},    {236, 156, true, false},
      {3.9f, 80, false, false}, {120, 156.1f, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(button_hit(b, c.x, c.y) != 0, c.hit) << c.x << "," << c.y;
    EXPECT_EQ(find_current_button(c.x, c.y) == b, c.current) << c.x << "," << c.y;
  }
  // Labels are never current; the offset moves the hit box.
  b->label = 1;
  EXPECT_EQ(find_current_button(120, 80), nullptr);
  b->label = 0;
  // The hit box moves to 244..476, so (120, 80) misses and (360, 80) is its centre.
  b->offset_x = 240;
  EXPECT_FALSE(button_hit(b, 120, 80));
  EXPECT_EQ(find_current_button(360, 80), b);
}

TEST_F(Buttons, OverlappingButtonsOnlyTheLaterOpaqueOneIsClicked) {
  Button* under = button_ex(0, 0, 0, "under", recorder);
  Button* over = button_ex(0, 0, 0, "over", recorder);
  // The later button is visited first and, being opaque, stops the event. The return matches the
  // callbacks reached: 1 here, and 2 once the later button is transparent.
  EXPECT_EQ(button_do_click(100, 80, BUTTON_CLICK), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].button, over->index);
  // A transparent button lets the event through to the one under it.
  seen.clear();
  over->opaque = 0;
  EXPECT_EQ(button_do_click(100, 80, BUTTON_CLICK), 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].button, under->index);
}

TEST_F(Buttons, LabelsAndDisabledButtonsTakeNoEvents) {
  for (int flag = 0; flag < 2; flag++) {
    SetUp();
    // Round 0 makes a label and round 1 a disabled button; SetUp is rerun so each round has a
    // fresh page.
    Button* b = button_ex(0, 0, 0, "x", recorder);
    (flag ? b->disabled : b->label) = 1;
    for (int type : {BUTTON_PRESS, BUTTON_HOLD, BUTTON_CLICK}) button_do_click(100, 80, type);
    EXPECT_TRUE(seen.empty()) << (flag ? "disabled" : "label");
    EXPECT_EQ(b->highlight, 0.0f);
  }
}

TEST_F(Buttons, PressHoldAndClickReachTheCallbackWithTheirMode) {
  Button* b = button_ex(1, 1, 0, "x", recorder);
  // The third argument is the pointer, as the press-must-match test shows. The click 5 pixels
  // right of centre still lands, and its x is kept in click_x.
  button_do_click_ex(b->x, b->y, 2, 2, BUTTON_PRESS);
  button_do_click_ex(b->x, b->y, 2, 2, BUTTON_HOLD);
  button_do_click_ex(b->x + 5, b->y, 2, 2, BUTTON_CLICK);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].event, ButtonEvent::pressed);
  EXPECT_EQ(seen[1].event, ButtonEvent::held);
  EXPECT_EQ(seen[2].event, ButtonEvent::clicked);
  EXPECT_EQ(b->click_mode, 2) << "the right mouse button's mode";
  EXPECT_FLOAT_EQ(b->click_x, b->x + 5);
  EXPECT_EQ(b->highlight, 1.0f);
}

// With press-must-match a release counts only from the pointer that pressed
// the button.
TEST_F(Buttons, PressMustMatchIgnoresAnotherPointersRelease) {
  // The third default turns press-must-match on. Pointer 0 presses and pointer 2's release is
  // ignored; then pointer 0 holds and releases, which makes the click.
  buttons_set_click_defaults(0, 1, 1);
  Button* b = button_ex(0, 0, 0, "x", recorder);
  button_do_click_ex(100, 80, 0, 0, BUTTON_PRESS);
  buttons_update();
  button_do_click_ex(100, 80, 2, 0, BUTTON_CLICK);
  EXPECT_EQ(seen.size(), 1u) << "pointer 2 never pressed it";
  buttons_update();
  button_do_click_ex(100, 80, 0, 0, BUTTON_HOLD);
  buttons_update();
  button_do_click_ex(100, 80, 0, 0, BUTTON_CLICK);
  EXPECT_EQ(seen.back().event, ButtonEvent::clicked);
  EXPECT_EQ(b->pressing, 0) << "the pointers are forgotten after the click";
}

TEST_F(Buttons, HighlightDecaysToZeroAfter21Ticks) {
  Button* b = button(0, 0, 0, "x");
  button_do_click(100, 80, BUTTON_PRESS);
  ASSERT_EQ(b->highlight, 1.0f);
  // After 20 ticks the highlight is 0.8^20 ≈ 0.0115, still above 0.01; tick 21 gives about 0.0092.
  for (int t = 1; t <= 20; t++) {
    buttons_update();
    ASSERT_GT(b->highlight, 0.0f) << "tick " << t;
  }
  EXPECT_NEAR(b->highlight, 0.0115f, 1e-4) << "0.8 per tick at speed 1, 60 ticks a second";
  buttons_update();
  EXPECT_EQ(b->highlight, 0.0f) << "below 0.01 it snaps to 0";
  // Pressed, the drawing shrinks by the pulse.
  button_do_click(100, 80, BUTTON_PRESS);
  EXPECT_FLOAT_EQ(button_draw_shrink(b), 0.8f);
  b->no_pulse = 1;
  EXPECT_FLOAT_EQ(button_draw_shrink(b), 1.0f);
}

TEST_F(Buttons, ACallbackThatRebuildsThePageEndsTheClick) {
  // Two opaque-free buttons on one spot; the later one builds a new page.
  Button* under = button_ex(0, 0, 0, "under", recorder);
  under->opaque = 0;
  Button* over = button_ex(0, 0, 0, "over", rebuilder);
  over->opaque = 0;
  // Both buttons are transparent, so only the page change keeps the click from reaching under. The
  // generation rises by exactly one for the rebuilt page.
  const unsigned generation = buttons_generation();
  EXPECT_EQ(button_do_click(100, 80, BUTTON_CLICK), BUTTON_PAGE_CHANGED);
  EXPECT_EQ(seen.size(), 1u) << "the old page's other button is not visited";
  EXPECT_EQ(buttons_generation(), generation + 1);
  ASSERT_EQ(buttons_count(), 1);
  EXPECT_EQ(button_get(0)->touches, 0) << "the new page's button was not touched";
}

TEST_F(Buttons, AClickWithATargetSwitchesStateUnlessTheCallbackRefuses) {
  static int entered = 0;
  // Statics let captureless lambdas be used. Entering target runs the first StateDef slot, so
  // entered counts switches to it.
  static StateDef target = {[] { entered++; }, nullptr, nullptr, nullptr};
  entered = 0;
  Button* b = button_ex(0, 0, 0, "go", recorder);
  b->target = &target;
  click_answer = 0;
  button_do_click(100, 80, BUTTON_CLICK);
  EXPECT_EQ(entered, 0) << "a callback answering 0 drops the click";
  click_answer = 1;
  EXPECT_EQ(button_do_click(100, 80, BUTTON_CLICK), BUTTON_PAGE_CHANGED);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(state_current(), &target);
  // A disabled button takes no click, so target is not entered again.
  b->disabled = 1;
  button_do_click(100, 80, BUTTON_CLICK);
  EXPECT_EQ(entered, 1);
}

TEST_F(Buttons, APageHoldsAtMost300Buttons) {
  // Null labels are accepted. buttons_reset_to(10) keeps the first ten, so index 10 is empty
  // again.
  for (int i = 0; i < BUTTON_PAGE_SIZE; i++) ASSERT_NE(button_grid(i, nullptr), nullptr) << i;
  EXPECT_EQ(button_grid(0, nullptr), nullptr);
  EXPECT_EQ(buttons_count(), BUTTON_PAGE_SIZE);
  buttons_reset_to(10);
  EXPECT_EQ(buttons_count(), 10);
  EXPECT_EQ(button_get(10), nullptr);
}

}  // namespace
