/*
 * Tests the generic vector of fixed-size items through a fixture that creates an int vector in
 * SetUp and deletes it in TearDown. The fixture reads items straight from the data and size
 * fields. The tests fix the growth policy: capacity starts at 1 and doubles when a single insert
 * finds it full, while a block insert reserves exactly size + n. They also cover inserting items
 * that live inside the vector across reallocation, erase ranges as half-open first..last, and
 * aborts whose message names the failed check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qor/util/vector.h"

namespace {

// Holds a vector of ints for one test and frees it afterwards.
class UtilVector : public ::testing::Test {
 protected:
  void SetUp() override { v = vector_new(sizeof(int)); }
  void TearDown() override { vector_delete(v); }

  void fill(std::initializer_list<int> items) {
    // The address of the same loop variable is passed on every pass, so the expected contents show
    // that the vector copies the bytes in.
    for (int i : items) vector_push_back(v, &i);
  }
  std::vector<int> items() const {
    const int* p = static_cast<const int*>(v->data);
    // Reads size ints from the raw storage without going through vector_get and its checks.
    return std::vector<int>(p, p + v->size);
  }
  int at(size_t i) { return *static_cast<int*>(vector_get(v, i)); }

  vector* v = nullptr;
};

int compare_ints(const void* a, const void* b) {
  const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  // Yields -1, 0 or 1 without the overflow that x - y could produce for extreme ints.
  return (x > y) - (x < y);
}

TEST_F(UtilVector, StartsEmptyWithCapacityOne) {
  EXPECT_EQ(vector_size(v), 0u);
  EXPECT_EQ(vector_capacity(v), 1u);
  EXPECT_EQ(vector_empty(v), 1);
  EXPECT_EQ(v->item_size, sizeof(int));
}

TEST_F(UtilVector, InsertDoublesAFullCapacity) {
  std::vector<size_t> capacities;
  for (int i = 0; i < 4; i++) {
    vector_push_back(v, &i);
    capacities.push_back(vector_capacity(v));
  }
  // The first push fits capacity 1, the second and third each find the vector full and double it,
  // and the fourth fits in 4.
  EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4}));
  const int x = 99;
  vector_insert(v, 1, &x);  // full at capacity 4
  EXPECT_EQ(vector_capacity(v), 8u);
  EXPECT_EQ(items(), (std::vector<int>{0, 99, 1, 2, 3}));
  EXPECT_EQ(*static_cast<int*>(vector_front(v)), 0);
  EXPECT_EQ(*static_cast<int*>(vector_back(v)), 3);
}

TEST_F(UtilVector, InsertOfItsOwnItemSurvivesGrowth) {
  fill({10, 20});  // full at capacity 2
  // The vector is full at 2, so this push reallocates while its source points into the old block;
  // the trailing 10 shows the item was still read correctly.
  vector_push_back(v, vector_get(v, 0));
  // Capacity 4 holds the 3 items, but shifting the tail moves the source from slot 2 to slot 3.
  // The 10 at the front is the value before that shift.
  vector_insert(v, 0, vector_get(v, 2));  // the source moves up with the tail
  EXPECT_EQ(items(), (std::vector<int>{10, 10, 20, 10}));
}

TEST_F(UtilVector, EraseAndEraseRange) {
  fill({0, 1, 2, 3, 4, 5});
  // Removes indices 1 and 2 only; last is exclusive.
  vector_erase_range(v, 1, 3);
  EXPECT_EQ(items(), (std::vector<int>{0, 3, 4, 5}));
  vector_erase_range(v, 2, 4);  // up to the end
  EXPECT_EQ(items(), (std::vector<int>{0, 3}));
  vector_erase(v, 0);
  EXPECT_EQ(items(), (std::vector<int>{3}));
  vector_pop_back(v);
  EXPECT_EQ(vector_empty(v), 1);
}

TEST_F(UtilVector, InsertAndAppendBlocks) {
  fill({0, 1, 2});
  const int block[] = {10, 11};
  vector_insert_data(v, 1, block, 2);
  EXPECT_EQ(items(), (std::vector<int>{0, 10, 11, 1, 2}));
  // Doubling from 4 would give 8; a block insert reserves 3 + 2 = 5 exactly.
  EXPECT_EQ(vector_capacity(v), 5u);  // reserved exactly size + n
  vector_push_back_data(v, block, 2);
  EXPECT_EQ(items(), (std::vector<int>{0, 10, 11, 1, 2, 10, 11}));
}

TEST_F(UtilVector, BlocksFromInsideTheVector) {
  const struct {
    size_t index, from, count;
    std::vector<int> expect;
  } cases[] = {
      {1, 1, 2, {0, 1, 2, 1, 2, 3}},  // source starts at the gap
      {1, 0, 2, {0, 0, 1, 1, 2, 3}},  // source straddles the gap
      {3, 0, 2, {0, 1, 2, 0, 1, 3}},  // source wholly before the gap
      {0, 2, 2, {2, 3, 0, 1, 2, 3}},  // source wholly after the gap
  };
  for (const auto& c : cases) {
    vector_clear(v);
    fill({0, 1, 2, 3});
    vector_shrink(v);  // force a reallocation on insert
    // For example, index 1 from 0 copies the old items 0 and 1 into the gap, giving 0, 0, 1, 1, 2,
    // 3.
    vector_insert_data(v, c.index, vector_get(v, c.from), c.count);
    EXPECT_EQ(items(), c.expect) << "index " << c.index << " from " << c.from;
  }
  vector_clear(v);
  fill({5, 6});
  vector_shrink(v);
  // The source is the vector's own storage while it is full, so the append must read it across the
  // reallocation.
  vector_push_back_data(v, v->data, 2);
  EXPECT_EQ(items(), (std::vector<int>{5, 6, 5, 6}));
}

TEST_F(UtilVector, ReserveResizeShrinkClear) {
  vector_reserve(v, 10);
  EXPECT_EQ(vector_capacity(v), 10u);
  vector_reserve(v, 3);  // never shrinks
  EXPECT_EQ(vector_capacity(v), 10u);
  fill({7, 8});
  vector_resize(v, 4);
  // Growing fills the new items with zero bytes.
  EXPECT_EQ(items(), (std::vector<int>{7, 8, 0, 0}));
  vector_resize(v, 1);
  EXPECT_EQ(items(), (std::vector<int>{7}));
  vector_shrink(v);
  EXPECT_EQ(vector_capacity(v), 1u);
  vector_clear(v);
  vector_shrink(v);
  // Shrinking an empty vector keeps room for one item.
  EXPECT_EQ(vector_capacity(v), 1u);  // never below one item
  fill({1, 2, 3});
  EXPECT_EQ(items(), (std::vector<int>{1, 2, 3}));
}

TEST_F(UtilVector, SetContainsSort) {
  fill({5, -1, 9, 3, 3});
  const int x = 4;
  vector_set(v, 0, &x);
  EXPECT_EQ(at(0), 4);
  vector_sort(v, compare_ints);
  EXPECT_EQ(items(), (std::vector<int>{-1, 3, 3, 4, 9}));
  const int present = 9, absent = 5;
  // Matching goes through the comparator, and the result is 1 or 0.
  EXPECT_EQ(vector_contains(v, &present, compare_ints), 1);
  EXPECT_EQ(vector_contains(v, &absent, compare_ints), 0);
}

TEST_F(UtilVector, StructItems) {
  struct Node {
    int x, y, width;
  };
  vector* nodes = vector_new(sizeof(Node));
  for (int i = 0; i < 20; i++) {
    const Node n = {i, i * 2, i * 3};
    vector_push_back(nodes, &n);
  }
  EXPECT_EQ(vector_size(nodes), 20u);
  // Twenty pushes double the capacity through 1, 2, 4, 8, 16 and 32.
  EXPECT_EQ(vector_capacity(nodes), 32u);
  const Node* n = static_cast<Node*>(vector_get(nodes, 13));
  EXPECT_EQ(n->x, 13);
  EXPECT_EQ(n->width, 39);
  vector_delete(nodes);
}

using UtilVectorDeathTest = UtilVector;

TEST_F(UtilVectorDeathTest, BadArgumentsAbortNamingTheCheck) {
  fill({1, 2, 3});
  // The abort message must contain the text of the failed condition.
  EXPECT_DEATH(vector_get(v, 3), "index < self->size.*vector");
  EXPECT_DEATH(vector_erase(v, 7), "index < self->size");
  EXPECT_DEATH(vector_erase_range(v, 2, 2), "first < last");
  EXPECT_DEATH(vector_erase_range(v, 1, 4), "last <= self->size");
  EXPECT_DEATH(vector_insert(v, 4, &v), "index <= self->size");
  // A block insert must land strictly before the end, unlike vector_insert; appending a block goes
  // through vector_push_back_data.
  EXPECT_DEATH(vector_insert_data(v, 3, &v, 1), "index < self->size");
  EXPECT_DEATH(vector_new(0), "item_size != 0");
  vector_clear(v);
  // On an empty vector the size check fires before the index check.
  EXPECT_DEATH(vector_get(v, 0), "self->size != 0");
  EXPECT_DEATH(vector_back(v), "self->size != 0");
  EXPECT_DEATH(vector_pop_back(v), "self->size != 0");
  EXPECT_DEATH(vector_size(nullptr), "\"self\"");
}

}  // namespace
