// The computer guard through the real match update: fighter 1 is set to
// computer control and the match drives it from the danger list.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_fixture.h"
#include "game/ai/guard.h"
#include "game/app/settings.h"
#include "game/fighters/mines.h"
#include "game/fighters/sword.h"
#include "qor/util/calc.h"

namespace {

class GuardTest : public FighterArena {
 public:
  void SetUp() override {
    FighterArena::SetUp();
    game.rules.side[1] = SideControl::guard;
    stand(b, ROOM_LEFT + 300.0f);
    b->facing = 1;  // its back to the left
  }

  // A dangerous sword flying level at (x, y) with velocity (vx, 0).
  static Thing* flying_sword(float x, float y, float vx) {
    Thing* s = sword_new();
    if (!s) return nullptr;
    s->x = s->old_x = x;
    s->y = s->old_y = y;
    s->vx = vx;
    s->no_gravity = 1;
    return s;
  }
};

// A sword coming at its back: the guard turns to face it and raises its
// blade toward where the sword will be, above its hand.
TEST_F(GuardTest, FacesAndAimsAtAnIncomingSword) {
  const float height = b->y - 14.0f;
  Thing* s = flying_sword(b->x - 60.0f, height, 1.0f);
  ASSERT_NE(s, nullptr);
  tick();  // the sword lists itself
  tick();  // the guard reads the list
  EXPECT_FLOAT_EQ(b->aim_x, calc_axis_pos_in_time(s->vx, s->x, 0.0f, 5) - s->vx)
      << "predicted from where the sword was when it was listed";
  EXPECT_LT(b->axis_y, 0.0f) << "the stick goes up";
  EXPECT_EQ(b->axis_x, -1.0f) << "turning toward the sword";
  ticks(8);
  EXPECT_EQ(b->facing, -1);
  EXPECT_LT(b->arm, -5.0f) << "the blade is raised toward the sword";
  EXPECT_EQ(b->dead, 0);
  // Its direction bits come from this tick's sticks alone: once it faces the
  // sword it presses no direction, so it does not run on after the turn.
  EXPECT_EQ(b->axis_x, 0.0f);
  EXPECT_EQ(b->cmds & (CMD_LEFT | CMD_RIGHT), 0);
  const float x = b->x;
  ticks(30);
  EXPECT_NEAR(b->x, x, 2.0f) << "no run after the turn";
}

// A sword flying away from it is no threat: the guard neither turns nor
// moves its blade, and the keys of its side are never read.
TEST_F(GuardTest, IgnoresASwordMovingAway) {
  command(b, CMD_RIGHT | CMD_ATTACK);  // ignored: the guard is not polled
  const float x = b->x;
  Thing* s = flying_sword(b->x - 30.0f, b->y - 14.0f, -1.0f);
  ASSERT_NE(s, nullptr);
  ticks(6);
  EXPECT_EQ(b->aim_x, 0.0f);
  EXPECT_EQ(b->aim_y, 0.0f);
  EXPECT_EQ(b->axis_x, 0.0f);
  EXPECT_EQ(b->axis_y, 0.0f);
  EXPECT_EQ(b->facing, 1);
  EXPECT_NEAR(b->x, x, 0.01f);
  EXPECT_EQ(b->attack_press, 0);
}

// While its opponent lies dead the guard does nothing: no turning, and the
// stick's vertical value stays where it was.
TEST_F(GuardTest, DoesNothingWhileItsOpponentIsDead) {
  a->health = 0;
  tick();
  ASSERT_EQ(a->pose, POSE_DEAD);
  b->axis_y = 0.7f;
  ASSERT_NE(flying_sword(b->x - 40.0f, b->y - 14.0f, 1.0f), nullptr);
  ticks(3);
  EXPECT_EQ(b->axis_x, 0.0f);
  EXPECT_FLOAT_EQ(b->axis_y, 0.7f);
  EXPECT_EQ(b->facing, 1);
}

// The guard's own rules on a still fighter: a kept aim is reused while the
// danger list is empty, an aim beyond 64 px changes nothing, and a danger
// level with the hand lets a light stick fall back to 0.
TEST_F(GuardTest, KeptAimReachAndTheSticksDeadZone) {
  game.danger_count = 0;
  const struct {
    float aim_dx, aim_dy;  // from the feet
    float axis_y_before;
    float axis_y_after;    // < -1: "moved up from before"
  } cases[] = {
      {-20.0f, -30.0f, 0.0f, -2.0f},  // above the body: the stick goes up
      {-70.0f, -30.0f, 0.3f, 0.3f},   // out of reach: untouched
      {10.0f, 0.0f, 0.4f, 0.0f},      // level with the hand, light: back to 0
      {10.0f, 0.0f, 0.6f, 0.6f},      // level with the hand, firm: kept
  };
  for (const auto& c : cases) {
    b->aim_x = b->x + c.aim_dx;
    b->aim_y = b->y + c.aim_dy;
    b->hand_y = b->y;
    b->axis_y = c.axis_y_before;
    ai_input(b);
    if (c.axis_y_after < -1.0f) {
      EXPECT_LT(b->axis_y, c.axis_y_before) << c.aim_dx << "," << c.aim_dy;
    } else {
      EXPECT_FLOAT_EQ(b->axis_y, c.axis_y_after) << c.aim_dx << "," << c.aim_dy;
    }
    EXPECT_EQ(b->threat_x, 0.0f);
  }
}

// An aim that is not a number (from a danger whose position went bad) is out
// of reach like a far one: the guard leaves its stick alone instead of
// taking the bad value in for good.
TEST_F(GuardTest, ANonNumberAimIsOutOfReach) {
  stand(a, ROOM_LEFT + 20.0f);
  stand(b, ROOM_LEFT + 450.0f);  // beyond the farthest danger it watches
  for (const bool bad_x : {true, false}) {
    b->aim_x = bad_x ? std::nanf("") : b->x;
    b->aim_y = bad_x ? b->y : std::nanf("");
    b->axis_y = 0.3f;
    ticks(5);
    EXPECT_FLOAT_EQ(b->axis_y, 0.3f) << bad_x;
    EXPECT_EQ(b->axis_x, 0.0f) << bad_x;
    EXPECT_TRUE(std::isfinite(b->arm)) << bad_x;
    EXPECT_TRUE(std::isfinite(b->hand_y)) << bad_x;
  }
}

// The nearest listed danger wins, the guard itself is skipped, and the
// opponent's blade tip is watched with the opponent's motion.
TEST_F(GuardTest, WatchesTheNearestDangerAndTheOpponentsTip) {
  stand(a, b->x + 40.0f);
  a->tip_x = a->x - 12.0f;
  a->tip_y = a->y - 2.0f;
  a->vx = -0.5f;
  a->vy = 0.15f;
  game.danger_things[0] = b;
  game.danger_things[1] = a;
  game.danger_count = 2;
  ai_input(b);
  EXPECT_FLOAT_EQ(b->aim_x, a->tip_x - 2.5f);
  EXPECT_FLOAT_EQ(b->aim_y, a->tip_y);
  EXPECT_EQ(b->axis_x, 0.0f) << "already facing it";
}

}  // namespace
