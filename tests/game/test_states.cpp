#include <gtest/gtest.h>

#include "fighter_fixture.h"

namespace {

using StatesTest = FighterArena;

TEST_F(StatesTest, StanceAnswersAJumpPressByTheDirectionHeld) {
  struct Case {
    uint8_t cmds;
    thing_state_fn want;
    const char* name;
  };
  const Case cases[] = {
      {CMD_JUMP | CMD_DOWN, player_anim_duck, "down ducks"},
      {CMD_JUMP | CMD_DOWN | CMD_RIGHT, player_anim_run, "down and a direction runs"},
      {CMD_JUMP, player_anim_jump, "plain jump"},
      {CMD_RIGHT, player_anim_run, "direction alone runs"},
  };
  for (const Case& c : cases) {
    SetUp();
    ticks(6);  // long enough in stance to duck
    command(a, c.cmds);
    tick();
    EXPECT_EQ(a->state_fn, c.want) << c.name;
    // A jump press is used up by the state it started (unused, it would
    // still read 9 after this tick).
    if (c.cmds & CMD_JUMP) {
      EXPECT_EQ(a->jump_press, 0) << c.name;
    }
  }
}

TEST_F(StatesTest, PlainJumpTakesOffAtFullSpeed) {
  ticks(2);
  command(a, CMD_JUMP);
  tick();
  EXPECT_EQ(a->state_fn, player_anim_jump);
  EXPECT_FLOAT_EQ(a->vy, JUMP_VY + FIGHTER_GRAVITY);
  // ... and lands again in the run state, then stands.
  command(a, 0);
  ticks(60);
  EXPECT_EQ(a->state_fn, player_anim_stance);
  EXPECT_EQ(a->y, FLOOR_Y);
}

class WallJumpTest : public FighterArena {
 protected:
  static constexpr int WALL_COL = 60;
  static constexpr float BESIDE_WALL = WALL_COL * 16 - 3.0f;

  void SetUp() override {
    FighterArena::SetUp();
    for (int r = 0; r < FLOOR_ROW; r++) map_set_tile(WALL_COL, r, TILE_WALL);
    stand(b, ROOM_LEFT + 60.0f);
    hover(a, BESIDE_WALL, 90.0f, player_anim_jump, 1);
  }

  // Waits for the top of the arc, puts the fighter beside the wall again and
  // presses jump. True when that gave a wall jump.
  bool wall_jump_at_apex() {
    int n = 0;
    while (a->vy < 0 && n++ < 100) tick();
    a->x = a->old_x = BESIDE_WALL;
    a->vx = 0.0f;
    a->jump_press = 10;
    tick();
    return a->vy < -1.0f;
  }
};

TEST_F(WallJumpTest, ThreeWallJumpsThenNone) {
  EXPECT_TRUE(wall_jump_at_apex());
  EXPECT_EQ(a->state_c, 1);
  EXPECT_FLOAT_EQ(a->vy, JUMP_VY + FIGHTER_GRAVITY);
  EXPECT_LT(a->vx, 0.0f);  // away from the wall on the right
  EXPECT_TRUE(wall_jump_at_apex());
  EXPECT_FLOAT_EQ(a->vy, JUMP_VY / 1.25f + FIGHTER_GRAVITY);
  EXPECT_TRUE(wall_jump_at_apex());
  EXPECT_EQ(a->state_c, 3);
  EXPECT_FALSE(wall_jump_at_apex());
  EXPECT_EQ(a->state_fn, player_anim_jump);
}

TEST_F(WallJumpTest, ACeilingHitUsesUpTheWallJumps) {
  for (int c = 55; c <= 65; c++) map_set_tile(c, 3, TILE_WALL);
  a->y = a->old_y = 72.0f;  // a jump rises about 27 px: into the ceiling
  a->vy = JUMP_VY;
  int n = 0;
  while (!(a->bumped & BUMP_CEILING) && n++ < 60) tick();
  ASSERT_TRUE(a->bumped & BUMP_CEILING);
  EXPECT_GE(a->state_c, 3);
  EXPECT_FALSE(wall_jump_at_apex());
}

TEST_F(StatesTest, WalkingOffALedgeLeavesSixTicksToJump) {
  struct Case {
    int press_tick;  // 1 = the tick the fighter leaves the ledge
    bool jumps;
  };
  const Case cases[] = {{1, true}, {6, true}, {7, false}};
  for (const Case& c : cases) {
    SetUp();
    for (int col = 40; col <= 45; col++) map_set_tile(col, 6, TILE_FLOOR);
    // Running right, just past the platform's end, still marked on the floor.
    a->x = a->old_x = 46 * 16 + 0.5f;
    a->y = a->old_y = 6 * 16 - FLOOR_REST_GAP;
    a->vx = 0.5f;
    a->vy = FIGHTER_GRAVITY;
    a->bumped = BUMP_FLOOR;
    holding(a, CMD_RIGHT);
    anim_switch_ex(a, player_anim_run, 1);
    for (int t = 1; t < c.press_tick; t++) tick();
    a->jump_press = 10;
    tick();
    EXPECT_EQ(a->vy < -2.0f, c.jumps) << c.press_tick;
    EXPECT_EQ(a->state_fn, player_anim_jump) << c.press_tick;
  }
}

TEST_F(StatesTest, ACorpseInTheAirWaitsToLand) {
  hover(a, a->x, 30.0f, player_anim_jump, 1);
  player_die(a);
  a->dead = 3;  // the countdown runs out long before the body lands
  ticks(3);
  EXPECT_EQ(a->dead, 1);
  EXPECT_LT(a->y, FLOOR_Y - 16.0f);
  int n = 3;
  while (a->dead != 0 && n++ < 300) {
    tick();
    if (a->dead != 0) {
      ASSERT_EQ(a->dead, 1);
      ASSERT_EQ(a->state_fn, player_anim_dead);
    }
  }
  EXPECT_GT(n, 20);
  // It came back in the tick its body touched the floor.
  EXPECT_TRUE(a->bumped & BUMP_FLOOR);
  EXPECT_EQ(a->state_fn, player_anim_jump);
  EXPECT_EQ(a->timer, 15);
  EXPECT_EQ(a->health, 100);
}

TEST_F(StatesTest, AFighterThatFellOutOfTheMapComesBack) {
  // A gap in the floor down to the map's bottom edge.
  for (int row = 10; row < 12; row++) map_set_tile(30 + 33, row, TILE_EMPTY);
  hover(a, (33 + 30) * 16 + 8.0f, 150.0f, player_anim_jump, 1);
  int n = 0;
  while (a->dead == 0 && n++ < 120) tick();
  ASSERT_NE(a->dead, 0) << "falling out of the map kills";
  EXPECT_EQ(a->stage, 1);
  n = 0;
  while (a->dead != 0 && n++ < 200) tick();
  EXPECT_EQ(a->dead, 0) << "the body never lands below the map, so it must not wait for that";
  EXPECT_LT(a->y, static_cast<float>(map_pixels_h()));
}

TEST_F(StatesTest, KnockDownFromAboveAndStandUp) {
  // b falls onto a's head: a is knocked down, b bounces up.
  hover(b, a->x, a->y - 10.0f, player_anim_jump, 1);
  b->vy = 1.0f;
  b->events = EV_BODY_CONTACT;  // as if the bodies had touched last tick
  tick();
  EXPECT_FLOAT_EQ(b->vy, HEAD_BUMP_VY + FIGHTER_GRAVITY);
  b->x += 100.0f;  // out of the way before it comes down again
  tick();
  EXPECT_EQ(a->state_fn, player_anim_duck);
  EXPECT_EQ(a->stage, 2);
  ticks(20);
  EXPECT_EQ(a->state_fn, player_anim_stance);
}

TEST_F(StatesTest, ArmFollowsTheStickWithinLimits) {
  command(a, CMD_DOWN);
  a->jump_press = 0;
  ticks(3);  // a crouch needs a jump press, so this only lowers the arm
  EXPECT_EQ(a->state_fn, player_anim_stance);
  EXPECT_GT(a->arm, 10.0f);
  ticks(30);
  EXPECT_FLOAT_EQ(a->arm, 40.0f);
  EXPECT_FLOAT_EQ(a->hand_x, a->x + 6.0f);
  EXPECT_FLOAT_EQ(a->hand_y, a->y + 5.0f);
  EXPECT_GT(a->tip_x, a->hand_x);
  EXPECT_EQ(a->clash, 10);
}

}  // namespace

namespace {

// Blade contact while the opponent pushes the same way scrapes (a random
// spark and ching) only when this fighter pushes too; otherwise the random
// sequence must be left alone, or every later draw of the match changes.
TEST_F(StatesTest, SameWayPushScrapesOnlyWhilePushing) {
  struct Case {
    uint8_t cmds;
    bool pushes;
  };
  const Case cases[] = {{0, false}, {CMD_LEFT, false}, {CMD_RIGHT, true}};
  for (const Case& c : cases) {
    SetUp();
    holding(a, c.cmds);
    game.game_ticks = 44;  // a scrape tick (multiple of 4, not of 8: no puzzle shuffle)
    rnd_seed(99);
    const uint32_t before = rnd_state();
    a->events = EV_PUSH_SAME;
    b->events = 0;
    const float vx = a->vx;
    tick();
    if (c.pushes) {
      EXPECT_NE(rnd_state(), before) << "the scrape draws its chance";
      EXPECT_GT(a->vx, vx) << "and the push moves the fighter forward";
    } else {
      EXPECT_EQ(rnd_state(), before) << int(c.cmds);
    }
  }
}

}  // namespace
