// The tile map: bounds of every look-up, the drawn window's size and
// placement, and which cells map_draw plots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/tiledef.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"
#include "tests/support/world_test_art.h"

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

class MapLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    tiledef_init();
    ASSERT_EQ(map_init(10, 4), 1);
    map_set_tile_base(0, 16, 16);  // 160 x 64 pixels
  }
};

TEST_F(MapLookups, TileBounds) {
  const struct {
    int tx, ty;
    bool inside;
  } cases[] = {
      {0, 0, true}, {9, 3, true}, {-1, 0, false}, {0, -1, false},
      {10, 0, false}, {0, 4, false}, {9, 4, false},
  };
  for (const auto& c : cases) {
    TileCell* cell = map_tile(c.tx, c.ty);
    EXPECT_EQ(cell != nullptr, c.inside) << c.tx << "," << c.ty;
    EXPECT_EQ(map_set_tile(c.tx, c.ty, TILE_WALL) != nullptr, c.inside) << c.tx << "," << c.ty;
  }
}

TEST_F(MapLookups, CoordTileBoundsAndNonFinite) {
  const struct {
    float x, y;
    int tx, ty;  // -1: no cell
  } cases[] = {
      {0, 0, 0, 0},
      {15.99f, 16.0f, 0, 1},
      {160.0f - 0.01f, 0, 9, 0},
      {0, 64.0f - 0.01f, 0, 3},
      {160.0f, 0, -1, -1},
      {0, 64.0f, -1, -1},
      {-0.01f, 0, -1, -1},
      {0, -0.01f, -1, -1},
      {NaN, 0, -1, -1},
      {0, NaN, -1, -1},
      {INF, 0, -1, -1},
      {-INF, 5, -1, -1},
  };
  for (const auto& c : cases) {
    const TileCell* cell = map_coord_tile(c.x, c.y);
    if (c.tx < 0) {
      EXPECT_EQ(cell, nullptr) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(cell, map_tile(c.tx, c.ty)) << c.x << "," << c.y;
    }
  }
}

TEST_F(MapLookups, SetTileCopiesTemplateAndReturnsCell) {
  map_clear_to(TILE_EMPTY);
  EXPECT_EQ(map_tile(9, 3)->kind, TILE_EMPTY);
  TileCell* cell = map_set_tile(3, 2, TILE_CHANDELIER);
  ASSERT_NE(cell, nullptr);
  cell->param = 30;
  const TileCell got = *map_tile(3, 2);
  EXPECT_EQ(got.kind, TILE_CHANDELIER);
  EXPECT_EQ(got.frame, 24);
  EXPECT_EQ(got.param, 30);
  EXPECT_EQ(got.state, 0);
  map_clear();
  EXPECT_EQ(map_tile(3, 2)->kind, 0);
  EXPECT_EQ(map_tile(3, 2)->frame, 0);
}

TEST_F(MapLookups, InitResetsAndRejectsSizesItCannotHold) {
  EXPECT_EQ(map_init(5, 2), 1);
  EXPECT_EQ(tile_w(), 8);
  EXPECT_EQ(tile_h(), 8);
  EXPECT_EQ(map_pixels_w(), 0);
  map_set_tile_base(0, 16, 16);
  EXPECT_EQ(map_pixels_w(), 80);
  EXPECT_EQ(map_pixels_h(), 32);

  EXPECT_EQ(map_init(MAP_MAX_CELLS / 12 + 1, 12), -1);
  EXPECT_EQ(map_init(0, 12), -1);
  EXPECT_EQ(map_tiles_w(), 0);
  EXPECT_EQ(map_tile(0, 0), nullptr);
  EXPECT_EQ(map_set_tile(0, 0, TILE_WALL), nullptr);
  map_clear_to(TILE_WALL);  // nothing to fill, nothing overrun
  EXPECT_EQ(map_init(17 * 33, 12), 1);  // the largest arena fits
}

TEST(MapSnap, TruncatingRemainder) {
  ASSERT_EQ(map_init(4, 4), 1);
  map_set_tile_base(0, 16, 16);
  const struct {
    int x, y;
    float sx, sy;
  } cases[] = {{-5, 7, 0, 0}, {37, 16, 32, 16}, {-20, -33, -16, -32}, {15, 31, 0, 16}};
  for (const auto& c : cases) {
    const MapPoint p = map_coord_tile_snap(c.x, c.y);
    EXPECT_EQ(p.x, c.sx) << c.x;
    EXPECT_EQ(p.y, c.sy) << c.y;
  }
}

TEST(MapDrawColumns, EvenCountWithSpareTiles) {
  const struct {
    int view;
    double scale;
    int expected;
  } cases[] = {
      {640, 1, 46}, {648, 1, 46}, {656, 1, 48},
      {960, 4, 22},   // 240-pixel view at scale 4: 15 tiles -> odd -> +7
      {640, 4, 16},   // 160-pixel view: 10 tiles
      {0, 1, 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(map_draw_columns(c.view, c.scale, 16), c.expected) << c.view << " @" << c.scale;
}

// Drawing into batch 0 with a stand-in tile sheet; the turtle stands at the
// centre of a 640 x 480 window at scale 1.
class MapDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    init_sine_table();
    turtle_reset();
    turtle_set_scale(1);
    turtle_set_pos_unscaled(320, 240);
    game = GameState{};
    test_tile_sheet_make();
    tiledef_init();
    ASSERT_EQ(map_init(40, 12), 1);
    map_set_tile_base(tiles_id, 16, 16);
    map_set_view(640, 480);
    map_set_draw_mode(0);
    test_batch0().count = 0;
  }
  void TearDown() override {
    atlas_exit();
    sprites_reset();
  }
  // A kind that draws the plain sprite (no action) on layer 0.
  static void make_plain(int kind) { tile_info_[kind].action = nullptr; }
};

TEST_F(MapDraw, EmptyCellsAndOtherLayersDrawNothing) {
  map_clear_to(TILE_EMPTY);  // template frame 0, drawing action present
  map_draw(320, 96);
  EXPECT_EQ(test_batch0().count, 0);

  map_clear();
  map_tile(3, 3)->frame = 9;  // kind 0 with a frame
  TileCell* front = map_set_tile(4, 3, TILE_CHANDELIER);  // layer -1
  map_draw(320, 96);
  EXPECT_EQ(test_batch0().count, 0);

  map_set_draw_mode(-1);
  make_plain(TILE_CHANDELIER);
  map_draw(320, 96);
  EXPECT_EQ(test_batch0().count, 1);
  EXPECT_EQ(front->frame, 24);
}

TEST_F(MapDraw, CellLandsOnItsWorldPlaceWithWholePixels) {
  make_plain(TILE_BG);
  map_set_tile(0, 0, TILE_BG)->frame = 45;
  map_set_tile(5, 2, TILE_BG)->frame = 45;
  // World point (8.3, 8) lands on the turtle; the home position is rounded.
  map_draw(8.3f, 8.0f);
  ASSERT_EQ(test_batch0().count, 2);
  float x, y;
  test_quad_centre(test_batch0().quads[0], &x, &y);
  EXPECT_FLOAT_EQ(x, 320.0f);  // 319.7 rounded
  EXPECT_FLOAT_EQ(y, 240.0f);
  test_quad_centre(test_batch0().quads[1], &x, &y);
  EXPECT_FLOAT_EQ(x, 320.0f + 5 * 16);
  EXPECT_FLOAT_EQ(y, 240.0f + 2 * 16);
  // Drawn a hair larger than the tile so neighbours overlap.
  const SpriteQuad& q = test_batch0().quads[0];
  EXPECT_NEAR(q.v[2].x - q.v[0].x, 16 * 1.005, 1e-3);
}

TEST_F(MapDraw, LeftEdgeCameraSkipsColumnsOffTheMap) {
  make_plain(TILE_BG);
  map_clear_to(TILE_BG);
  for (int ty = 0; ty < 12; ty++)
    for (int tx = 0; tx < 40; tx++) map_tile(tx, ty)->frame = 45;
  // Centre on the map's top-left corner: 46 columns from -23, 36 rows from
  // -18, so columns 0..22 and rows 0..11 are on the map.
  map_draw(0, 0);
  EXPECT_EQ(test_batch0().count, 23 * 12);
  float x, y;
  test_quad_centre(test_batch0().quads[0], &x, &y);
  EXPECT_FLOAT_EQ(x, 328.0f);  // column 0 still at its true place
  EXPECT_FLOAT_EQ(y, 248.0f);
  EXPECT_EQ(turtle.x, 320.0);  // the turtle comes back unchanged
  EXPECT_EQ(turtle.y, 240.0);
}

TEST_F(MapDraw, TintMultipliesTurtleColourAndParamMirrors) {
  make_plain(TILE_BG);
  tile_info_[TILE_BG].colour[0] = 0.5f;
  tile_info_[TILE_BG].colour[1] = 1.0f;
  tile_info_[TILE_BG].colour[2] = 1.0f;
  turtle_set_rgba(1.0f, 0.5f, 1.0f, 1.0f);
  map_set_tile(1, 1, TILE_BG)->frame = 45;
  TileCell* mirrored = map_set_tile(2, 1, TILE_BG);
  mirrored->frame = 45;
  mirrored->param = 1;
  map_draw(24, 24);
  ASSERT_EQ(test_batch0().count, 2);
  const SpriteQuad& plain = test_batch0().quads[0];
  const SpriteQuad& flipped = test_batch0().quads[1];
  EXPECT_EQ(plain.v[0].r, 127);
  EXPECT_EQ(plain.v[0].g, 127);
  EXPECT_EQ(plain.v[0].b, 255);
  EXPECT_LT(plain.v[0].x, plain.v[2].x);
  EXPECT_GT(flipped.v[0].x, flipped.v[2].x);
  EXPECT_EQ(turtle.g, 0.5f);  // the tint does not leak into the turtle
}

TEST_F(MapDraw, KindActionDrawsInsteadOfPlainSprite) {
  // The floor's action draws the block and its top edge.
  map_set_tile(1, 1, TILE_FLOOR);
  map_draw(24, 24);
  EXPECT_EQ(test_batch0().count, 2);
}

TEST_F(MapDraw, NonFiniteCentreDrawsNothing) {
  map_clear_to(TILE_BG);
  map_tile(0, 0)->frame = 45;
  map_draw(NaN, 0);
  map_draw(0, INF);
  EXPECT_EQ(test_batch0().count, 0);
}

}  // namespace
