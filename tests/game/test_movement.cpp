#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fighter_fixture.h"
#include "game/fighters/combat.h"

namespace {

using MovementTest = FighterArena;

TEST_F(MovementTest, FighterAtRestKeepsTheFloorBitEveryTick) {
  for (int i = 0; i < 30; i++) {
    tick();
    ASSERT_TRUE(a->bumped & BUMP_FLOOR) << i;
    ASSERT_EQ(a->y, FLOOR_Y) << i;
    ASSERT_EQ(a->state_fn, player_anim_stance) << i;
  }
}

TEST_F(MovementTest, RunningIntoAWallBouncesBackAQuarter) {
  struct Case {
    float x, vx;
    uint8_t bit;
  };
  // A two-tile wall in column 40 standing on the floor.
  const Case cases[] = {{40 * 16 - 1.0f, 2.0f, BUMP_WALL_RIGHT},
                        {41 * 16 + 1.0f, -2.0f, BUMP_WALL_LEFT}};
  for (const Case& c : cases) {
    SetUp();
    map_set_tile(40, 8, TILE_WALL);
    map_set_tile(40, 9, TILE_WALL);
    a->x = a->old_x = c.x;
    a->vx = c.vx;
    player_update_movement(a);
    EXPECT_EQ(a->x, c.x);
    EXPECT_EQ(a->bumped & BUMP_WALLS, c.bit);
    EXPECT_EQ(a->vx, -c.vx / 4);
  }
}

TEST_F(MovementTest, RoomClampHoldsAllButTheLeaderOnItsGoalSide) {
  struct Case {
    bool a_leads;
    float x, vx;
    float want_x;
    int room_exit;
  };
  const float right = ROOM_LEFT + 528.0f;
  const Case cases[] = {
      {false, right - 9.0f, 3.0f, right - 8.0f, 0},        // non-leader, right edge
      {false, ROOM_LEFT + 9.0f, -3.0f, ROOM_LEFT + 8.0f, 0},  // non-leader, left edge
      {true, right - 1.0f, 3.0f, right + 2.0f, 1},         // leader leaves toward its goal
      {true, ROOM_LEFT + 9.0f, -3.0f, ROOM_LEFT + 8.0f, 0},  // but not backward
  };
  for (const Case& c : cases) {
    SetUp();
    game.leader = c.a_leads ? a : nullptr;
    a->x = a->old_x = c.x;
    a->vx = c.vx;
    player_update_movement(a);
    EXPECT_FLOAT_EQ(a->x, c.want_x) << c.x;
    EXPECT_EQ(a->room_exit, c.room_exit) << c.x;
    EXPECT_EQ(a->bumped & BUMP_WALLS, 0) << c.x;
  }
}

TEST_F(MovementTest, LeaderOnTheWrongHalfIsClampedAndNonLeaderCannotChangeRoom) {
  // Fighter 1 (goal left) leads but crosses the right edge: the step is
  // taken back like a wall.
  game.leader = b;
  b->x = b->old_x = ROOM_LEFT + 527.0f;
  b->vx = 3.0f;
  player_update_movement(b);
  EXPECT_EQ(b->x, ROOM_LEFT + 527.0f);
  EXPECT_EQ(b->room_exit, 0);
  EXPECT_TRUE(b->bumped & BUMP_WALL_RIGHT);

  // A non-leader left behind in the next room cannot step back in: the step
  // is undone like a wall.
  game.leader = nullptr;
  a->x = a->old_x = ROOM_LEFT + 540.0f;
  a->vx = -15.0f;
  player_update_movement(a);
  EXPECT_EQ(a->x, ROOM_LEFT + 540.0f);
  EXPECT_EQ(a->room, MIDDLE);
  EXPECT_TRUE(a->bumped & BUMP_WALL_LEFT);
  EXPECT_EQ(a->vx, 15.0f / 4);
}

TEST_F(MovementTest, FighterInsideABlockWorksOutHalvingTheDistance) {
  map_set_tile(40, 9, TILE_WALL);
  a->x = a->old_x = 40 * 16 + 8.0f;  // the block's centre
  a->y = a->old_y = 9 * 16 + 8.0f;
  const float target = 41 * 16 + 1.0f;  // one pixel into the free tile on the right
  float left = target - a->x;
  int steps = 0;
  while (is_pos_solid(a->x, a->y) && steps < 10) {
    player_update_movement(a);
    steps++;
    EXPECT_FLOAT_EQ(target - a->x, left / 2) << steps;
    left = target - a->x;
  }
  EXPECT_FALSE(is_pos_solid(a->x, a->y));
  EXPECT_LE(steps, 5);
  // Then it drops onto the floor and stands.
  ticks(20);
  EXPECT_EQ(a->y, FLOOR_Y);
  EXPECT_TRUE(a->bumped & BUMP_FLOOR);
}

TEST_F(MovementTest, SpikesStabALandingButNotAResting) {
  for (int c = 33; c < 66; c++) map_set_tile(c, FLOOR_ROW, TILE_SPIKES);
  // Resting: each tick the fall speed is exactly the gravity step.
  ticks(30);
  EXPECT_EQ(a->health, 100);
  EXPECT_EQ(a->dead, 0);

  // Landing from a little height.
  hover(b, b->x, FLOOR_Y - 40.0f, player_anim_jump, 1);
  int n = 0;
  while (b->dead == 0 && n++ < 60) tick();
  EXPECT_EQ(b->dead, 120);
  EXPECT_LE(b->health, 0);
  EXPECT_EQ(b->state_fn, player_anim_dead);
  EXPECT_EQ(game.leader, a);
}

TEST_F(MovementTest, LiquidKillsOnceHidesAndStops) {
  for (int c = 45; c <= 47; c++) {
    map_set_tile(c, 8, TILE_WATER);
    map_set_tile(c, 9, TILE_WATER);
  }
  hover(a, 46 * 16 + 8.0f, 100.0f, player_anim_jump, 1);
  int n = 0;
  while (a->dead == 0 && n++ < 60) tick();
  // Sank during the movement step; the same tick's logic counted once.
  EXPECT_EQ(a->dead, 119);
  EXPECT_EQ(a->stage, 2);
  EXPECT_EQ(a->hidden, 1);
  EXPECT_EQ(a->no_move, 1);
  EXPECT_EQ(a->no_gravity, 1);
  EXPECT_EQ(a->vx, 0.0f);
  EXPECT_EQ(a->vy, 0.0f);
  EXPECT_EQ(game.leader, b);

  // Still in the water: no second death.
  game.leader = nullptr;
  game.loser = nullptr;
  player_update_movement(a);
  EXPECT_EQ(game.leader, nullptr);
  const float y = a->y;
  const int dead = a->dead;
  ticks(10);
  EXPECT_EQ(a->dead, dead - 10);
  EXPECT_EQ(game.leader, nullptr);
  EXPECT_EQ(a->y, y);
}

TEST_F(MovementTest, FallingOutOfTheMapKills) {
  hover(a, a->x, static_cast<float>(map_pixels_h()) + 1.0f, player_anim_jump, 1);
  tick();
  EXPECT_EQ(a->dead, 120);
  EXPECT_EQ(a->stage, 1);
  EXPECT_EQ(a->vx, 0.0f);
}

TEST_F(MovementTest, BodiesOnOnePointArePushedApartWithoutNaN) {
  b->x = a->x;
  b->y = a->y;
  const float x = a->x;
  player_body_contact(a);
  ASSERT_TRUE(finite(a) && finite(b));
  EXPECT_FLOAT_EQ(a->x, x - 5.5f);
  EXPECT_FLOAT_EQ(b->x, x + 5.5f);
  EXPECT_TRUE(a->events_new & EV_BODY_CONTACT);
  EXPECT_TRUE(b->events_new & EV_BODY_CONTACT);

  // Ghosts and the dead are left alone.
  b->x = a->x + 3.0f;
  b->events_new = 0;
  b->ghost = 1;
  player_body_contact(a);
  EXPECT_EQ(b->events_new, 0u);
  b->ghost = 0;
  b->dead = 10;
  player_body_contact(a);
  EXPECT_EQ(b->events_new, 0u);
}

TEST_F(MovementTest, BodyContactTradesHorizontalSpeedOnly) {
  b->x = a->x + 10.0f;
  a->vx = 2.0f;
  a->vy = 1.0f;
  b->vx = 0.0f;
  b->vy = -1.0f;
  player_body_contact(a);
  EXPECT_FLOAT_EQ(a->x, b->x - 12.0f);  // the overlap of 2 shared
  EXPECT_FLOAT_EQ(a->vx, 1.0f);
  EXPECT_FLOAT_EQ(b->vx, 1.0f);
  EXPECT_EQ(a->vy, 1.0f);
  EXPECT_EQ(b->vy, -1.0f);
}

TEST_F(MovementTest, CircleCollideExchangesAlongTheCentreLine) {
  struct Case {
    float bx, avx, bvx, k;
    float want_avx, want_bvx;
  };
  const Case cases[] = {
      {5.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f},   // head-on, full exchange
      {5.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f},   // already separating
      {20.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f},  // not touching
      {0.0f, -1.0f, 1.0f, 0.5f, 0.0f, 0.0f},    // one point: pushed along +x
  };
  for (const Case& c : cases) {
    a->x = 100.0f;
    b->x = 100.0f + c.bx;
    a->y = b->y = 50.0f;
    a->vx = c.avx;
    b->vx = c.bvx;
    a->vy = b->vy = 0.0f;
    circle_collide(a, b, c.k);
    EXPECT_FLOAT_EQ(a->vx, c.want_avx) << c.bx;
    EXPECT_FLOAT_EQ(b->vx, c.want_bvx) << c.bx;
  }
}

TEST_F(MovementTest, HealthSaturatesInsteadOfWrapping) {
  a->health = 20;
  player_stab_at(a, a->x, a->y);
  EXPECT_EQ(a->health, -80);
  EXPECT_TRUE(a->events_new & EV_STABBED);
  player_stab_at(a, a->x, a->y);  // a second blow in the same tick
  EXPECT_EQ(a->health, -128);
  player_take_health(a, 50);
  EXPECT_EQ(a->health, -128);
  tick();
  EXPECT_EQ(a->dead, 120);
}

TEST_F(MovementTest, TilePositionHelpers) {
  EXPECT_EQ(pos_to_tile(17.5f, 33.0f).col, 1);
  EXPECT_EQ(pos_to_tile(17.5f, 33.0f).row, 2);
  EXPECT_EQ(pos_to_tile(NAN, 3.0f).col, -1);
  const Vec2 c = pos_snap_to_center(17.5f, 33.0f);
  EXPECT_EQ(c.x, 24.0f);
  EXPECT_EQ(c.y, 40.0f);
}

}  // namespace

namespace {

// Tile look-ups take whole pixels; a position that is not a finite number
// (or is absurdly far) must land outside the map, never in an undefined
// float-to-int conversion.
TEST(PixelInt, TruncatesAndKeepsNonFiniteValuesOutsideTheMap) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v;
    int want;
  } cases[] = {
      {12.7f, 12}, {-3.5f, -3}, {0.0f, 0},
      {std::nanf(""), -1000000000}, {inf, 1000000000}, {-inf, -1000000000},
      {3.0e20f, 1000000000}, {-3.0e20f, -1000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(pixel_int(c.v), c.want) << c.v;
  EXPECT_EQ(pos_to_tile(std::nanf(""), 5.0f).col, -1);
}

}  // namespace
