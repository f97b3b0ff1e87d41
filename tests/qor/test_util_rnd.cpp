/*
 * Tests the random module against next_state, a separate copy of one generator step whose drawn
 * value is the top 16 bits of the new state. The global functions, seeded with rnd_seed and read
 * back with rnd_state, are checked to follow the same sequence as the _ex variants that step a
 * caller's state. Further tests check that every helper advances the state by exactly one step per
 * draw, and the edge cases of onein, dice and weighted choice.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "qor/util/rnd.h"

namespace {

// One generator step, written out independently of the module.
uint32_t next_state(uint32_t s) {
  const uint32_t x = s * 1103515245u + 12345u;
  return x ^ (x >> 1) ^ ((x & 1u) ? 0xD0000001u : 0u);
}

TEST(UtilRnd, FirstValueFromStateZero) {
  rnd_seed(0);
  // From state 0, x is 12345 (0x3039). 0x3039 ^ 0x181C gives 0x2825, and because x is odd the xor
  // with 0xD0000001 gives 0xD0002824, whose top 16 bits are 0xD000.
  EXPECT_EQ(mrand(), 0xD000);
  EXPECT_EQ(rnd_state(), 0xD0002824u);
}

TEST(UtilRnd, GlobalAndCallerStateFollowTheSameSequence) {
  rnd_seed(12345);
  uint32_t local = 12345;
  uint32_t reference = 12345;
  for (int i = 0; i < 200; i++) {
    reference = next_state(reference);
    const int expect = static_cast<int>(reference >> 16);
    ASSERT_EQ(mrand(), expect) << "step " << i;
    ASSERT_EQ(mrand_ex(&local), expect) << "step " << i;
  }
  EXPECT_EQ(rnd_state(), reference);
}

TEST(UtilRnd, RangeInEitherOrderCoversBothEnds) {
  rnd_seed(7);
  int seen[4] = {};
  for (int i = 0; i < 2000; i++) {
    // The bounds are given high first; over 2000 draws each of 2, 3, 4 and 5 must appear.
    const int v = rnd(5, 2);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 5);
    seen[v - 2]++;
  }
  for (int count : seen) EXPECT_GT(count, 0);
}

TEST(UtilRnd, EveryCallAdvancesExactlyOnce) {
  uint32_t s = 99;
  // A range holding a single value still draws, so the state moves one step.
  EXPECT_EQ(rnd_ex(&s, 3, 3), 3);
  EXPECT_EQ(s, next_state(99));

  s = 99;
  const int r = static_cast<int>(next_state(99) >> 16);
  // rnd5050, rndsign and frnd all derive from the same 16-bit value r. frnd maps r over 0..65535
  // onto low..high.
  EXPECT_EQ(rnd5050_ex(&s), r & 1);
  s = 99;
  EXPECT_EQ(rndsign_ex(&s), (r & 1) ? -1.0f : 1.0f);
  s = 99;
  EXPECT_FLOAT_EQ(frnd_ex(&s, 10.0f, 20.0f), 10.0f + 10.0f * static_cast<float>(r) / 65535.0f);
  EXPECT_EQ(s, next_state(99));
}

TEST(UtilRnd, OneInZeroAndOneNeedNoLuck) {
  rnd_seed(5);
  // onein(0) returns 1 without touching the state, while onein(1) does draw but always returns 1.
  EXPECT_EQ(onein(0), 1);
  EXPECT_EQ(rnd_state(), 5u) << "onein(0) must not draw";
  for (int i = 0; i < 100; i++) ASSERT_EQ(onein(1), 1);
  EXPECT_NE(rnd_state(), 5u) << "onein(1) still draws";
  EXPECT_EQ(onein(-1), 1);
}

TEST(UtilRnd, DiceDrawsOncePerDie) {
  uint32_t s = 2024, copy = 2024;
  int expect = 0;
  // The expected total is three separate 1..6 draws on a copy, so dice must draw once per die and
  // leave the state where the copy ends.
  for (int i = 0; i < 3; i++) expect += rnd_ex(&copy, 1, 6);
  EXPECT_EQ(dice_ex(&s, 3, 6), expect);
  EXPECT_EQ(s, copy);

  rnd_seed(1);
  for (int i = 0; i < 500; i++) {
    const int v = dice(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 18);
  }
}

TEST(UtilRnd, WeightedChoiceFollowsTheRunningSum) {
  // The third field acts as the weight, giving a sum of 1 + 3 + 0 = 4. The all-zero entry ends the
  // list, so only three items count.
  const WeightedItem list[] = {{1, 0, 1}, {2, 0, 3}, {3, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(count_weighted_items(list), 3);

  // Draw v = rnd(0, 3): v 0 -> first item, 1..3 -> second, never the third.
  for (uint32_t seed = 0; seed < 200; seed++) {
    uint32_t copy = seed;
    const int v = rnd_ex(&copy, 0, 3);
    rnd_seed(seed);
    const WeightedItem* got = choose_weighted_item(list);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, v == 0 ? &list[0] : &list[1]) << "seed " << seed;
  }

  // A limit below the sum narrows the draw: limit 1 always picks the first.
  rnd_seed(77);
  // A limit of 1 restricts the draw to 0, which always falls in the first item's share.
  for (int i = 0; i < 50; i++) ASSERT_EQ(choose_weighted_item_ex(list, 1), &list[0]);
}

TEST(UtilRnd, WeightedChoiceOfEmptyOrWeightlessList) {
  const WeightedItem empty[] = {{0, 0, 0}};
  const WeightedItem weightless[] = {{4, 0, 0}, {5, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(count_weighted_items(empty), 0);
  // Both an empty list and a list whose weights sum to 0 give null.
  EXPECT_EQ(choose_weighted_item(empty), nullptr);
  EXPECT_EQ(choose_weighted_item(weightless), nullptr);
}

}  // namespace
