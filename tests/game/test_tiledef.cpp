// The tile kinds: the table every match starts from, solidity look-ups,
// action dispatch, the wall-to-ceiling pass, lighting, and the per-tick
// recolouring and texture animation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/gfx/turtle.h"
#include "qor/util/sine.h"
#include "tests/support/world_test_art.h"

namespace {

// A NaN coordinate fails every comparison; the cases below show that NaN in x yields the outside
// value, while NaN in y yields 0, the same as the row above the map.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// After tiledef_init, each listed kind's template must carry its own kind number, a starting
// frame, zero param and state, and the solidity, liquid flag and draw layer given in the row, plus
// an action routine; 15 is the solid value the look-ups below return for a floor.
TEST(TileTable, KindsAsEveryMatchStartsThem) {
  tiledef_init();
  // Every kind a room can name has its routine (kinds 0, 17 and 18 are
  // checked below).
  const struct {
    int kind, frame, solid, liquid, layer;
  } cases[] = {
      {1, 2, 15, 0, 0},    {2, 1, 15, 0, 0},    {3, 1, 15, 0, 0},   {4, 2, 15, 0, 0},
      {5, 1, 15, 0, 0},    {6, 1, 15, 0, 0},    {7, 32, 0, 0, 0},   {8, 24, 0, 0, -1},
      {9, 101, 0, 0, 0},   {10, 101, 0, 0, 0},  {11, 22, 0, 0, 0},  {12, 8, 0, 0, 0},
      {13, 8, 0, 0, 0},    {14, 23, 0, 1, -1},  {15, 23, 0, 1, 0},  {16, 23, 0, 0, 0},
      {19, 43, 0, 0, -1},  {20, 0, 0, 0, 0},    {21, 0, 0, 0, 0},   {22, 0, 0, 0, 0},
      {23, 0, 0, 0, 0},    {24, 0, 0, 0, 0},    {25, 0, 0, 0, 0},   {26, 0, 0, 0, 0},
      {27, 0, 0, 0, 0},    {28, 0, 0, 0, 0},    {29, 62, 0, 0, 1},  {30, 0, 0, 1, -1},
      {31, 2, 0, 0, 0},    {32, 5, 0, 0, 1},
  };
  for (const auto& c : cases) {
    // Reads tile_info_ directly rather than through tiledef(), so the clamping of out-of-range
    // kinds plays no part here.
    const TileDef& d = tile_info_[c.kind];
    EXPECT_EQ(d.tmpl.kind, c.kind);
    EXPECT_EQ(d.tmpl.frame, c.frame) << "kind " << c.kind;
    EXPECT_EQ(d.tmpl.param, 0);
    EXPECT_EQ(d.tmpl.state, 0);
    EXPECT_EQ(d.solid, c.solid) << "kind " << c.kind;
    EXPECT_EQ(d.liquid, c.liquid) << "kind " << c.kind;
    EXPECT_EQ(d.layer, c.layer) << "kind " << c.kind;
    EXPECT_NE(d.action, nullptr) << "kind " << c.kind;
  }
  // Fixed tints.
  EXPECT_EQ(tile_info_[14].colour[0] + tile_info_[14].colour[1] + tile_info_[14].colour[2], 0.0f);
  // Kind 30's tint is fixed when the table is built, not taken from the palette.
  EXPECT_EQ(tile_info_[30].colour[1], 0.75f);
  EXPECT_EQ(tile_info_[30].colour[2], 1.0f);
}

// Kind 17 is edited before init to show that tiledef_init rebuilds every entry rather than only
// filling gaps.
TEST(TileTable, UnusedKindsAreInertAndInitUndoesEdits) {
  tile_info_[17].solid = 15;
  tiledef_init();
  for (int kind : {0, 17, 18}) {
    const TileDef& d = tile_info_[kind];
    EXPECT_EQ(d.action, nullptr) << kind;
    EXPECT_EQ(d.solid, 0) << kind;
    EXPECT_EQ(d.liquid, 0) << kind;
    EXPECT_EQ(d.colour[0] + d.colour[1] + d.colour[2], 0.0f) << kind;
  }
  // tiledef() maps both -1 and TILE_KIND_COUNT to the inert kind 0 entry, so TILE_KIND_COUNT is
  // one past the last valid kind.
  EXPECT_EQ(&tiledef(-1), &tile_info_[0]);
  EXPECT_EQ(&tiledef(TILE_KIND_COUNT), &tile_info_[0]);
}

// Each test gets a zeroed game, a freshly built table (so edited actions do not leak between
// tests) and an empty 6 by 4 map of 16-pixel tiles.
class TileMapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game = GameState{};
    tiledef_init();
    ASSERT_EQ(map_init(6, 4), 1);
    map_set_tile_base(0, 16, 16);
    map_clear_to(TILE_EMPTY);
  }
};

// The third field is the value to return for a spot outside the map: columns below 0 or from 6,
// rows from 4 and x of NaN or 1e20 all get it, while a row above the top and NaN in y give 0
// whatever is passed.
TEST_F(TileMapFixture, SolidityInsideAndOutsideTheMap) {
  map_set_tile(2, 0, TILE_FLOOR);
  const struct {
    float tx, ty;
    int outside, expected;
  } cases[] = {
      {2, 0, 0, 15},     {2.9f, 0.5f, 0, 15}, {1, 0, 1, 0},
      {2, -1, 1, 1},     {2, -1, 0, 0},       // above the top row: the default
      {-1, 0, 1, 1},     {6, 0, 1, 1},        {0, 4, 1, 1},
      {-0.5f, 0, 1, 0},  // truncates to column 0, which exists
      {NaN, 0, 1, 1},    {0, NaN, 0, 0},      {1e20f, 0, 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_tile_solid(c.tx, c.ty, c.outside), c.expected) << c.tx << "," << c.ty;

  // Pixel positions go through 16-pixel tiles: (40, 10) is tile (2, 0), the floor; x = 20 is
  // column 1, which is empty; y = -1 is above the map and counts as open.
  EXPECT_EQ(is_pos_solid(40.0f, 10.0f), 15);
  EXPECT_EQ(is_pos_solid(20.0f, 10.0f), 0);
  EXPECT_EQ(is_pos_solid(40.0f, -1.0f), 0);
  EXPECT_EQ(is_pos_solid(NaN, 10.0f), 0);
}

// Holds the last arguments seen by recording_action; its return of 7 shows that tile_action passes
// the routine's result back unchanged.
int recorded[5];
int recording_action(TileCell* cell, int mode, int x, int y, int extra) {
  recorded[0] = cell->kind;
  recorded[1] = mode;
  recorded[2] = x;
  recorded[3] = y;
  recorded[4] = extra;
  return 7;
}

TEST_F(TileMapFixture, ActionDispatch) {
  // A null cell returns 0 before any table look-up.
  EXPECT_EQ(tile_action(nullptr, TILE_MODE_DRAW), 0);
  EXPECT_EQ(tile_action_ex(nullptr, TILE_MODE_DRAW, 1, 2, 3), 0);
  EXPECT_EQ(tile_action(map_set_tile(0, 0, TILE_VINTREL_BODY), TILE_MODE_ROOM_TICK), 0);

  // Safe to swap because SetUp rebuilds the table before the next test.
  tile_info_[TILE_BG].action = recording_action;
  TileCell* cell = map_set_tile(1, 1, TILE_BG);
  EXPECT_EQ(tile_action_ex(cell, TILE_MODE_ROOM_RESET, 4, 5, 6), 7);
  EXPECT_EQ(recorded[0], TILE_BG);
  EXPECT_EQ(recorded[1], TILE_MODE_ROOM_RESET);
  EXPECT_EQ(recorded[2], 4);
  EXPECT_EQ(recorded[3], 5);
  EXPECT_EQ(recorded[4], 6);
  // tile_action without coordinates passes zero for x, y and extra, as the sum checks.
  EXPECT_EQ(tile_action(cell, TILE_MODE_PLACED), 7);
  EXPECT_EQ(recorded[2] + recorded[3] + recorded[4], 0);

  // A kind past the end of the table finds no routine, so dispatch returns 0 instead of calling
  // one.
  cell->kind = 200;  // outside the table: no action
  EXPECT_EQ(tile_action(cell, TILE_MODE_DRAW), 0);
}

// The finished-room pass turns a wall into ceiling frame 2 only when the cell below is open; the
// wall over floor and the bottom-row wall stay walls.
TEST_F(TileMapFixture, WallOverOpenSpaceBecomesCeilingWhenRoomIsFinished) {
  // Column 1: wall over open space; column 2: wall over floor; column 3: a
  // wall in the bottom row (below the map counts as solid).
  map_set_tile(1, 1, TILE_WALL)->param = 255;
  map_set_tile(2, 1, TILE_WALL)->param = 1;
  map_set_tile(2, 2, TILE_FLOOR);
  map_set_tile(3, 3, TILE_WALL)->param = 1;
  // Every cell in columns 1 to 3 is visited, empty ones included, so the pass must leave non-wall
  // cells alone.
  for (int tx = 1; tx <= 3; tx++)
    for (int ty = 0; ty < 4; ty++) tile_action_ex(map_tile(tx, ty), TILE_MODE_ROOM_FINISHED, tx, ty, 0);

  const TileCell* became = map_tile(1, 1);
  EXPECT_EQ(became->kind, TILE_CEILING);
  EXPECT_EQ(became->frame, 2);
  // The pattern byte survives the change of kind.
  EXPECT_EQ(became->param, 255);
  EXPECT_EQ(map_tile(2, 1)->kind, TILE_WALL);
  EXPECT_EQ(map_tile(3, 3)->kind, TILE_WALL);
  // Other modes leave a wall alone.
  TileCell* wall = map_set_tile(4, 1, TILE_WALL);
  EXPECT_EQ(tile_action_ex(wall, TILE_MODE_ROOM_TICK, 4, 1, 0), 0);
  EXPECT_EQ(wall->kind, TILE_WALL);
}

// Offsets are in tiles from the row's centre; the expected values fit light = (1 − d²/(10000 +
// d²))³ for a distance d in pixels: half a tile is 8 pixels, so 64/10064, and row 6 plus 0.25 is
// 100 pixels, giving 0.5 cubed = 0.125.
TEST_F(TileMapFixture, VerticalLightingFallsOffAwayFromTheCamera) {
  game.camera.y = 8;  // the centre of row 0
  const struct {
    int row;
    float offset, expected;
  } cases[] = {
      {0, 0.0f, 1.0f},
      {0, -0.5f, std::pow(1.0f - 64.0f / 10064.0f, 3.0f)},
      {6, 0.25f, 0.125f},  // 100 pixels below: half light, cubed
      {-6, -0.25f, 0.125f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(tile_vert_lighting(c.row, c.offset), c.expected, 1e-5) << c.row << " " << c.offset;
}

// With the camera far above, light falls with depth, so the top corners 0 and 2 are brighter than
// the bottom corners 1 and 3; colours are truncated to ints, hence the tolerance of 1.
TEST_F(TileMapFixture, DrawnTileCarriesVerticalGradient) {
  init_sine_table();
  turtle_reset();
  turtle_set_scale(1);
  test_tile_sheet_make();
  test_batch0().count = 0;
  game.camera.y = -200;  // far above: the tile's top is lighter than its bottom
  TileCell* cell = map_set_tile(1, 0, TILE_BG);
  cell->frame = 45;
  EXPECT_EQ(tile_action_ex(cell, TILE_MODE_DRAW, 1, 0, 0), 1);
  ASSERT_EQ(test_batch0().count, 1);
  const SpriteQuad& q = test_batch0().quads[0];
  const int top = static_cast<int>(255 * tile_vert_lighting(0, -0.5f));
  const int bottom = static_cast<int>(255 * tile_vert_lighting(0, 0.5f));
  EXPECT_GT(top, bottom);
  EXPECT_NEAR(q.v[0].r, top, 1);
  EXPECT_NEAR(q.v[2].g, top, 1);
  EXPECT_NEAR(q.v[1].b, bottom, 1);
  EXPECT_NEAR(q.v[3].r, bottom, 1);
  // A background tile does nothing on a room tick.
  EXPECT_EQ(tile_action_ex(cell, TILE_MODE_ROOM_TICK, 1, 0, 0), 0);
  // Releases the test sheet and sprites so later tests start empty.
  atlas_exit();
  sprites_reset();
}

// Floors and ceilings: the block is never mirrored; the pattern byte's bit 0
// only chooses which way the edge sprite faces.
TEST_F(TileMapFixture, BlockWithEdgeMirrorsOnlyTheEdge) {
  init_sine_table();
  test_tile_sheet_make();
  const struct {
    int kind, param;
    bool edge_mirrored;
  } cases[] = {
      {TILE_FLOOR, 0, true}, {TILE_FLOOR, 1, false}, {TILE_FLOOR, 3, false},
      {TILE_CEILING, 0, true}, {TILE_CEILING, 1, false},
  };
  for (const auto& c : cases) {
    // Turtle and batch are reset per case, so quads 0 and 1 are always this case's block and edge.
    turtle_reset();
    turtle_set_scale(1);
    test_batch0().count = 0;
    TileCell* cell = map_set_tile(2, 3, c.kind);
    cell->param = static_cast<uint8_t>(c.param);
    EXPECT_EQ(tile_action_ex(cell, TILE_MODE_DRAW, 2, 3, 0), 1);
    ASSERT_EQ(test_batch0().count, 2) << "block and edge";
    const SpriteQuad& block = test_batch0().quads[0];
    const SpriteQuad& edge = test_batch0().quads[1];
    // Corner 0 is the sprite's top-left: left of corner 2 unless mirrored.
    EXPECT_LT(block.v[0].x, block.v[2].x) << c.kind << " param " << c.param;
    // A mirrored edge has corner 0 to the right of corner 2; param 3 behaves like 1 because only
    // bit 0 matters.
    EXPECT_EQ(edge.v[0].x > edge.v[2].x, c.edge_mirrored) << c.kind << " param " << c.param;
  }
  atlas_exit();
  sprites_reset();
}

// Recolouring from the palette: a set palette with every colour distinct.
class TileRecolour : public ::testing::Test {
 protected:
  // Entry i gets v = 0.1(i + 1), with green half of v and blue 1 − v, so no two palette colours
  // match and a wrong index shows at once.
  void SetUp() override {
    game = GameState{};
    game.game_started = 1;
    mapdef_start();
    for (int i = 0; i < 3; i++) roomdef(test_blank_room());
    game.game_active_room = 2;  // the middle slot: the pool colours are neutral
    for (int i = 0; i < PALETTE_SIZE; i++) {
      const float v = 0.1f * static_cast<float>(i + 1);
      pal.c[i] = Rgb{v, v * 0.5f, 1.0f - v};
    }
    colours_set(pal);
    sprites_reset();
    // Forgetting saved texture bases before init keeps earlier tests' art from being reused.
    tiledef_forget_animation();
    tiledef_init();
  }
  static void expect_colour(const float* got, Rgb want, const char* what) {
    EXPECT_NEAR(got[0], want.r, 1e-6) << what;
    EXPECT_NEAR(got[1], want.g, 1e-6) << what;
    EXPECT_NEAR(got[2], want.b, 1e-6) << what;
  }
  Rgb at(PaletteColour c) const { return pal.c[static_cast<int>(c)]; }
  Palette pal = {};
};

// Kind 25 is the background colour mixed halfway to white, and kind 26 is mid grey scaled by 0.65,
// giving 0.325 in each channel.
TEST_F(TileRecolour, KindsTakeTheirPaletteColours) {
  tiledef_update();
  const Rgb c1 = at(PaletteColour::colour1), c2 = at(PaletteColour::colour2);
  const Rgb bg = at(PaletteColour::colourbg), bg2 = at(PaletteColour::colourbg2);
  const Rgb special = at(PaletteColour::colourspecial);
  const Rgb grey = {0.5f, 0.5f, 0.5f};
  const struct {
    int kind;
    Rgb colour;
  } cases[] = {
      {1, c1}, {2, c1}, {4, c1}, {5, c1}, {20, c1},
      {21, bg}, {11, bg}, {12, bg}, {22, bg2}, {8, c2},
      {15, at(PaletteColour::colourwater)},
      {23, special}, {24, special}, {27, special},
      {25, Rgb{(bg.r + 1) * 0.5f, (bg.g + 1) * 0.5f, (bg.b + 1) * 0.5f}},
      {26, Rgb{0.5f * 0.65f, 0.5f * 0.65f, 0.5f * 0.65f}},
      {9, grey}, {10, grey}, {19, grey},
      {3, Rgb{1, 1, 1}},  // the plain floor keeps white
      {6, Rgb{1, 1, 1}},
      {14, Rgb{0, 0, 0}},
  };
  for (const auto& c : cases) expect_colour(tile_info_[c.kind].colour, c.colour, std::to_string(c.kind).c_str());
  // Kinds 2, 4 and 5 take colour2 as a second tint, while the wall and the plain floor keep white
  // there.
  for (int kind : {2, 4, 5}) expect_colour(tile_info_[kind].colour2, c2, "second tint");
  expect_colour(tile_info_[1].colour2, Rgb{1, 1, 1}, "wall second tint");
  expect_colour(tile_info_[3].colour2, Rgb{1, 1, 1}, "plain floor second tint");
}

// Before the match starts the wall is drawn at half its palette colour, while the background is
// not dimmed.
TEST_F(TileRecolour, ForegroundDimmedBeforeTheMatchStarts) {
  game.game_started = 0;
  tiledef_update();
  const Rgb c1 = at(PaletteColour::colour1);
  expect_colour(tile_info_[TILE_WALL].colour, Rgb{c1.r * 0.5f, c1.g * 0.5f, c1.b * 0.5f}, "wall");
  expect_colour(tile_info_[TILE_BG].colour, at(PaletteColour::colourbg), "background");
}

// The animated textures read the base rectangle saved on first use.
TEST_F(TileRecolour, TextureWindowsMoveWithinTheSavedBase) {
  // The animated sprites are shrunk to a 16 by 16 window that moves inside the 32 by 32 base; the
  // 1-pixel-wide sprite would halve to 0, so it is left as it is.
  test_tile_sheet_make();
  Sprite* wobble = sprite_get(tiles_id + 46);
  Sprite* fall = sprite_get(tiles_id + 96);
  Sprite* thin = sprite_get(tiles_id + 97);
  *wobble = Sprite{64, 96, 32, 32, 0, 0, 32, 32, 32, 32, 0, 0, nullptr};
  *fall = Sprite{128, 160, 32, 32, 0, 0, 32, 32, 32, 32, 0, 0, nullptr};
  *thin = Sprite{200, 200, 1, 32, 0, 0, 1, 32, 1, 32, 0, 0, nullptr};  // halves to 0 wide

  // 4000000000 checks that a large unsigned tick count still lands inside the window.
  for (uint32_t t : {0u, 40u, 41u, 1000u, 4000000000u}) {
    game.game_ticks = t;
    tiledef_update();
    // Wobble: at t = 40, sine of 10 degrees (≈0.174) times 64 over 16 is ≈0.69, so x moves 11
    // pixels; v = 0.25, so y moves 4.
    const double u = sine_deg(t * 0.25) * 64.0 / 16;
    const double v = t * 0.1 / 16;
    EXPECT_EQ(wobble->x, 64 + static_cast<int>((u - std::floor(u)) * 16)) << t;
    EXPECT_EQ(wobble->y, 96 + static_cast<int>((v - std::floor(v)) * 16)) << t;
    EXPECT_EQ(wobble->w, 16);
    EXPECT_EQ(wobble->h, 16);
    // Fall scrolls one pixel up per tick and wraps within 16: at t = 41, −41/16 has fraction
    // 0.4375, so y is 160 + 7.
    const double o = -static_cast<double>(t) / 16;
    EXPECT_EQ(fall->x, 128);
    EXPECT_EQ(fall->y, 160 + static_cast<int>((o - std::floor(o)) * 16)) << t;
    EXPECT_EQ(fall->w, 16);
    EXPECT_EQ(thin->x, 200);  // left alone
    EXPECT_EQ(thin->w, 1);
  }
  game.game_ticks = 5;
  tiledef_update();
  EXPECT_EQ(fall->y, 160 + 11);  // 5 pixels up wraps to 11 within 16

  // New art: the old base stays until the animation forgets it.
  *fall = Sprite{300, 100, 64, 64, 0, 0, 64, 64, 64, 64, 0, 0, nullptr};
  // The base saved on first use is kept, so the new art's x of 300 is overwritten back to 128.
  tiledef_update();
  EXPECT_EQ(fall->x, 128);
  *fall = Sprite{300, 100, 64, 64, 0, 0, 64, 64, 64, 64, 0, 0, nullptr};
  tiledef_forget_animation();
  tiledef_update();
  EXPECT_EQ(fall->x, 300);
  // With a fresh 64-pixel base the window is half of it, 32.
  EXPECT_EQ(fall->w, 32);
  EXPECT_EQ(fall->y, 100 + 27);  // -5 / 32 -> fraction 27/32
  sprites_reset();
}

// The middle argument is a slot clamped into 0 to 7; the offset wraps within half the sprite's
// height, so −3 in 8 gives 5.
TEST(TileScroll, SlotsAreClamped) {
  sprites_reset();
  tiledef_forget_animation();
  Sprite* a = sprite_alloc();
  *a = Sprite{10, 20, 16, 16, 0, 0, 16, 16, 16, 16, 0, 0, nullptr};
  tile_scroll_ex(0, 99, -3);   // lands in slot 7
  EXPECT_EQ(a->y, 20 + 5);
  *a = Sprite{50, 60, 16, 16, 0, 0, 16, 16, 16, 16, 0, 0, nullptr};
  // Slot 7 already holds the base (10, 20), so the new art's position is replaced by it.
  tile_scroll_ex(0, 7, -3);    // slot 7 already holds the first base
  EXPECT_EQ(a->x, 10);
  *a = Sprite{50, 60, 16, 16, 0, 0, 16, 16, 16, 16, 0, 0, nullptr};
  tile_scroll_ex(0, -4, 2);    // slot 0: a fresh base
  EXPECT_EQ(a->x, 50);
  EXPECT_EQ(a->y, 60 + 2);
  // Clears saved bases so later tests do not inherit them.
  tiledef_forget_animation();
  sprites_reset();
}

}  // namespace
