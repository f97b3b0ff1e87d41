// Both fighters under random commands in every built-in arena: nothing may
// leave the map sideways, turn into NaN or overflow the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fighter_fixture.h"

namespace {

class ArenaSoak : public FighterArena, public ::testing::WithParamInterface<int> {
 protected:
  // The fighters placed as a new match places them.
  void build_arena(int arena) {
    arena_set_field(ArenaField::arena, arena);
    ASSERT_EQ(mapgen_build_map(), 1);
    game = GameState{};
    things_reset();
    a = player_new(0);
    b = player_new(1);
    a->x -= 28.0f;
    b->x += 28.0f;
    game.camera.x = (a->x + b->x) * 0.5f;
    game.game_active_room = static_cast<int>(game.camera.x / mapgen.room_pixel_w);
    find_good_spot(a, 0);
    find_good_spot(b, 0);
  }
};

TEST_P(ArenaSoak, RandomCommandsKeepFightersSane) {
  build_arena(GetParam());
  uint32_t dice = 77u + static_cast<uint32_t>(GetParam());
  float lo = a->x, hi = a->x;
  for (int t = 0; t < 6000; t++) {
    for (Thing* f : {a, b}) {
      // Hold a command for a while, like a player does.
      if (rnd_ex(&dice, 0, 7) == 0) {
        command(f, static_cast<uint8_t>(rnd_ex(&dice, 0, 63)));
      } else {
        command(f, f->cmds);
      }
    }
    tick();
    lo = std::min(lo, a->x);
    hi = std::max(hi, a->x);
    for (const Thing* f : {a, b}) {
      ASSERT_TRUE(finite(f)) << t;
      ASSERT_TRUE(f->x >= 0.0f && f->x <= map_pixels_w()) << t << " x=" << f->x;
      ASSERT_LE(f->dead, 120) << t;
    }
    ASSERT_LE(thing_pool.things_allocated, 15);
  }
  // The commands did move the fighter about.
  EXPECT_GT(hi - lo, 64.0f);
}

TEST_P(ArenaSoak, PlacedFightersSettleOnAFloor) {
  build_arena(GetParam());
  ticks(90);
  for (const Thing* f : {a, b}) {
    EXPECT_TRUE(f->bumped & BUMP_FLOOR);
    EXPECT_EQ(f->state_fn, player_anim_stance);
    EXPECT_FLOAT_EQ(std::fmod(f->y + FLOOR_REST_GAP, 16.0f), 0.0f);
    EXPECT_TRUE(is_pos_solid(f->x, f->y + 1.0f));
    EXPECT_FALSE(is_pos_solid(f->x, f->y - 1.0f));
  }
}

INSTANTIATE_TEST_SUITE_P(AllArenas, ArenaSoak, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
