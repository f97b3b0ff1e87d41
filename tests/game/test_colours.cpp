// Match colours: the palette blend, the fighters' colour indices and the
// colours derived from them.
#include <gtest/gtest.h>

#include "game/match/colours.h"
#include "game/match/game_state.h"
#include "game/world/mapgen.h"
#include "qor/gfx/turtle.h"
#include "qor/util/calc.h"
#include "qor/util/sine.h"
#include "tests/support/world_test_art.h"

namespace {

// Every entry of the palette gets the same grey, so each accessor can be checked against one
// number.
Palette flat_palette(float v) {
  Palette p = {};
  for (Rgb& c : p.c) c = Rgb{v, v, v};
  return p;
}

// Index 0 of the second argument is a fighter's main colour, 1 its second colour.
void set_indices(int main0, int main1, int second0, int second1) {
  game_set_player_colour_index(0, 0, main0);
  game_set_player_colour_index(1, 0, main1);
  game_set_player_colour_index(0, 1, second0);
  game_set_player_colour_index(1, 1, second1);
}

class Colours : public ::testing::Test {
 protected:
  // The game counts as started by default, because before the start the foreground colours come
  // back halved.
  void SetUp() override {
    init_sine_table();
    game = GameState{};
    game.game_started = 1;
  }
  // Puts back main colours 0 and 1 and second colours 3 and 4, because the indices are global and
  // later tests read them.
  void TearDown() override { set_indices(0, 1, 3, 4); }
};

// Each tick moves every colour a thirtieth of the way: at tick 15, bg2.r is 0.2 + 0.6 * 0.5 = 0.5.
TEST_F(Colours, PaletteBlendsLinearlyOverThirtyTicks) {
  colours_set(flat_palette(0.2f));
  EXPECT_EQ(game_bg_colour().r, 0.2f);
  Palette target = flat_palette(0.8f);
  target.c[static_cast<int>(PaletteColour::colourspecial2)] = Rgb{0.0f, 0.5f, 1.0f};
  colours_blend_to(target);
  EXPECT_EQ(game.lerp_time, 30);
  EXPECT_FLOAT_EQ(game_water_colour().g, 0.2f);  // the old colour at the start
  for (int tick = 1; tick <= PALETTE_BLEND_TICKS; tick++) {
    colours_tick();
    const float t = static_cast<float>(tick) / PALETTE_BLEND_TICKS;
    EXPECT_NEAR(game_bg_colour2().r, 0.2f + 0.6f * t, 1e-6) << tick;
    EXPECT_NEAR(game_special_colour2().b, 0.2f + 0.8f * t, 1e-6) << tick;
  }
  // After 30 ticks the blend is over, and one more tick leaves lerp_time at 0 instead of going
  // negative.
  EXPECT_EQ(game.lerp_time, 0);
  colours_tick();
  EXPECT_EQ(game.lerp_time, 0);
  // At rest the stored colour comes back exactly.
  EXPECT_EQ(game_special_colour2().g, 0.5f);
  EXPECT_EQ(game_fg_colour1().r, 0.8f);
  EXPECT_EQ(game_water_hi_colour().r, 0.8f);
}

// Only the foreground colours are halved (0.8 gives 0.4); background and special colours stay as
// stored.
TEST_F(Colours, ForegroundHalvedBeforeTheMatchStarts) {
  colours_set(flat_palette(0.8f));
  game.game_started = 0;
  EXPECT_EQ(game_is_started(), 0);
  EXPECT_FLOAT_EQ(game_fg_colour1().r, 0.4f);
  EXPECT_FLOAT_EQ(game_fg_colour2().b, 0.4f);
  EXPECT_FLOAT_EQ(game_bg_colour().r, 0.8f);
  EXPECT_FLOAT_EQ(game_special_colour().g, 0.8f);
}

// There are 14 indices, 0..13: any negative value gives 13 (-40 too), and larger ones are taken
// mod 14 (29 gives 1).
TEST_F(Colours, StoredIndicesWrap) {
  const struct {
    int value, stored;
  } cases[] = {{-1, 13}, {-40, 13}, {13, 13}, {14, 0}, {29, 1}, {5, 5}};
  for (const auto& c : cases) {
    game_set_player_colour_index(1, 1, c.value);
    EXPECT_EQ(game_player_colour_index(1, 1), c.stored) << c.value;
    EXPECT_EQ(game_player_colour_index(3, 1), c.stored) << "fighter numbers wrap mod 2";
  }
}

// A look is a fighter's pair of main and second index: a step that would give fighter 0 the pair
// fighter 1 already has moves one index further.
TEST_F(Colours, SteppingSkipsALookTheOtherFighterHas) {
  const struct {
    int start[4];  // main 0, main 1, second 0, second 1
    int fighter, second, step;
    int expected;  // the stepped index afterwards
  } cases[] = {
      {{0, 1, 3, 4}, 0, 0, 1, 1},     // seconds differ: no clash
      {{0, 1, 3, 3}, 0, 0, 1, 2},     // would copy fighter 1: skipped
      {{2, 1, 5, 5}, 0, 0, -1, 0},    // the same downwards
      {{0, 1, 3, 4}, 0, 0, -1, 13},   // 0 down is the animated colour
      {{13, 1, 3, 4}, 0, 0, 1, 0},
      {{0, 1, 3, 4}, 1, 1, -1, 3},    // second colour of fighter 1
      {{0, 1, 3, 3}, 1, 0, -1, 13},   // 1 -> 0 would copy fighter 0: skipped, -1 wraps to 13
      {{9, 10, 10, 10}, 0, 0, 1, 10}, // all black twice is allowed
      {{0, 1, 3, 4}, 0, 1, 25, 4},    // any positive step moves by one
      {{0, 1, 3, 4}, 0, 0, 0, 0},     // no step, no change
  };
  for (const auto& c : cases) {
    set_indices(c.start[0], c.start[1], c.start[2], c.start[3]);
    game_inc_player_colour_ex(c.fighter, c.second, c.step);
    EXPECT_EQ(game_player_colour_index(c.fighter, c.second), c.expected)
        << "start " << c.start[0] << c.start[1] << c.start[2] << c.start[3] << " fighter "
        << c.fighter << " second " << c.second << " step " << c.step;
  }
  // Fighter 1's main index goes up by one step, from 1 to 2.
  set_indices(4, 1, 3, 4);
  game_inc_player_colour(1, 0);
  EXPECT_EQ(game_player_colour_index(1, 0), 2);
  EXPECT_EQ(game_player_colour_index(0, 0), 4);  // the other fighter is untouched
}

TEST_F(Colours, SecondColourEqualToMainIsDimmedOrRotated) {
  // Both fighters have equal main and second indices: fighter 0 with plain colour 2, fighter 1
  // with the animated colour 13.
  set_indices(2, 13, 2, 13);
  const Rgba dim = game_player_colour(0, 1);
  // A second colour equal to the main one is the main colour times 0.75: red 1 gives 0.75, blue
  // 0.1 gives 0.075.
  EXPECT_FLOAT_EQ(dim.r, 0.75f);
  EXPECT_FLOAT_EQ(dim.g, 0.75f);
  EXPECT_FLOAT_EQ(dim.b, 0.1f * 0.75f);
  EXPECT_EQ(dim.a, 1.0f);
  EXPECT_EQ(game_player_colour(0, 0).b, 0.1f);

  // With 7 the animated colour sits at 35 degrees, and its channels follow at 155 and 275, 120
  // degrees apart.
  game_update_animated_colour(7);
  const Rgba anim = game_player_colour(1, 0);
  EXPECT_FLOAT_EQ(anim.r, 0.6f + 0.4f * sine_deg(35.0));
  EXPECT_FLOAT_EQ(anim.g, 0.6f + 0.4f * sine_deg(155.0));
  EXPECT_FLOAT_EQ(anim.b, 0.6f + 0.4f * sine_deg(275.0));
  const Rgba rotated = game_player_colour(1, 1);
  // For the animated colour a second colour equal to the main one is not dimmed but has its
  // channels turned one place: red takes green, green takes blue, blue takes red.
  EXPECT_EQ(rotated.r, anim.g);
  EXPECT_EQ(rotated.g, anim.b);
  EXPECT_EQ(rotated.b, anim.r);

  set_indices(2, 13, 5, 13);
  EXPECT_EQ(game_player_colour(0, 1).g, 1.0f);  // different indices: the plain table colour
}

TEST_F(Colours, PoolColoursFollowTheSideOfTheStrip) {
  mapdef_start();
  for (int i = 0; i < 3; i++) roomdef(test_blank_room());  // slots 0..4, middle 2
  alignas(16) static char fighter_a[64], fighter_b[64];
  set_indices(5, 6, 3, 4);
  const Rgb grey = {0.5f, 0.5f, 0.5f};
  const Rgba p0 = game_player_colour(0, 0), p1 = game_player_colour(1, 0);
  const Rgb c0 = {p0.r, p0.g, p0.b}, c1 = {p1.r, p1.g, p1.b};
  // Left of the middle the pool colour is fighter 0's colour and the other one fighter 1's; right
  // of it the two swap; the middle room is grey; a side whose fighter is null is grey too.
  const struct {
    int room;
    bool f0, f1;
    Rgb vintrel, not_vintrel;
  } cases[] = {
      {0, true, true, c0, c1},  {1, true, true, c0, c1},      {2, true, true, grey, grey},
      {3, true, true, c1, c0},  {4, true, true, c1, c0},      {0, false, true, grey, c1},
      {4, true, false, grey, c0}, {0, true, false, c0, grey},
  };
  for (const auto& c : cases) {
    game.game_active_room = c.room;
    game.player[0] = c.f0 ? reinterpret_cast<Thing*>(fighter_a) : nullptr;
    game.player[1] = c.f1 ? reinterpret_cast<Thing*>(fighter_b) : nullptr;
    const Rgb v = game_vintrel_colour(), n = game_not_vintrel_colour();
    // Only red and blue are compared, enough to tell the two fighters' colours and grey apart.
    EXPECT_EQ(v.r, c.vintrel.r) << "room " << c.room;
    EXPECT_EQ(v.b, c.vintrel.b) << "room " << c.room;
    EXPECT_EQ(n.r, c.not_vintrel.r) << "room " << c.room;
    EXPECT_EQ(n.b, c.not_vintrel.b) << "room " << c.room;
  }
}

TEST_F(Colours, SeedLeaderAndTinters) {
  game.seed = 200;
  float rgb[3];
  // The seed colour is the hue of game.seed (200 here) at full strength and full value, with alpha
  // 1.
  angle_colour(rgb, 200.0f, 1.0f, 1.0f);
  const Rgba seed = game_seed_colour();
  EXPECT_EQ(seed.r, rgb[0]);
  EXPECT_EQ(seed.b, rgb[2]);
  EXPECT_EQ(seed.a, 1.0f);
  const Rgba leader = game_leader_colour();
  EXPECT_EQ(leader.g, 0.25f);
  EXPECT_EQ(leader.b, 0.2f);

  Palette p = flat_palette(0.0f);
  p.c[static_cast<int>(PaletteColour::colourbg)] = Rgb{0.8f, 0.6f, 0.4f};
  p.c[static_cast<int>(PaletteColour::colourbg2)] = Rgb{0.2f, 0.2f, 1.0f};
  // Only the two background entries differ from black, so each tinter case shows which of them it
  // takes.
  colours_set(p);
  turtle_reset();
  const struct {
    tinter_fn fn;
    int corner;
    float k;
    Rgb c;
  } cases[] = {
      {tinter_flat, 0, 0.5f, {0.8f, 0.6f, 0.4f}},
      {tinter_flat, 1, 1.0f, {0.8f, 0.6f, 0.4f}},
      {tinter_flat, 3, 0.0f, {0.8f, 0.6f, 0.4f}},
      {tinter_gradient3, 1, 1.0f, {0.8f, 0.6f, 0.4f}},
      {tinter_gradient3, 2, 0.5f, {0.2f, 0.2f, 1.0f}},
      {tinter_gradient3, 3, 0.0f, {0.2f, 0.2f, 1.0f}},
  };
  for (const auto& c : cases) {
    c.fn(c.corner);
    // Each tinter sets the turtle's colour for a corner to one background colour scaled by k: the
    // flat one uses colourbg at every corner (half of it at corner 0, none at 3), the three-step
    // gradient colourbg at corner 1 and colourbg2 at corners 2 and 3.
    EXPECT_NEAR(turtle.r, c.k * c.c.r, 1e-6) << c.corner;
    EXPECT_NEAR(turtle.b, c.k * c.c.b, 1e-6) << c.corner;
  }
}

}  // namespace
