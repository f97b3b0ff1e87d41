// The tile actions: what each routine draws (checked on the quads it
// plots), the room ticks that feed the match, the spawners on a room reset,
// and the mine tile's trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/app/settings.h"
#include "game/fighters/mines.h"
#include "game/fighters/thing.h"
#include "game/match/colours.h"
#include "game/match/crowd.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tile_actions.h"
#include "game/world/tiledef.h"
#include "qor/core/qor.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/turtle.h"
#include "qor/platform/wrapper.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"
#include "tests/support/world_test_art.h"

namespace {

constexpr float RADIANS = 57.29577951f;

int count_in_pool(ThingKind kind) {
  int n = 0;
  for (int s = 1; s < THING_POOL_SIZE; s++) {
    const Thing* t = thing_at(s);
    if (t && t->kind == kind) n++;
  }
  return n;
}

class TileActions : public ::testing::Test {
 protected:
  static constexpr int COLS = 99;  // three room slots
  static constexpr int ROWS = 12;
  static constexpr int MIDDLE = 1;

  void SetUp() override {
    init_sine_table();
    game = GameState{};
    game.game_started = 1;
    arena_rules_clear();
    arena_set_field(ArenaField::no_vintrel_goal, 1);
    mapgen.roomdef_count = 2;
    mapgen.room_w = MAPGEN_ROOM_W;
    mapgen.map_w = COLS;
    mapgen.map_h = ROWS;
    tiledef_init();
    ASSERT_EQ(map_init(COLS, ROWS), 1);
    map_set_tile_base(0, 16, 16);
    mapgen.room_pixel_w = MAPGEN_ROOM_W * 16;
    map_clear_to(TILE_EMPTY);
    test_all_sheets_make();
    particles_init();
    game.game_active_room = game.game_old_active_room = MIDDLE;
    game.camera.x = 1.5f * MAPGEN_ROOM_W * 16;
    game.camera.y = 80.0f;
  }
  void TearDown() override {
    atlas_exit();
    sprites_reset();
  }

  static SpriteBatch& batch(int n) { return atlas_get(0)->batches[n]; }
  // Draws a cell with a fresh turtle at the origin; the routine's result.
  static int draw(int col, int row) {
    turtle_reset();
    turtle_set_scale(1);
    batch(0).count = batch(1).count = 0;
    return tile_action_ex(map_tile(col, row), TILE_MODE_DRAW, col, row, 0);
  }
  static const SpriteQuad& quad(int n, int b = 0) { return batch(b).quads[n]; }
  // Sprite id of a quad of the stand-in sheet (from its texture corner).
  static int sprite_of(const SpriteQuad& q) {
    const int u = std::min({q.v[0].u, q.v[1].u, q.v[2].u, q.v[3].u});
    // Texture rows count up from the atlas' bottom edge.
    const int y = atlas_get(0)->height - std::max({q.v[0].v, q.v[1].v, q.v[2].v, q.v[3].v});
    return (y / 32) * 16 + u / 32;
  }
  static float centre_x(const SpriteQuad& q) { return (q.v[0].x + q.v[3].x) * 0.5f; }
  static float centre_y(const SpriteQuad& q) { return (q.v[0].y + q.v[3].y) * 0.5f; }
  static float height(const SpriteQuad& q) { return std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y); }
  static float width(const SpriteQuad& q) { return std::hypot(q.v[2].x - q.v[0].x, q.v[2].y - q.v[0].y); }
  static bool mirrored(const SpriteQuad& q) { return q.v[0].x > q.v[2].x; }
  // Clockwise turn of a quad on screen, degrees.
  static float turn(const SpriteQuad& q) {
    return std::atan2(-(q.v[1].x - q.v[0].x), q.v[1].y - q.v[0].y) * RADIANS;
  }
};

// The chandelier swings through +-param degrees about the top of its cell,
// the body a tile below the chain; the glow goes once into the normal batch
// and twice into the additive one with the two rays; the mount stays put.
TEST_F(TileActions, ChandelierSwingsWithinItsRange) {
  const struct {
    int param, col;
    uint32_t t;
    float angle;
  } cases[] = {
      {30, 0, 0, 0.0f}, {30, 0, 45, 30.0f}, {30, 0, 135, -30.0f}, {5, 0, 45, 5.0f}, {30, 2, 0, 30.0f},
  };
  for (const auto& c : cases) {
    map_set_tile(c.col, 1, TILE_CHANDELIER)->param = static_cast<uint8_t>(c.param);
    game.game_ticks = c.t;
    EXPECT_EQ(draw(c.col, 1), 1);
    ASSERT_EQ(batch(0).count, 4);
    ASSERT_EQ(batch(1).count, 4);
    EXPECT_EQ(sprite_of(quad(0)), 24) << "chain";
    EXPECT_EQ(sprite_of(quad(1)), 25) << "body";
    EXPECT_EQ(sprite_of(quad(2)), 32) << "glow";
    EXPECT_EQ(sprite_of(quad(3)), 21) << "mount";
    EXPECT_NEAR(turn(quad(0)), c.angle, 0.5f) << c.param << " at " << c.t;
    EXPECT_NEAR(turn(quad(1)), c.angle, 0.5f);
    // The body hangs 24 px from the pivot at the top of the cell.
    EXPECT_NEAR(std::hypot(centre_x(quad(1)), centre_y(quad(1)) + 8.0f), 24.0f, 0.5f);
    EXPECT_NEAR(turn(quad(3)), 0.0f, 0.01f);
    EXPECT_NEAR(centre_y(quad(3)), 0.0f, 0.01f);
    EXPECT_EQ(sprite_of(quad(0, 1)), 32);
    EXPECT_EQ(sprite_of(quad(2, 1)), 33) << "rays";
  }
  for (uint32_t t = 0; t < 360; t += 7) {
    game.game_ticks = t;
    draw(0, 1);
    EXPECT_LE(std::fabs(turn(quad(0))), 30.01f) << t;
  }
}

// The glow's colour follows the time of day around the hue circle twice.
TEST_F(TileActions, ChandelierGlowFollowsTheTimeOfDay) {
  float morning[3], evening[3], next_morning[3];
  chandelier_glow_colour(0.25, morning);
  chandelier_glow_colour(0.75, evening);
  chandelier_glow_colour(0.25 + 0.5, next_morning);
  float expected[3];
  angle_colour(expected, 720.0f * (0.25f + 0.125f), 0.75f, 1.0f);
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(morning[i], expected[i], 1e-5f);
    EXPECT_NEAR(evening[i], next_morning[i], 1e-5f);
  }
}

// The liquids' waves at a few ticks (sines of 0, 90 and 270 degrees).
TEST_F(TileActions, LiquidsRideTheirWaves) {
  map_set_tile(0, 5, TILE_WATER);
  map_set_tile(1, 5, TILE_FOUNTAIN)->param = 1;
  map_set_tile(2, 5, TILE_VINTREL);
  map_set_tile(3, 5, TILE_HIGH_WATER);
  const struct {
    uint32_t t;
    float wave;  // 0.5 + 0.5 sin(6t) in column 0
  } cases[] = {{0, 0.5f}, {15, 1.0f}, {45, 0.0f}};
  for (const auto& c : cases) {
    game.game_ticks = c.t;
    // Water: up by 8w - 8 (screen y is down), twice as tall.
    EXPECT_EQ(draw(0, 5), 1);
    ASSERT_EQ(batch(0).count, 1);
    EXPECT_EQ(sprite_of(quad(0)), 101);
    EXPECT_NEAR(centre_y(quad(0)), 8.0f - 8.0f * c.wave, 1e-3f) << c.t;
    EXPECT_NEAR(height(quad(0)), 32.0f, 1e-3f);
  }
  // The fountain (column 1: 0.5 + 0.5 sin(30 + 6t)) at t = 10: a crest.
  game.game_ticks = 10;
  EXPECT_EQ(draw(1, 5), 1);
  EXPECT_NEAR(centre_y(quad(0)), 4.0f - 4.0f, 1e-3f);
  EXPECT_NEAR(height(quad(0)), 24.0f, 1e-3f);
  const Rgba p1 = game_player_colour(1, 0);
  EXPECT_NEAR(quad(0).v[0].r, p1.r * 255.0f, 1.0f) << "in fighter 1's colour";
  EXPECT_NEAR(quad(0).v[0].g, p1.g * 255.0f, 1.0f);
  // The pool surface (column 2: 0.5 + 0.5 sin(30 + 3t)) at t = 20 bobs
  // 4 + 8 px down and lets the plain sprite be drawn.
  game.game_ticks = 20;
  EXPECT_EQ(draw(2, 5), 0);
  EXPECT_NEAR(turtle.y, 12.0, 1e-3);
  // The deep water (column 3: 0.5 + 0.5 sin(90 + 6t)) at t = 90, where the
  // slow swell 0.5 + 0.5 sin(t) is at its top: 1 + 3 + 4 times as tall.
  game.game_ticks = 90;
  EXPECT_EQ(draw(3, 5), 0);
  EXPECT_NEAR(turtle.scale_y, 0.5 + 0.5 * sine_deg(90 + 540) + 3 + 4, 1e-3);
}

// A tentacle's segments sway together: every cell of a column moves by the
// same offset, and the next column moves differently.
TEST_F(TileActions, TentacleColumnsSwayTogether) {
  tentacle(4, 9, 4);
  tentacle(5, 9, 4);
  game.game_ticks = 37;
  float dx = 0, dy = 0;
  for (int row = 6; row <= 9; row++) {
    EXPECT_EQ(draw(4, row), 1);
    ASSERT_EQ(batch(0).count, 1);
    EXPECT_EQ(sprite_of(quad(0)), 35 + 8 * (row - 6));
    if (row == 6) {
      dx = centre_x(quad(0));
      dy = centre_y(quad(0));
    }
    EXPECT_NEAR(centre_x(quad(0)), dx, 1e-3f);
    EXPECT_NEAR(centre_y(quad(0)), dy, 1e-3f);
  }
  draw(5, 6);
  EXPECT_GT(std::fabs(centre_y(quad(0)) - dy) + std::fabs(centre_x(quad(0)) - dx), 0.01f);
}

// Spikes hang a tile below a `v` ceiling, or stand 3 px above a floor; a
// mine sits on a floor and blinks in its side's colour while armed.
TEST_F(TileActions, SpikesAndMinesOnTheirBlocks) {
  map_set_tile(2, 3, TILE_SPIKES)->frame = 2;
  EXPECT_EQ(draw(2, 3), 1);
  ASSERT_EQ(batch(0).count, 3);
  EXPECT_EQ(sprite_of(quad(0)), 2);
  EXPECT_EQ(sprite_of(quad(1)), 34) << "the ceiling's edge";
  EXPECT_EQ(sprite_of(quad(2)), 52);
  EXPECT_NEAR(centre_y(quad(2)), 16.0f, 1e-3f);

  map_set_tile(3, 3, TILE_SPIKES);
  EXPECT_EQ(draw(3, 3), 1);
  ASSERT_EQ(batch(0).count, 3);
  EXPECT_EQ(sprite_of(quad(0)), 1);
  EXPECT_NEAR(centre_y(quad(0)), -1.0f, 1e-3f) << "the floor block one pixel higher";
  EXPECT_EQ(sprite_of(quad(2)), 4);
  EXPECT_NEAR(centre_y(quad(2)), -3.0f, 1e-3f);

  TileCell* mine = map_set_tile(80, 10, TILE_MINE);  // right of the middle
  EXPECT_EQ(draw(80, 10), 1);
  EXPECT_EQ(batch(0).count, 3) << "floor, edge and an unarmed mine";
  mine->param = 1;
  while (!(qor_ticks() & 4)) qor_count_tick();
  draw(80, 10);
  ASSERT_EQ(batch(0).count, 4);
  EXPECT_EQ(sprite_of(quad(3)), 54);
  const Rgba right = game_player_colour(1, 0);
  EXPECT_NEAR(quad(3).v[0].r, right.r * 255.0f, 1.0f);
  EXPECT_NEAR(quad(3).v[0].g, right.g * 255.0f, 1.0f);
  while (qor_ticks() & 4) qor_count_tick();
  draw(80, 10);
  EXPECT_EQ(batch(0).count, 3) << "the light's dark half of the blink";
}

// The spinning ornament: four copies 20 degrees apart, param times the
// drawing scale, fading in; param 0 turns as param 1 instead of dividing by
// zero.
TEST_F(TileActions, SpinnyDrawsFourTurningLayers) {
  map_set_tile(2, 4, TILE_SPINNY)->param = 4;
  game.game_ticks = 10;  // 92 * 10 / 4 = 230 degrees
  EXPECT_EQ(draw(2, 4), 1);
  ASSERT_EQ(batch(0).count, 4);
  const int alphas[] = {38, 146, 255, 255};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(width(quad(i)), 64.0f, 1e-3f);
    EXPECT_NEAR(quad(i).v[0].a, alphas[i], 1);
    const float want = std::remainder(90.0f + 230.0f + 20.0f * i, 360.0f);
    EXPECT_NEAR(std::remainder(turn(quad(i)) - want, 360.0f), 0.0f, 0.5f) << i;
  }
  map_set_tile(3, 4, TILE_SPINNY)->param = 0;
  EXPECT_EQ(draw(3, 4), 1);
  EXPECT_EQ(batch(0).count, 4);
  EXPECT_NEAR(width(quad(0)), 16.0f, 1e-3f);
}

// The three pictures face the middle of the arena: built left of the
// middle they are mirrored as a whole (their right half drawn on the left),
// right of it they are not.
TEST_F(TileActions, PicturesFaceTheMiddle) {
  lee(64, 10, 6);   // left slot
  lee(64, 80, 6);   // right slot
  for (int row = 3; row <= 5; row++) {
    const int r = row - 3;
    EXPECT_EQ(map_tile(10, row)->frame, 64 + 8 * r);
    EXPECT_EQ(map_tile(9, row)->frame, 65 + 8 * r) << "its right half on the left";
    EXPECT_EQ(map_tile(80, row)->frame, 64 + 8 * r);
    EXPECT_EQ(map_tile(81, row)->frame, 65 + 8 * r);
    for (int col : {9, 10}) {
      EXPECT_EQ(draw(col, row), 1);
      EXPECT_TRUE(mirrored(quad(0))) << col << "," << row;
    }
    for (int col : {80, 81}) {
      EXPECT_EQ(draw(col, row), 1);
      EXPECT_FALSE(mirrored(quad(0))) << col << "," << row;
    }
  }
}

// Banners take the colour of the fighter whose half they hang in.
TEST_F(TileActions, BannersInTheirHalfsColour) {
  for (int col : {10, 80}) {
    map_set_tile(col, 2, TILE_DECAL)->frame = 40;
    EXPECT_EQ(draw(col, 2), 1);
    const Rgba c = game_player_colour(col >= COLS / 2 ? 1 : 0, 0);
    EXPECT_NEAR(quad(0).v[0].r, c.r * 255.0f * tile_vert_lighting(2, -0.5f), 1.0f) << col;
    EXPECT_NEAR(quad(0).v[0].g, c.g * 255.0f * tile_vert_lighting(2, -0.5f), 1.0f) << col;
  }
}

// The puzzle wall rolls in gold and blue while the match is won, red and
// blue before its start, and in its own tint otherwise.
TEST_F(TileActions, PuzzleWallColours) {
  map_set_tile(2, 5, TILE_PUZZLEY)->frame = 9;
  game.camera.y = 5 * 16 + 8;  // lit fully at the top corners' height
  const struct {
    int end, start;
    bool gold, red_blue;
  } cases[] = {{300, 0, true, false}, {0, 60, false, true}, {0, 0, false, false}};
  for (const auto& c : cases) {
    game.end_countdown = c.end;
    game.start_countdown = c.start;
    EXPECT_EQ(draw(2, 5), 1);
    const BatchVertex& v = quad(0).v[0];
    const float lit = 255.0f * tile_vert_lighting(5, -0.5f);
    if (c.gold) {
      EXPECT_EQ(v.r, v.g);
      EXPECT_NEAR(v.r + v.b, lit, 2.0f) << "u^2 and 1 - u^2";
    } else if (c.red_blue) {
      EXPECT_EQ(v.g, 0);
      EXPECT_NEAR(v.r + v.b, lit, 2.0f);
    } else {
      EXPECT_EQ(v.r, v.g) << "a grey wave of the white turtle";
      EXPECT_EQ(v.g, v.b);
    }
  }
}

// Score lamps: dark, and while a fighter's point is fresh, a lamp in its
// colour flashing with the framework ticks and shrinking as the pulse ends.
TEST_F(TileActions, ScoreLampsLightForTheScorer) {
  map_set_tile(5, 7, TILE_SCORE_LIGHT);
  while (!(qor_ticks() & 4)) qor_count_tick();
  const struct {
    int shudder0, shudder1;
    int lit_by;  // -1: dark
    float size;
  } cases[] = {{0, 0, -1, 0}, {0, 120, 1, 16.0f}, {60, 0, 0, 8.0f}, {30, 90, 1, 12.0f}};
  for (const auto& c : cases) {
    game.score_shudder[0] = c.shudder0;
    game.score_shudder[1] = c.shudder1;
    EXPECT_EQ(draw(5, 7), 1);
    EXPECT_EQ(sprite_of(quad(0)), 91);
    if (c.lit_by < 0) {
      EXPECT_EQ(batch(0).count, 1);
      continue;
    }
    ASSERT_EQ(batch(0).count, 2);
    EXPECT_EQ(sprite_of(quad(1)), 92);
    EXPECT_NEAR(width(quad(1)), c.size, 1e-3f);
    const Rgba p = game_player_colour(c.lit_by, 0);
    EXPECT_NEAR(quad(1).v[0].r, p.r * 255.0f, 1.0f);
    EXPECT_NEAR(quad(1).v[0].b, p.b * 255.0f, 1.0f);
  }
  while (qor_ticks() & 4) qor_count_tick();
  draw(5, 7);
  EXPECT_EQ(batch(0).count, 1) << "the flash's dark half";
}

// Spectators: calm ones stand, cheering ones hop and wave; who cheers
// follows the crowd level. Their poses come from their own sequences, so
// drawing never touches the game's generator.
TEST_F(TileActions, CrowdCheersWithTheCrowdLevel) {
  int excited_at[2] = {0, 0};
  int hops = 0;
  for (int level = 0; level < 2; level++) {
    for (int x = 0; x < 50; x++) {
      for (int who = 0; who < 2; who++) {
        const Spectator s = crowd_spectator(7, x, 1, who, 1000, static_cast<float>(level));
        excited_at[level] += s.excited;
        if (s.excited) {
          EXPECT_GE(s.figure, 2);
          EXPECT_LE(s.head, 4);
          hops += s.hop != 0;
        } else {
          EXPECT_LE(s.figure, 4);
          EXPECT_LE(s.head, 2);
          EXPECT_EQ(s.hop, 0);
        }
        EXPECT_EQ(crowd_spectator(7, x, 1, who, 1000, static_cast<float>(level)).figure, s.figure);
      }
    }
  }
  EXPECT_EQ(excited_at[0], 0);
  EXPECT_GE(excited_at[1], 99);
  EXPECT_GT(hops, 20);
  // A calm spectator holds its pose for 8 ticks.
  const Spectator first = crowd_spectator(3, 4, 1, 0, 16, 0.0f);
  for (uint32_t t = 17; t < 24; t++) EXPECT_EQ(crowd_spectator(3, 4, 1, 0, t, 0.0f).figure, first.figure);

  map_set_tile(5, 1, TILE_CROWD)->param = 3;
  const uint32_t before = rnd_state();
  EXPECT_EQ(draw(5, 1), 1);
  EXPECT_EQ(batch(0).count, 5) << "the stand and two spectators of two glyphs";
  EXPECT_EQ(sprite_of(quad(0)), 62);
  EXPECT_GE(sprite_of(quad(1)), 176);
  EXPECT_EQ(rnd_state(), before);
}

// The crowd throws paper in the room tick: rarely when quiet, about 20
// times as often at full excitement.
TEST_F(TileActions, CrowdThrowsMorePaperWhenExcited) {
  arena_set_field(ArenaField::score_target, 7);
  for (int col = 33; col < 66; col++) map_set_tile(col, 0, TILE_CROWD);
  int papers[2] = {0, 0};
  for (int level = 0; level < 2; level++) {
    particles_init();
    rnd_seed(99);
    game.crowd_timer = level ? 360 : 0;
    ASSERT_FLOAT_EQ(game_crowd_state(), static_cast<float>(level));
    for (int tick = 0; tick < 300; tick++) {
      for (int col = 33; col < 66; col++) {
        tile_action_ex(map_tile(col, 0), TILE_MODE_ROOM_TICK, col, 0, 0);
      }
      papers[level] = particles_active();
    }
  }
  // 33 cells x 300 ticks: about 5 papers quiet, about 500 (the pool caps at
  // 512 live ones) excited.
  EXPECT_LT(papers[0], 20);
  EXPECT_GT(papers[1], 300);
}

// Waterfalls count themselves for the hum and spray where the water leaves
// its source (not under solid ground) and where it lands.
TEST_F(TileActions, WaterfallsCountAndSpray) {
  for (int row = 3; row <= 6; row++) map_set_tile(40, row, TILE_WATERFALL);
  map_set_tile(41, 3, TILE_WATERFALL);
  map_set_tile(41, 2, TILE_WALL);  // its source is solid: no spray
  map_set_tile(41, 4, TILE_WATERFALL);
  game.waterfall_count = 0;
  for (int col : {40, 41}) {
    for (int row = 0; row < ROWS; row++) tile_action_ex(map_tile(col, row), TILE_MODE_ROOM_TICK, col, row, 0);
  }
  EXPECT_EQ(game.waterfall_count, 6);
  // Sprays at the top of column 40, splashes at the bottoms of both.
  EXPECT_EQ(particles_active(), 3);
  std::vector<float> ys;
  for (const Particle& p : particle_pool.particles) {
    if (p.update) ys.push_back(p.y);
  }
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys, (std::vector<float>{48.0f, 80.0f, 112.0f}));
  // The fall is drawn from its two scrolling textures at twice their
  // windows' size.
  map_tile(40, 4)->frame = 96;
  EXPECT_EQ(draw(40, 4), 1);
  ASSERT_EQ(batch(0).count, 2);
  EXPECT_EQ(sprite_of(quad(0)), 96);
  EXPECT_EQ(sprite_of(quad(1)), 97);
  EXPECT_NEAR(width(quad(0)), 32.0f, 1e-3f);
}

// The sky glow cell shows nothing but counts as drawn; every room tick it
// lights the sky with two glows.
TEST_F(TileActions, SkyGlowIsInvisibleAndGlows) {
  map_set_tile(3, 1, TILE_SKY_GLOW);
  EXPECT_EQ(draw(3, 1), 1);
  EXPECT_EQ(batch(0).count + batch(1).count, 0);
  tile_action_ex(map_tile(3, 1), TILE_MODE_ROOM_TICK, 3, 1, 0);
  EXPECT_EQ(particles_active(), 2);
}

// Every wall of every built arena has solid ground below it (or the map's
// bottom edge); walls over open space were turned into ceilings.
TEST(TileRooms, WallsOverOpenSpaceBecameCeilingsInEveryArena) {
  init_sine_table();
  for (int arena = 0; arena < MAPGEN_ARENA_COUNT; arena++) {
    arena_set_field(ArenaField::arena, arena);
    tiledef_init();
    ASSERT_EQ(mapgen_build_map(), 1);
    int ceilings = 0;
    for (int row = 0; row < map_tiles_h(); row++) {
      for (int col = 0; col < map_tiles_w(); col++) {
        const TileCell* c = map_tile(col, row);
        const TileCell* below = map_tile(col, row + 1);
        if (c->kind == TILE_WALL && below) {
          EXPECT_TRUE(tiledef(below->kind).solid) << "arena " << arena << " at " << col << "," << row;
        }
        ceilings += c->kind == TILE_CEILING;
      }
    }
    EXPECT_GT(ceilings, 0) << "arena " << arena;
  }
}

// In the karate arena (SWORD CAVERNS) the start room's spawners lay its
// swords and hazards on every room reset, 12 px below their cells' centres;
// the fighters start unarmed.
TEST(TileRooms, RoomResetSpawnsTheKarateArenasSwords) {
  init_sine_table();
  settings_set_defaults();
  wrapper_set_graphics(960, 640, 0, 0);
  MatchRules rules;
  rules.arena = 1;
  game_init(rules);
  ASSERT_EQ(arena_field(ArenaField::karate), 1);
  EXPECT_EQ(game.player[0]->unarmed, 1);
  EXPECT_EQ(game.player[1]->unarmed, 1);
  // The spawners of the start room, by what they make.
  std::vector<Vec2> sword_spots, hazard_spots;
  const int first = MAPGEN_ROOM_W * game.game_active_room;
  for (int col = first; col < first + MAPGEN_ROOM_W; col++) {
    for (int row = 0; row < MAPGEN_ROOM_H; row++) {
      const TileCell* c = map_tile(col, row);
      if (c->kind != TILE_SPAWN) continue;
      const Vec2 spot = {col * 16.0f + 8.0f, row * 16.0f + 8.0f + 12.0f};
      (c->param == 2 ? sword_spots : hazard_spots).push_back(spot);
    }
  }
  ASSERT_EQ(sword_spots.size(), 2u);
  ASSERT_EQ(hazard_spots.size(), 2u);
  game_start();
  std::vector<Vec2> swords, hazards;
  for (int s = 1; s < THING_POOL_SIZE; s++) {
    const Thing* t = thing_at(s);
    if (!t || t->kind == ThingKind::fighter) continue;
    (t->kind == ThingKind::sword ? swords : hazards).push_back(Vec2{t->x, t->y});
    if (t->kind == ThingKind::hazard) {
      EXPECT_EQ(t->state_fn, hazard_anim);
      EXPECT_EQ(static_cast<int>(t->frame), tiles_id + HAZARD_TILE_SPRITE);
    }
  }
  ASSERT_EQ(swords.size(), 2u);
  ASSERT_EQ(hazards.size(), 2u);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(swords[i].x, sword_spots[i].x);
    EXPECT_EQ(swords[i].y, sword_spots[i].y);
    EXPECT_EQ(hazards[i].x, hazard_spots[i].x);
    EXPECT_EQ(hazards[i].y, hazard_spots[i].y);
  }
  // The first match tick handles the start room without resetting it
  // again: a match started straight after game_init spawns once.
  game_update(1);
  EXPECT_EQ(count_in_pool(ThingKind::sword), 2);
  EXPECT_EQ(count_in_pool(ThingKind::hazard), 2);
  // Entering the room again spawns again, until the pool is full.
  for (int i = 0; i < 4; i++) reset_room(game.game_active_room);
  EXPECT_EQ(thing_pool.things_allocated, 15);
  EXPECT_GE(count_in_pool(ThingKind::hazard), 4);
}

}  // namespace
