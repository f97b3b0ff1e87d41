/*
 * Exercises the thing pool on the fighter fixture's arena. thing_new hands out 15 distinct slots
 * and never slot 0, searching on from the slot handed out last. thing_free gives a slot back and
 * does nothing for a slot that is already free. In a full pool, sword_new reuses an existing
 * sword. player_new and player_free keep game.player in step with the pool, and thing_roomnum maps
 * an x position to a room index clamped to the strip of rooms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "fighter_fixture.h"

namespace {

class ThingPoolTest : public FighterArena {
 protected:
  void SetUp() override {
    FighterArena::SetUp();
    // The pool is emptied and the fighter pointers cleared, so the counts below start at zero.
    things_reset();
    game.player[0] = game.player[1] = nullptr;
  }
};

TEST_F(ThingPoolTest, HandsOutFifteenSlotsNeverSlotZeroThenNull) {
  std::set<int> slots;
  for (int i = 0; i < 15; i++) {
    Thing* t = thing_new(ThingKind::hazard);
    ASSERT_NE(t, nullptr) << i;
    // A thing's slot is its index in thing_pool.things.
    EXPECT_EQ(t->slot, t - thing_pool.things.data());
    EXPECT_EQ(t->colour.a, 1.0f);
    slots.insert(t->slot);
  }
  EXPECT_EQ(slots.size(), 15u);
  EXPECT_EQ(slots.count(0), 0u);
  EXPECT_EQ(thing_pool.things_allocated, 15);
  // Slot 0 is the only free one and stays unused.
  EXPECT_EQ(thing_new(ThingKind::hazard), nullptr);
  EXPECT_EQ(thing_pool.things_allocated, 15);

  Thing* seven = thing_at(7);
  thing_free(seven);
  thing_free(seven);  // freeing a free slot does nothing
  EXPECT_EQ(thing_pool.things_allocated, 14);
  Thing* again = thing_new(ThingKind::mine);
  ASSERT_NE(again, nullptr);
  // Slot 7 is the only free slot, so it is the one handed out again.
  EXPECT_EQ(again->slot, 7);
  EXPECT_EQ(again->kind, ThingKind::mine);
}

TEST_F(ThingPoolTest, SearchStartsAtTheSlotHandedOutLast) {
  for (int i = 0; i < 15; i++) thing_new(ThingKind::hazard);
  thing_free(thing_at(3));
  thing_free(thing_at(12));
  thing_pool.latest = 5;
  // The search from slot 5 first finds 12; the next one runs on through the full slots 13 to 15,
  // skips 0 and the full slots 1 and 2, and reaches 3.
  EXPECT_EQ(thing_new(ThingKind::hazard)->slot, 12);
  EXPECT_EQ(thing_new(ThingKind::hazard)->slot, 3);  // wraps past 15, skipping 0
}

TEST_F(ThingPoolTest, SwordNewRecyclesTheFirstSwordAfterLatest) {
  for (int i = 0; i < 15; i++) {
    // The first thing takes slot 1, so loop steps 2 and 9 put swords in slots 3 and 10.
    Thing* t = thing_new(i == 2 || i == 9 ? ThingKind::sword : ThingKind::hazard);
    t->x = static_cast<float>(i);
  }
  // Slots 3 and 10 hold swords; the search starts after slot 5.
  thing_pool.latest = 5;
  // The pool is full, so the first sword after slot 5, in slot 10, is reset and handed out.
  Thing* s = sword_new();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->slot, 10);
  EXPECT_EQ(s->x, 0.0f);  // a fresh record
  EXPECT_EQ(s->radius, 4.0f);
  EXPECT_EQ(s->ghost, 1);
  EXPECT_EQ(s->facing, 1);
  EXPECT_TRUE(s->angle >= 0.0f && s->angle <= 360.0f);
  // Reusing a sword leaves the allocation count at 15.
  EXPECT_EQ(thing_pool.things_allocated, 15);
}

TEST_F(ThingPoolTest, SwordNewInAFullPoolWithoutSwordsFails) {
  for (int i = 0; i < 15; i++) thing_new(ThingKind::hazard);
  EXPECT_EQ(sword_new(), nullptr);
  EXPECT_EQ(thing_pool.things_allocated, 15);
}

TEST_F(ThingPoolTest, PlayerNewPlacesAndReplacesFighters) {
  Thing* p0 = player_new(0);
  Thing* p1 = player_new(1);
  ASSERT_TRUE(p0 && p1);
  // Fighter 0 starts at column 49's centre: 49 * 16 + 8 = 792.
  EXPECT_EQ(p0->x, 49 * 16 + 8.0f);
  EXPECT_EQ(p0->y, 6 * 16.0f);
  EXPECT_EQ(p0->facing, 1);
  EXPECT_EQ(p1->goal_dir, -1);
  EXPECT_EQ(p0->health, 100);
  EXPECT_EQ(p0->radius, 6.0f);
  EXPECT_EQ(p1->owner, 1);
  EXPECT_EQ(p1->sword_colour, 1);
  EXPECT_EQ(p1->unarmed, 0);
  EXPECT_EQ(player_opponent(p0), p1);
  EXPECT_EQ(player_opponent(p1), p0);
  EXPECT_EQ(player_opponent(nullptr), nullptr);

  // The karate field makes a newly placed fighter unarmed.
  arena_set_field(ArenaField::karate, 1);
  Thing* again = player_new(1);
  EXPECT_EQ(again->unarmed, 1);
  EXPECT_EQ(game.player[1], again);
  // Placing fighter 1 again replaces it, so the count stays at 2.
  EXPECT_EQ(thing_pool.things_allocated, 2);
  // The opponent stays the opponent whatever state the other is in.
  p0->dead = 50;
  EXPECT_EQ(player_opponent(again), p0);
  player_free(0);
  EXPECT_EQ(game.player[0], nullptr);
  EXPECT_EQ(thing_pool.things_allocated, 1);
}

TEST_F(ThingPoolTest, RoomNumberClampsToTheStrip) {
  struct Case {
    float x;
    int room;
  };
  const Case cases[] = {
      {0.0f, 0},   {527.9f, 0}, {528.0f, 1},    {1100.0f, 2},     {5000.0f, 2},
      {-40.0f, 0}, {NAN, 0},    {INFINITY, 2},  {-INFINITY, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(thing_roomnum(c.x), c.room) << c.x;
  // With a single room defined, every x maps to room 0.
  mapgen.roomdef_count = 1;
  EXPECT_EQ(thing_roomnum(1100.0f), 0);
}

}  // namespace
