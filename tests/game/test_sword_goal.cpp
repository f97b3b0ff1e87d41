// Loose swords reaching a liquid, through the real match update in the
// score arena's rules: a team fountain scores for the fighter on the other
// side, plain water swallows a sword with a splash, the goal pool lets it
// sink away; a sword a room spawns behaves like any other.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_fixture.h"
#include "game/match/crowd.h"
#include "game/world/tile_actions.h"
#include "qor/gfx/particles.h"

namespace {

class SwordGoal : public FighterArena {
 public:
  static constexpr int POOL_COL = 50;            // in the middle room
  static constexpr int POOL_ROW = FLOOR_ROW - 1; // the liquid lies on the floor

  void SetUp() override {
    FighterArena::SetUp();
    arena_set_field(ArenaField::score_target, 5);
    particles_init();
  }

  static float col_x(int col) { return col * static_cast<float>(TILE) + TILE * 0.5f; }

  static TileCell* liquid(int kind, int param) {
    TileCell* cell = map_set_tile(POOL_COL, POOL_ROW, kind);
    cell->param = static_cast<uint8_t>(param);
    return cell;
  }

  // A sword let go above the liquid (harmless while it falls).
  static Thing* dropped_sword() {
    Thing* s = sword_new();
    if (!s) return nullptr;
    s->x = s->old_x = col_x(POOL_COL);
    s->y = s->old_y = 80.0f;
    s->cooldown = 15;
    return s;
  }

  // The sword the room's spawner above the liquid makes when the room is
  // reset (as when the fight enters it).
  static Thing* spawned_sword() {
    map_set_tile(POOL_COL, 3, TILE_SPAWN)->param = 2;
    reset_room(MIDDLE);
    for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
      Thing* t = thing_at(slot);
      if (t && t->kind == ThingKind::sword) return t;
    }
    return nullptr;
  }

  // Ticks until the sword is gone (at most `limit`); the ticks played.
  static int tick_until_gone(const Thing* s, int limit) {
    int n = 0;
    while (s->slot != 0 && n < limit) {
      tick();
      n++;
    }
    return n;
  }
};

// A sword in fighter p's fountain (p = 1 or 2) scores for the fighter on
// the other side: fountain 1 for fighter 1 (index 0), fountain 2 for fighter
// 2. The scorer leads, its score shudders for 120 ticks, the camera rumbles,
// and the sword is gone in a splash. A sword a room spawned scores too.
TEST_F(SwordGoal, AFountainScoresForTheFighterOnTheOtherSide) {
  struct Case {
    const char* name;
    int fountain;
    bool spawned;
    int scorer;
  };
  const Case cases[] = {
      {"fountain 1", 1, false, 0},
      {"fountain 2", 2, false, 1},
      {"spawned sword, fountain 1", 1, true, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    liquid(TILE_FOUNTAIN, c.fountain);
    Thing* s = c.spawned ? spawned_sword() : dropped_sword();
    ASSERT_NE(s, nullptr) << c.name;
    const int before = particles_active();
    tick_until_gone(s, 120);
    ASSERT_EQ(s->slot, 0) << c.name << ": the sword stays at y " << s->y;
    EXPECT_EQ(arena_score(c.scorer), 1) << c.name;
    EXPECT_EQ(arena_score(1 - c.scorer), 0) << c.name;
    EXPECT_EQ(game.leader, game.player[c.scorer]) << c.name;
    EXPECT_EQ(game.score_shudder[c.scorer], 120) << c.name;
    EXPECT_EQ(game.score_shudder[1 - c.scorer], 0) << c.name;
    EXPECT_GT(game.camera.shake, 4.0f) << c.name << ": the rumble of a goal";
    EXPECT_GE(particles_active(), before + 12) << c.name << ": the splash";
    tick();
    EXPECT_EQ(game.score_shudder[c.scorer], 119) << c.name << ": the shudder runs down";
    EXPECT_NEAR(score_shudder_scale(c.scorer), 119.0f / 120.0f, 1e-6f) << c.name;
    ticks(119);
    EXPECT_EQ(game.score_shudder[c.scorer], 0) << c.name;
  }
}

// Plain water swallows a loose sword with a splash and scores nothing; a
// sword a room spawned over it goes the same way.
TEST_F(SwordGoal, WaterSwallowsASwordWithASplash) {
  for (const bool spawned : {false, true}) {
    SetUp();
    liquid(TILE_WATER, 0);
    Thing* s = spawned ? spawned_sword() : dropped_sword();
    ASSERT_NE(s, nullptr) << spawned;
    const float x = s->x;
    const int before = particles_active();
    tick_until_gone(s, 120);
    EXPECT_EQ(s->slot, 0) << (spawned ? "spawned" : "dropped") << ": still at y " << s->y;
    EXPECT_GE(particles_active(), before + 12) << spawned;
    EXPECT_EQ(arena_score(0) + arena_score(1), 0) << spawned;
    EXPECT_EQ(game.leader, nullptr) << spawned;
    EXPECT_NEAR(x, col_x(POOL_COL), 0.01f);
  }
}

// In the goal pool a sword sinks away: the pool slows it to a slow sink
// (x 0.75 a tick against its fall) and it fades out (x 0.975 a tick),
// scoring nothing.
TEST_F(SwordGoal, ASwordSinksAwayInTheGoalPool) {
  liquid(TILE_VINTREL_BODY, 0);
  Thing* s = dropped_sword();
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 60 && map_coord_tile(s->x, s->y)->kind != TILE_VINTREL_BODY; i++) tick();
  ASSERT_EQ(map_coord_tile(s->x, s->y)->kind, TILE_VINTREL_BODY);
  const float alpha = s->colour.a;
  const float fall = s->vy;
  ticks(20);
  ASSERT_NE(s->slot, 0) << "not swallowed at once";
  EXPECT_NEAR(s->colour.a, alpha * std::pow(0.975f, 20.0f), 1e-4f) << "fading";
  EXPECT_GT(s->vy, 0.0f) << "sinking";
  EXPECT_LT(s->vy, 0.25f) << "slowly (it fell in at " << fall << " px a tick)";
  EXPECT_LT(std::fabs(s->vx), 0.01f);
  EXPECT_EQ(arena_score(0) + arena_score(1), 0);
  ticks(100);
  EXPECT_LT(s->colour.a, 0.1f) << "all but gone";
}

}  // namespace
