// The players' cursors: moving between buttons by direction, clicking with
// attack or jump, held commands, shared buttons, and the refusal of a click
// on the other player's link.
#include <cmath>
#include <string>

#include "menu_fixture.h"

namespace {

// A 3 x 3 page over the whole display; button "cr" sits in column c, row r.
class CursorGrid : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    main_buttons_start();
    button_set_box(0, 0, 1, 1);
    button_set_layout(3, 3);
    for (int r = 0; r < 3; r++) {
      for (int c = 0; c < 3; c++) {
        names[r][c] = std::to_string(c) + std::to_string(r);
        button(static_cast<float>(c), static_cast<float>(r), 0, names[r][c].c_str());
      }
    }
  }
  // Puts both cursors on button `name` and returns its record.
  Button* start_on(const char* name) {
    Button* b = find(name);
    main_cursors_reset_to(b);
    return b;
  }
  std::string names[3][3];
};

TEST_F(CursorGrid, MovesToTheNearestButtonInEachDirection) {
  struct Case {
    const char* from;
    int commands;
    const char* to;
  };
  const Case cases[] = {
      {"11", CMD_RIGHT, "21"}, {"11", CMD_LEFT, "01"}, {"11", CMD_DOWN, "12"},
      {"11", CMD_UP, "10"},    {"00", CMD_DOWN, "01"}, {"22", CMD_LEFT, "12"},
      // Nothing further that way: the cursor stays (and spins).
      {"21", CMD_RIGHT, "21"}, {"00", CMD_UP, "00"},
      // Right wins over left, horizontal over vertical, as for fighters.
      {"11", CMD_RIGHT | CMD_LEFT, "21"}, {"11", CMD_UP | CMD_RIGHT, "21"},
  };
  for (const Case& c : cases) {
    for (int p = 0; p < CURSOR_PLAYERS; p++) {
      start_on(c.from);
      const Button* to = main_cursor_navigate(p, c.commands);
      ASSERT_NE(to, nullptr) << c.from << " " << c.commands;
      EXPECT_STREQ(to->text, c.to) << "player " << p << " from " << c.from << " with " << c.commands;
      EXPECT_STREQ(under_cursor(p), c.to);
      EXPECT_FLOAT_EQ(main_cursor(p)->spin, CURSOR_SPIN);
    }
  }
}

TEST_F(CursorGrid, LabelsAndDisabledButtonsAreSkipped) {
  find("21")->label = 1;
  find("12")->disabled = 1;
  start_on("11");
  // Anything further right counts: with 21 a label, a corner of column 2.
  const Button* right = main_cursor_navigate(0, CMD_RIGHT);
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(std::string(right->text) == "20" || std::string(right->text) == "22") << right->text;
  // Straight down is disabled: of the two equally far corners the earlier wins.
  start_on("11");
  EXPECT_STREQ(main_cursor_navigate(0, CMD_DOWN)->text, "02");
  // With every other button out of reach the cursor stays where it is.
  for (const char* name : {"20", "22", "01"}) find(name)->disabled = 1;
  start_on("11");
  EXPECT_EQ(main_cursor_navigate(0, CMD_RIGHT), find("11"));
}

TEST_F(CursorGrid, AHeldCommandActsOnce) {
  start_on("00");
  EXPECT_STREQ(main_cursor_navigate(0, CMD_RIGHT)->text, "10");
  EXPECT_EQ(main_cursor_navigate(0, CMD_RIGHT), nullptr) << "the stick is still held right";
  EXPECT_EQ(main_cursor_navigate(0, CMD_RIGHT | CMD_DOWN), nullptr) << "still shares the held bit";
  EXPECT_EQ(main_cursor_navigate(0, 0), nullptr);
  EXPECT_STREQ(main_cursor_navigate(0, CMD_RIGHT)->text, "20") << "back to the centre, then right";
}

TEST_F(CursorGrid, TwoCursorsShareAButtonSideBySide) {
  const Button* b = start_on("11");
  EXPECT_FLOAT_EQ(main_cursor(0)->target_x, b->x - 0.6f * b->half_w);
  EXPECT_FLOAT_EQ(main_cursor(1)->target_x, b->x + 0.6f * b->half_w);
  EXPECT_FLOAT_EQ(main_cursor(0)->target_y, b->y);
  // Drawn positions ease toward the target: a fifth of the way a tick.
  main_cursor_navigate(0, CMD_RIGHT);
  const Cursor before = *main_cursor(0);
  main_cursor_navigate(0, CMD_RIGHT);
  EXPECT_FLOAT_EQ(main_cursor(0)->x, before.x + (before.target_x - before.x) * 0.2f);
  EXPECT_FLOAT_EQ(main_cursor(0)->spin, before.spin * 0.9f);
}

TEST_F(CursorGrid, AttackAndJumpClickTheButtonUnderTheCursorWithTheirBits) {
  Button* b = start_on("11");
  main_cursor_navigate(1, CMD_JUMP);
  EXPECT_EQ(b->highlight, 1.0f);
  EXPECT_EQ(b->click_mode, CMD_JUMP) << "the command bits travel as the click mode";
  EXPECT_FLOAT_EQ(b->click_x, std::floor(b->x + 1.0f)) << "just right of the centre";
  EXPECT_EQ(b->clicking, 0) << "the click is over";
  // Over empty space (the page changed under the cursor) the click lands
  // at the target point and hits nothing.
  buttons_start();
  button_set_layout(3, 3);
  Button* corner = button(0, 0, 0, "corner");
  main_cursor_navigate(1, 0);
  main_cursor_navigate(1, CMD_ATTACK);
  EXPECT_EQ(corner->highlight, 0.0f);
  EXPECT_EQ(corner->touches, 0);
}

TEST_F(CursorGrid, AResetLandsOnAButtonNearThePoint) {
  // Up onto the nearest button, then down from it.
  main_cursors_reset(-100, -100);
  EXPECT_STREQ(under_cursor(0), "01");
  EXPECT_STREQ(under_cursor(1), "01");
  main_cursors_reset(find("12")->x, find("12")->y);
  EXPECT_STREQ(under_cursor(0), "12") << "up to 11 and down again";
}

TEST_F(CursorGrid, ADisabledCursorNeitherMovesNorClicks) {
  Button* b = start_on("11");
  main_cursor_disable(0, 1);
  EXPECT_EQ(main_cursor_navigate(0, CMD_RIGHT), nullptr);
  main_cursor_navigate(0, CMD_ATTACK);
  EXPECT_EQ(b->highlight, 0.0f);
  EXPECT_STREQ(main_cursor_navigate(1, CMD_RIGHT)->text, "21") << "the other player's still works";
  main_cursors_reset_to(b);
  EXPECT_EQ(main_cursor_disabled(0), 0) << "a reset enables both";
}

// Played with real keys on the options page: player 2's cursor may not
// open player 1's key screen, player 1's may, and so may the mouse.
TEST_F(MenuFixture, APlayersCursorOnlyOpensItsOwnKeyScreen) {
  state_switch(options_state());
  tap(K_DOWN);  // player 2's cursor from the back arrow down to PLAYR1 Input
  ASSERT_STREQ(under_cursor(1), "PLAYR1 Input");
  tap(K_PERIOD);  // player 2's attack
  EXPECT_EQ(state_current(), options_state()) << "refused";
  EXPECT_GT(main_cursor(1)->spin, 600.0f) << "the refused cursor shakes";
  tap(K_S);  // player 1's cursor down, then attack
  ASSERT_STREQ(under_cursor(0), "PLAYR1 Input");
  tap(K_B);
  EXPECT_EQ(state_current(), remap_state(0));
  state_switch(options_state());
  mouse_click(find("PLAYR2 Input"));
  EXPECT_EQ(state_current(), remap_state(1)) << "the mouse belongs to nobody";
}

// The main menu ignores the mouse for its first tick, so the release that
// follows the click which led to it cannot press START too.
TEST_F(MenuFixture, ClickGuardIgnoresTheMouseForTheFirstTickOnTheMainMenu) {
  state_switch(arena_select_state());
  state_switch(main_menu_state());
  const Button* start = find("START");
  ASSERT_NE(start, nullptr);
  event(INPUT_RELEASE, K_MOUSE, 0, start->x, start->y);
  tick();
  EXPECT_EQ(state_current(), main_menu_state());
  mouse_click(start);
  EXPECT_EQ(state_current(), arena_select_state()) << "from the second tick on, clicks count";
}

}  // namespace
