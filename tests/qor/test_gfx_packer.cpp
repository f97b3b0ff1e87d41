#include <gtest/gtest.h>

#include <vector>

#include "qor/gfx/texture_atlas.h"
#include "qor/util/vector.h"

namespace {

class Packer : public ::testing::Test {
 protected:
  void TearDown() override {
    if (p) texture_atlas_delete(p);
  }
  void make(unsigned w, unsigned h) { p = texture_atlas_new(w, h, 4); }
  AtlasRegion place(int w, int h) { return texture_atlas_get_region(p, w, h); }
  std::vector<std::vector<int>> skyline() const {
    std::vector<std::vector<int>> out;
    for (size_t i = 0; i < vector_size(p->nodes); i++) {
      const auto* n = static_cast<const SkylineNode*>(vector_get(p->nodes, i));
      out.push_back({n->x, n->y, n->width});
    }
    return out;
  }
  TextureAtlas* p = nullptr;
};

void expect_region(const AtlasRegion& r, int x, int y, int w, int h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.width, w);
  EXPECT_EQ(r.height, h);
}

TEST_F(Packer, FirstRegionIsInsideTheOnePixelMargin) {
  make(512, 512);
  EXPECT_EQ(skyline(), (std::vector<std::vector<int>>{{1, 1, 510}}));
  expect_region(place(10, 12), 1, 1, 10, 12);
  EXPECT_EQ(skyline(), (std::vector<std::vector<int>>{{1, 13, 10}, {11, 1, 500}}));
  EXPECT_EQ(p->used, 120);
}

TEST_F(Packer, LowestBottomWinsThenNarrowerSegmentThenEarlierSegment) {
  make(102, 102);  // usable x 1..100
  // Build a skyline with three segments at y = 5: widths 30, 20 and 30,
  // separated by two 20-pixel towers.
  expect_region(place(30, 4), 1, 1, 30, 4);
  expect_region(place(10, 20), 31, 1, 10, 20);
  expect_region(place(20, 4), 41, 1, 20, 4);
  expect_region(place(10, 20), 61, 1, 10, 20);
  expect_region(place(30, 4), 71, 1, 30, 4);
  ASSERT_EQ(skyline(), (std::vector<std::vector<int>>{
                           {1, 5, 30}, {31, 21, 10}, {41, 5, 20}, {61, 21, 10}, {71, 5, 30}}));
  // All three give a bottom of 9: the 20-wide segment is the narrowest.
  expect_region(place(10, 4), 41, 5, 10, 4);
  // Now the two 30-wide segments tie on bottom and width: the earlier wins.
  expect_region(place(30, 4), 1, 5, 30, 4);
}

TEST_F(Packer, RegionSpanningSegmentsSitsOnTheHighestAndCutsTheOthers) {
  make(64, 64);
  expect_region(place(10, 10), 1, 1, 10, 10);  // skyline {1,11,10} {11,1,52}
  expect_region(place(20, 3), 11, 1, 20, 3);   // skyline {1,11,10} {11,4,20} {31,1,32}
  expect_region(place(63, 2), -1, -1, 0, 0);   // wider than the 62 usable pixels
  // 35 wide: at x 11 it spans the 20-wide step (y 4) and part of the floor
  // (y 1), bottom 44; at x 1 it would have to clear y 11.
  expect_region(place(35, 40), 11, 4, 35, 40);
  // The step is swallowed whole and the floor segment loses its left 15 pixels.
  EXPECT_EQ(skyline(), (std::vector<std::vector<int>>{{1, 11, 10}, {11, 44, 35}, {46, 1, 17}}));
}

TEST_F(Packer, NothingFitsGivesTheEmptyRegion) {
  make(16, 16);
  expect_region(place(15, 1), -1, -1, 0, 0);  // would touch the right edge
  expect_region(place(1, 15), -1, -1, 0, 0);  // would touch the bottom edge
  expect_region(place(0, 3), -1, -1, 0, 0);
  expect_region(place(14, 14), 1, 1, 14, 14);
  expect_region(place(1, 1), -1, -1, 0, 0);
  EXPECT_EQ(p->used, 196);
}

TEST_F(Packer, ClearRestoresTheInitialSkylineAndSetRegionChecksBounds) {
  make(8, 8);
  place(3, 3);
  const uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  texture_atlas_set_region(p, 1, 2, 2, 1, row, 8);
  EXPECT_EQ(p->data[(2 * 8 + 1) * 4], 1);
  EXPECT_EQ(p->data[(2 * 8 + 2) * 4 + 3], 8);
  texture_atlas_clear(p);
  EXPECT_EQ(skyline(), (std::vector<std::vector<int>>{{1, 1, 6}}));
  EXPECT_EQ(p->used, 0);
  EXPECT_EQ(p->data[(2 * 8 + 1) * 4], 0);
  EXPECT_DEATH(texture_atlas_set_region(p, 0, 1, 1, 1, row, 8), "x > 0");
  EXPECT_DEATH(texture_atlas_set_region(p, 5, 1, 3, 1, row, 8), "\\(x \\+ width\\) <= \\(self->width-1\\)");
}

}  // namespace
