// The game's particle kinds in a small hand-made room: blood on floors,
// walls and liquids, drips from ceilings, bubbles, sparks, shatter halves,
// room-bound ambience, and drawing that leaves the random generator alone.
#include <gtest/gtest.h>

#include "tests/support/gfx_images.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "game/app/layout.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/render/ambience.h"
#include "game/render/game_particles.h"
#include "game/render/gfx.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/gfx/particles.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/util/rnd.h"

namespace {

// Three room slots of 33 x 12 tiles of 16 px; the fight in the middle one.
// Column FLOOR_COL has a floor at row FLOOR_ROW with a wall below; row
// CEILING_ROW is a ceiling across the middle slot; three columns around
// WATER_COL hold water in rows 8 and 9 above the floor.
class ParticleRoom : public ::testing::Test {
 protected:
  static constexpr int TILE = 16;
  static constexpr int COLS = 99;
  static constexpr int ROWS = 12;
  static constexpr int MIDDLE = 1;
  static constexpr int FLOOR_ROW = 10;
  static constexpr int CEILING_ROW = 2;
  static constexpr int WATER_COL = 40;
  // Three room slots of 33 columns make COLS 99, and ROOM_LEFT is 33 × 16 = 528 px, the left edge
  // of the middle slot, so the fight's room spans columns 33..65.
  static constexpr float ROOM_LEFT = 33.0f * TILE;

  void SetUp() override {
    init_sine_table();
    // Reseeding to 77 on every SetUp gives each test, and each case that calls SetUp again, the
    // same random sequence.
    rnd_seed(77);
    tiledef_init();
    mapgen.roomdef_count = 2;
    mapgen.room_templates = {};
    // The room pixel width of 33 × 16 = 528 matches the slot width used by ROOM_LEFT.
    mapgen.room_pixel_w = 33 * TILE;
    // map_init reports success with 1; ASSERT stops SetUp here if the map could not be made,
    // before any tile is written.
    ASSERT_EQ(map_init(COLS, ROWS), 1);
    map_set_tile_base(0, TILE, TILE);
    map_clear_to(TILE_EMPTY);
    // Every column gets a floor at row 10 (top edge y = 160) with a wall row beneath, so anything
    // falling in any slot lands at y = 160.
    for (int c = 0; c < COLS; c++) {
      map_set_tile(c, FLOOR_ROW, TILE_FLOOR);
      map_set_tile(c, FLOOR_ROW + 1, TILE_WALL);
    }
    // The ceiling covers only the middle slot's columns, so its underside is at y = 48 there.
    // Column 20 has none, which the drip test relies on.
    for (int c = 33; c < 66; c++) map_set_tile(c, CEILING_ROW, TILE_CEILING);
    // Columns 39..41 hold water in rows 8 and 9, so the liquid's surface is the top of row 8, y =
    // 128, and it rests on the floor at y = 160.
    for (int c = WATER_COL - 1; c <= WATER_COL + 1; c++) {
      map_set_tile(c, 8, TILE_WATER);
      map_set_tile(c, 9, TILE_WATER);
    }
    // The game state is rebuilt from scratch each time. With camera.y 96 and a view 160 px high,
    // camera.y - game_h / 2 gives a top edge of 16, the value the drip and bat tests pass in.
    game = GameState{};
    game.game_active_room = MIDDLE;
    game.camera.x = ROOM_LEFT + 264.0f;
    game.camera.y = 96.0f;
    game_w = 240.0f;
    game_h = 160.0f;
    // One test shrinks the pool to 0, so both SetUp and TearDown restore the full size before
    // particles_init clears it.
    particles_set_max(PARTICLE_POOL_SIZE);
    particles_init();
  }
  void TearDown() override { particles_set_max(PARTICLE_POOL_SIZE); }

  // Updates particles first and then advances game_ticks, so an update sees the tick count from
  // before the increment.
  static void tick(int n = 1) {
    for (int i = 0; i < n; i++) {
      particles_update();
      game.game_ticks++;
    }
  }
  // Pixel centre of a column; col_x(60) = 60 × 16 + 8 = 968.
  static float col_x(int col) { return col * TILE + TILE * 0.5f; }
  // A slot counts as free exactly when its update function is null.
  static bool is_free(const Particle* p) { return p->update == nullptr; }
  // Runs until the predicate holds (at most `limit` ticks); false if never.
  template <typename Pred>
  static bool tick_until(Pred pred, int limit) {
    // The predicate is checked before each tick, so it returns true without ticking if it already
    // holds. The check after the loop covers the state left by the last of the `limit` ticks.
    for (int i = 0; i < limit; i++) {
      if (pred()) return true;
      tick();
    }
    return pred();
  }
  static int count_live(particle_fn update) {
    int n = 0;
    // The p.update test keeps free slots from counting when `update` itself is null.
    for (const Particle& p : particle_pool.particles) n += p.update && p.update == update;
    return n;
  }
};

// A drop of blood, or of the goal pool (which behaves like blood), that
// sticks high on a floor stays as a stain; lower down, or on a ceiling's
// face, it creeps down; on a plain floor it stops.
TEST_F(ParticleRoom, BloodStainsHighOnAFloorAndSlidesLowerDown) {
  struct Case {
    const char* what;
    int kind, row;
    float depth;  // pixels below the tile's top
    bool stains;  // becomes a still stain
    bool slides;  // keeps creeping down
  };
  const Case cases[] = {
      {"upper part of a floor", TILE_FLOOR, FLOOR_ROW, 3, true, false},
      {"lower 40% of a floor", TILE_FLOOR, FLOOR_ROW, 12, false, true},
      {"a ceiling's face", TILE_CEILING, CEILING_ROW, 3, false, true},
      {"low in a plain floor", TILE_FLOOR_PLAIN, 5, 12, false, false},
  };
  // Every case runs twice: once with a blood drop and once with a pool droplet, which must behave
  // the same.
  for (const bool pool : {false, true}) {
    for (const Case& c : cases) {
      // Clearing the pool between cases keeps earlier drops from affecting this one.
      particles_init();
      map_set_tile(60, c.row, c.kind);
      // Depth is measured from the tile's top. Floor row 10 with depth 3 gives y = 163, near the
      // top; depth 12 gives y = 172, 75 % down, inside the lower 40 %.
      const float y = c.row * TILE + c.depth;
      Particle* p = pool ? vintrel_droplet(col_x(60), y, 0, 0)
                         : blood_drop(col_x(60), y, 0, 0, Rgba{1, 0, 0, 1}, 100);
      ASSERT_NE(p, nullptr);
      const particle_fn falling = p->update;
      const int life = p->life;
      int played = 0;
      // Ticks until the drop reports itself stuck or switches to another update function. The
      // 30-tick cap keeps a drop that never lands from looping forever.
      while (!p->aux[BLOOD_STUCK] && p->update == falling && played < 30) {
        tick();
        played++;
      }
      const char* kind = pool ? "pool droplet" : "blood";
      ASSERT_TRUE(p->aux[BLOOD_STUCK] || p->update != falling) << kind << ", " << c.what;
      // Life falls by one each tick played, so ending at least 30 above life - played shows that
      // sticking added 30 or more ticks.
      EXPECT_GE(p->life, life - played + 30) << kind << ", " << c.what << ": sticking adds 30..90 ticks";
      EXPECT_EQ(p->update == particle_static_blood, c.stains) << kind << ", " << c.what;
      const float stuck_y = p->y;
      tick(20);
      // Twenty more ticks separate a stain that holds still from one that keeps creeping downward.
      EXPECT_EQ(p->y > stuck_y, c.slides) << kind << ", " << c.what;
      EXPECT_LT(p->y - stuck_y, 1.0f) << kind << ", " << c.what << ": a slow creep";
      // Both drops were made with zero horizontal speed, so any sideways drift would come from
      // sticking or sliding.
      EXPECT_EQ(p->x, col_x(60)) << kind << ", " << c.what;
    }
  }
}

TEST_F(ParticleRoom, BloodPassesWallInsidesFallsAndFadesOverLiquids) {
  map_set_tile(70, 5, TILE_WALL);
  // The drop starts 2 px inside a wall tile with vy 1. A wall's inside must not catch it, so it
  // keeps falling.
  Particle* p = blood_drop(col_x(70), 5 * TILE + 2.0f, 0, 1, Rgba{1, 0, 0, 1}, 100);
  tick(10);
  EXPECT_FALSE(p->aux[BLOOD_STUCK]);
  // Ten ticks of 0.15 gravity take vy from 1 to 2.5.
  EXPECT_FLOAT_EQ(p->vy, 1.0f + 10 * 0.15f) << "falls on through the wall's inside";
  // Half a tile over water it fades out and keeps its speed.
  Particle* q = blood_drop(col_x(WATER_COL), 8 * TILE - 6.0f, 0, 2, Rgba{1, 0, 0, 1}, 100);
  tick(1);
  // Over the liquid, one tick sets a 30-tick fade and leaves vy at its starting 2, with no gravity
  // added.
  EXPECT_FLOAT_EQ(q->fade_out, 30.0f);
  EXPECT_FLOAT_EQ(q->vy, 2.0f);
  // Drops shrink away in their last 30 ticks.
  Particle* r = blood_drop(col_x(70), 20, 0, 0, Rgba{1, 0, 0, 1}, 31);
  tick(1);
  // With life 31, the first tick leaves grow at 1 and the second, now inside the last 30 ticks,
  // shrinks it to 0.95.
  EXPECT_FLOAT_EQ(r->grow, 1.0f);
  tick(1);
  EXPECT_FLOAT_EQ(r->grow, 0.95f);
}

TEST_F(ParticleRoom, DripFallsFromTheCeilingAndSplashesOnTheFloor) {
  const float x = col_x(45);
  // The drip is asked for at the view's top (y 16) and is placed just below the ceiling instead:
  // (2 + 1) × 16 + 1 = 49.
  Particle* p = ambience_drip(x, game.camera.y - game_h * 0.5f);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->y, (CEILING_ROW + 1) * TILE + 1.0f) << "just under the ceiling";
  EXPECT_EQ(p->update, drip_particle);
  tick(5);
  EXPECT_GT(p->vy, 0.0f);
  EXPECT_FLOAT_EQ(p->a, 0.5f);
  EXPECT_EQ(p->life, 20) << "held while falling";
  // tick_until polls for the splash state for up to 200 ticks, so a drip that never lands fails
  // the test instead of hanging it.
  ASSERT_TRUE(tick_until([&] { return p->state == DRIP_SPLASHING; }, 200));
  // The splash snaps to the floor's top, y = 160, and bounces up at vy -1.
  EXPECT_FLOAT_EQ(p->y, FLOOR_ROW * TILE) << "lands on the floor's top";
  EXPECT_FLOAT_EQ(p->vy, -1.0f);
  EXPECT_LE(p->life, 3);
  EXPECT_EQ(p->sprite, misc_id + MISC_SPLASH);
  // Life is at most 3 at the splash, so four more ticks free the slot.
  tick(4);
  EXPECT_TRUE(is_free(p));
  // No ceiling in this column of the view: no drip.
  EXPECT_EQ(ambience_drip(col_x(20), game.camera.y - game_h * 0.5f), nullptr);
}

TEST_F(ParticleRoom, BubblesRiseAndPopAtTheSurface) {
  // It starts at y = 152, inside the water's lower row, so it is flagged as in liquid.
  Particle* under = ambience_bubble(col_x(WATER_COL), 9 * TILE + 8.0f);
  ASSERT_NE(under, nullptr);
  EXPECT_TRUE(under->aux[BUBBLE_IN_LIQUID]);
  const float start = under->y;
  tick(3);
  EXPECT_LT(under->y, start);
  EXPECT_NE(under->stretch_x, 1.0f) << "it wobbles";
  ASSERT_TRUE(tick_until([&] { return under->aux[BUBBLE_POPPED] != 0; }, 200));
  // The pop happens within 1 px above the surface at y = 128.
  EXPECT_LT(under->y, 8.0f * TILE) << "popped just above the water";
  EXPECT_GT(under->y, 8.0f * TILE - 1.0f);
  EXPECT_LE(under->life, 4);
  tick(5);
  EXPECT_TRUE(is_free(under));
  // A bubble in the air does not pop there; it rises until the ceiling.
  Particle* air = ambience_bubble(col_x(50), 4 * TILE + 8.0f);
  ASSERT_NE(air, nullptr);
  EXPECT_FALSE(air->aux[BUBBLE_IN_LIQUID]);
  ASSERT_TRUE(tick_until([&] { return air->aux[BUBBLE_POPPED] != 0; }, 200));
  EXPECT_LT(air->y, (CEILING_ROW + 1.0f) * TILE);
  EXPECT_GT(air->y, (CEILING_ROW + 1.0f) * TILE - 1.0f);
}

TEST_F(ParticleRoom, RainSplashesOnTheWaterSurface) {
  // One height lies in each water row (131 and 156). Both splashes move up to the surface, y =
  // 128.
  for (const float y : {8.0f * TILE + 3, 9.0f * TILE + 12}) {
    Particle* p = rain_splash(col_x(WATER_COL), y);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->y, 8.0f * TILE) << y;
  }
}

TEST_F(ParticleRoom, ContactSparksSlowDownFallAndFlicker) {
  // A new spark stores 0.95 as its damping and gets a random life from 30 to 60.
  Particle* p = spark_particle(100, 50);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->value, 0.95f);
  EXPECT_GE(p->life, 30);
  EXPECT_LE(p->life, 60);
  for (int i = 0; i < 10; i++) {
    const float vx = p->vx, vy = p->vy;
    tick();
    EXPECT_FLOAT_EQ(p->vx, vx * 0.95f);
    // Gravity of 0.075 is added to vy before the damping. For example, vy 1 becomes 1.075 × 0.95 =
    // 1.02125, while vx is only damped.
    EXPECT_FLOAT_EQ(p->vy, (vy + 0.075f) * 0.95f);
    // The flicker switches red fully on or off, green follows at half of red, and blue stays 0.
    EXPECT_TRUE(p->r == 0.0f || p->r == 1.0f);
    EXPECT_FLOAT_EQ(p->g, p->r * 0.5f);
    EXPECT_FLOAT_EQ(p->b, 0.0f);
  }
}

TEST_F(ParticleRoom, SparkFansPairASpriteWithAGlow) {
  // The run with negative life checks that the sign only selects white sparks; the absolute value,
  // 20, is still the life.
  for (const int life : {20, -20}) {
    particles_init();
    sparks_ex(life, MISC_SPARK, 10, 20, 0.2f, 0.4f, 0.6f, 2.0f, 1.5f, 0.9f);
    std::vector<const Particle*> sparks, glows;
    for (const Particle& p : particle_pool.particles) {
      if (!p.update) continue;
      (p.draw == particle_default_additive_draw ? glows : sparks).push_back(&p);
    }
    // Six sparks and six glows, each spark paired with a glow in pool order.
    ASSERT_EQ(sparks.size(), 6u);
    ASSERT_EQ(glows.size(), 6u);
    for (int i = 0; i < 6; i++) {
      const Particle& s = *sparks[i];
      const Particle& g = *glows[i];
      EXPECT_EQ(s.life, 20);
      EXPECT_FLOAT_EQ(s.fade_out, 5.0f);
      // Each spark moves at speed 1.5 in some direction.
      EXPECT_NEAR(std::hypot(s.vx, s.vy), 1.5f, 1e-3f);
      EXPECT_GE(s.size, 0.9f) << "0.9 .. 1.1 x half of 2";
      EXPECT_LE(s.size, 1.1f);
      EXPECT_EQ(s.sprite, misc_id + MISC_SPARK);
      // Negative life: white sparks; the glow keeps the colour.
      EXPECT_FLOAT_EQ(s.r, life > 0 ? 0.2f : 1.0f);
      EXPECT_FLOAT_EQ(g.r, 0.2f);
      // The glow is twice its spark's size and copies its velocity and angle.
      EXPECT_FLOAT_EQ(g.size, 2 * s.size);
      EXPECT_EQ(g.vx, s.vx);
      EXPECT_EQ(g.angle, s.angle);
      EXPECT_EQ(g.sprite, misc_id + MISC_GLOW);
    }
  }
}

TEST_F(ParticleRoom, JumpPuffsFlyApartFromAboveTheFeet) {
  // Every puff is expected to start at x = 100 + 2 and y = 38.
  jump_particles_ex(100, 50, 2, -8);
  float sx = 0, sy = 0;
  int puffs = 0;
  for (const Particle& p : particle_pool.particles) {
    if (!p.update) continue;
    puffs++;
    EXPECT_EQ(p.draw, square_smoke_draw);
    EXPECT_FLOAT_EQ(p.x, 102);
    EXPECT_FLOAT_EQ(p.y, 38);
    EXPECT_NEAR(std::hypot(p.vx, p.vy), 1.25f, 1e-3f);
    EXPECT_EQ(p.life, 8);
    EXPECT_FLOAT_EQ(p.stretch_y, 2);
    EXPECT_FLOAT_EQ(p.grow, 0.7f);
    sx += p.vx;
    sy += p.vy;
  }
  EXPECT_EQ(puffs, 4);
  // Four quarters, each within 30 degrees of its place: they never all go one way.
  EXPECT_LT(std::hypot(sx, sy), 4 * 1.25f * 0.6f);
}

// The fixture adds a 64-texel test atlas with two images: a wide 12 × 4 one at texel x 0 and a
// tall 4 × 10 one at texel x 20. The drawing test tells their quads apart by that x.
class ShatterHalves : public ParticleRoom {
 protected:
  void SetUp() override {
    ParticleRoom::SetUp();
    atlas = fresh_test_atlas(64);
    wide = sprite_get_id(sprite_alloc());
    *sprite_get(wide) = Sprite{0, 0, 12, 4, 0, 0, 16, 16, 12, 4, 0, 0, atlas};
    tall = sprite_get_id(sprite_alloc());
    *sprite_get(tall) = Sprite{20, 0, 4, 10, 0, 0, 16, 16, 4, 10, 0, 0, atlas};
  }
  void TearDown() override {
    // The atlas is released before the base fixture's TearDown.
    atlas_exit();
    ParticleRoom::TearDown();
  }
  // Collects the live shatter halves in pool order, so the first element is the first half made.
  std::vector<Particle*> halves() {
    std::vector<Particle*> out;
    for (Particle& p : particle_pool.particles) {
      if (p.update == game_shatter_particle_update) out.push_back(&p);
    }
    return out;
  }
  Atlas* atlas = nullptr;
  int wide = 0, tall = 0;
};

TEST_F(ShatterHalves, SplitAcrossTheLongerSideAndFlyApart) {
  struct Case {
    const char* what;
    bool is_wide;
    int flip;
    float first_dir;  // where the first half goes along the split
  };
  for (const Case c : {Case{"wide", true, 0, -1}, Case{"wide mirrored", true, 1, 1},
                       Case{"tall", false, 0, -1}, Case{"tall mirrored", false, 1, -1}}) {
    particles_init();
    // A shatter returns the number of halves it made, always 2 here.
    ASSERT_EQ(game_shatter_spriteid(c.is_wide ? wide : tall, 50, 60, 1, -1, c.flip, 2, 0.5f, 1, 1),
              2);
    const std::vector<Particle*> h = halves();
    ASSERT_EQ(h.size(), 2u);
    const Particle& a = *h[0];
    const Particle& b = *h[1];
    // The split runs across the longer side. Each half sits a quarter of that length from the
    // centre (3 px for wide, 2.5 px for tall), and the second half's value is half the length.
    const int longer = c.is_wide ? 12 : 10;
    EXPECT_EQ(a.tag, c.is_wide ? 1 : 0) << c.what;
    EXPECT_EQ(a.value, 0.0f) << c.what;
    EXPECT_EQ(b.value, longer / 2.0f) << c.what;
    const float a_along = c.is_wide ? a.x - 50 : a.y - 60;
    const float b_along = c.is_wide ? b.x - 50 : b.y - 60;
    EXPECT_FLOAT_EQ(a_along, c.first_dir * longer / 4.0f) << c.what;
    EXPECT_FLOAT_EQ(b_along, -a_along) << c.what;
    // Subtracting the base velocity (vx 1, vy -1) leaves only the push that drives the halves
    // apart along the split.
    const float a_push = c.is_wide ? a.vx - 1 : a.vy + 1;
    const float b_push = c.is_wide ? b.vx - 1 : b.vy + 1;
    EXPECT_FLOAT_EQ(a_push, c.first_dir * 1.0f) << c.what << ": 0.5 x speed";
    EXPECT_FLOAT_EQ(b_push, -c.first_dir * 1.0f) << c.what;
    // The halves spin in opposite directions, each at between 2.5 and 5.
    EXPECT_FLOAT_EQ(a.spin, -b.spin) << c.what;
    EXPECT_GE(std::fabs(a.spin), 2.5f) << c.what;
    EXPECT_LE(std::fabs(a.spin), 5.0f) << c.what;
    EXPECT_EQ(a.tint_mode, 1);
    EXPECT_FLOAT_EQ(a.r, 0.5f);
    EXPECT_EQ(a.life, 60);
  }
}

TEST_F(ShatterHalves, EachHalfDrawsItsHalfOfTheImage) {
  // Shatters both sprites at the origin with no motion or spin, giving four halves.
  game_shatter_spriteid(wide, 0, 0, 0, 0, 0, 0, 1, 1, 1);
  game_shatter_spriteid(tall, 0, 0, 0, 0, 0, 0, 1, 1, 1);
  tick();
  turtle = Turtle{100, 50, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
  turtle_set_angle(0);
  // Zeroing spin and angle keeps the quads axis-aligned, so their texel corners can be read
  // directly.
  for (Particle* p : halves()) p->spin = p->angle = 0;
  particles_draw_ex(0, 0, 0, PARTICLE_LAYER_OVER_MAP);
  const SpriteBatch& batch = atlas->batches[SPRITE_BATCH_NORMAL];
  ASSERT_EQ(batch.count, 4);
  // Texel columns (u) of the wide halves and texel rows (v) of the tall ones.
  std::vector<std::pair<int, int>> u_ranges, v_sizes;
  for (int i = 0; i < batch.count; i++) {
    const SpriteQuad& q = batch.quads[i];
    // The wide image starts at texel x 0 and the tall one at x 20, so u < 20 marks a wide half.
    if (q.v[0].u < 20) {
      u_ranges.emplace_back(q.v[0].u, q.v[3].u);
    } else {
      // The tall image's height comes from the v difference, and its top from 64 - v, since v is
      // measured against the 64-texel atlas.
      v_sizes.emplace_back(q.v[0].v - q.v[3].v, 64 - q.v[0].v);
    }
  }
  ASSERT_EQ(u_ranges.size(), 2u);
  ASSERT_EQ(v_sizes.size(), 2u);
  EXPECT_NE(u_ranges[0], u_ranges[1]);
  for (auto [from, to] : u_ranges) {
    // Each wide half covers 6 of the 12 texel columns, one starting at 0 and one at 6. The tall
    // halves below cover 5 of the 10 rows in the same way.
    EXPECT_EQ(to - from, 6);
    EXPECT_TRUE(from == 0 || from == 6);
  }
  for (auto [height, top] : v_sizes) {
    EXPECT_EQ(height, 5);
    EXPECT_TRUE(top == 0 || top == 5);
  }
}

TEST_F(ParticleRoom, RoomParticlesVanishTheTickAfterTheFightLeaves) {
  struct Maker {
    const char* what;
    Particle* (*make)();
  };
  const Maker makers[] = {
      {"fly", [] { return ambience_fly(ROOM_LEFT + 200, 80, 1); }},
      {"bat", [] { return ambience_bat(1, 80); }},
      {"dust", [] { return ambience_dust(ROOM_LEFT + 200, 80); }},
      {"bug", [] { return ambience_bug(ROOM_LEFT + 200, 80); }},
      {"cloud", [] { return ambience_cloud(1, 40); }},
      {"art shape", [] { return ambience_art_shape(400, 40); }},
      {"drip", [] { return ambience_drip(ROOM_LEFT + 200, 0); }},
  };
  for (const Maker& m : makers) {
    particles_init();
    game.game_active_room = MIDDLE;
    // Each maker is expected to tag its particle with the active room, MIDDLE here.
    Particle* p = m.make();
    ASSERT_NE(p, nullptr) << m.what;
    tick(3);
    ASSERT_FALSE(is_free(p)) << m.what;
    EXPECT_EQ(p->tag, MIDDLE) << m.what;
    // Moving the fight to the next room makes that tick set the particle's life to 0. The slot is
    // freed one tick later, so the particle is still drawn in between.
    game.game_active_room = MIDDLE + 1;
    tick();
    EXPECT_LE(p->life, 0) << m.what;
    EXPECT_FALSE(is_free(p)) << m.what << ": still drawn this tick";
    tick();
    EXPECT_TRUE(is_free(p)) << m.what;
  }
}

TEST_F(ParticleRoom, BatsLeaveWhenFarFromTheCamera) {
  // A bat made for side -1 enters at the left edge of the view, at the camera's height.
  Particle* bat = ambience_bat(-1, game.camera.y);
  ASSERT_NE(bat, nullptr);
  EXPECT_GT(bat->vx, 0.0f) << "enters from the left edge, flying right";
  tick(10);
  EXPECT_EQ(bat->life, 1) << "alive while near the view";
  EXPECT_TRUE(bat->sprite == tiles_id + TILES_BAT || bat->sprite == tiles_id + TILES_BAT + 1);
  // Moving the camera down by half the view plus 60 px leaves the bat far outside. Its life, held
  // at 1 until then, drops to 0, and the slot is freed on the next tick.
  game.camera.y += game_h * 0.5f + 60.0f;
  tick();
  EXPECT_EQ(bat->life, 0);
  tick();
  EXPECT_TRUE(is_free(bat));
}

TEST_F(ParticleRoom, BugsFallLandAndWalkOrFloat) {
  // The bug starts at y = 96 and lands on the floor at y = 160. The swimmer starts at y = 112 over
  // the water and floats at its surface, y = 128.
  Particle* bug = ambience_bug(col_x(50), 6 * TILE);
  Particle* swimmer = ambience_bug(col_x(WATER_COL), 7 * TILE);
  ASSERT_TRUE(bug && swimmer);
  EXPECT_EQ(ambience_bug(col_x(50), FLOOR_ROW * TILE + 4.0f), nullptr) << "not inside a floor";
  tick();  // both start falling
  // Both are settled once their vertical speed reaches 0. The next 30 ticks let their positions be
  // checked at rest.
  ASSERT_TRUE(tick_until([&] { return bug->vy == 0.0f && swimmer->vy == 0.0f; }, 100));
  tick(30);
  EXPECT_NEAR(bug->y, FLOOR_ROW * TILE, 0.1f) << "stands on the floor";
  EXPECT_NEAR(swimmer->y, 8 * TILE, 0.1f) << "floats on the water";
  EXPECT_EQ(bug->sprite, misc_id + MISC_BUG);
  EXPECT_EQ(swimmer->sprite, misc_id + MISC_BUG + 1);
  EXPECT_LE(std::fabs(bug->vx), 0.25f);
  EXPECT_EQ(bug->b > 0.0f, true) << "lit in the first half's hue";
  EXPECT_EQ(bug->r, 0.0f);
}

TEST_F(ParticleRoom, EachAmbienceMakesItsKind) {
  struct Case {
    int ambience;
    particle_fn update;  // the kind made (null: rain splash, by sprite)
    int ticks;
  };
  const Case cases[] = {
      {1, bubble_particle, 64 * 40}, {2, bat_particle, 400},   {3, dust_particle, 64 * 40},
      {4, drip_particle, 64 * 30},   {5, fly_update, 10},      {6, room_particle, 10},
      {7, cloud_particle, 10},       {8, bug_particle, 16 * 30}, {9, nullptr, 600},
  };
  // Rain needs water in view: a pond along the middle slot's floor.
  for (int c = 33; c < 66; c++) map_set_tile(c, FLOOR_ROW - 1, TILE_WATER);
  for (const Case& c : cases) {
    particles_init();
    game.game_ticks = 0;
    // Ambience is read from the first room template, which changes for each case.
    mapgen.room_templates[0].ambience = c.ambience;
    bool made = false;
    // game_room_ambience runs once per tick until a particle of the expected kind shows up or the
    // budget runs out.
    for (int i = 0; i < c.ticks && !made; i++) {
      game_room_ambience();
      tick();
      for (const Particle& p : particle_pool.particles) {
        if (!p.update) continue;
        made |= c.update ? p.update == c.update : p.sprite == misc_id + MISC_RAIN_SPLASH;
      }
    }
    EXPECT_TRUE(made) << "ambience " << c.ambience;
  }
  particles_init();
  mapgen.room_templates[0].ambience = 0;
  // Ambience 0 must make nothing, even over 200 calls.
  for (int i = 0; i < 200; i++) game_room_ambience();
  EXPECT_EQ(particles_active(), 0);
}

TEST_F(ParticleRoom, TileCellParticles) {
  Particle* spray = waterfall_spray(100, 50);
  Particle* paper = crowd_paper(100, 50);
  ASSERT_TRUE(spray && paper);
  EXPECT_EQ(paper->draw, particle_default_additive_draw);
  const float spray_vy = spray->vy;
  tick();
  // Spray falls under gravity of 0.15 per tick.
  EXPECT_FLOAT_EQ(spray->vy, spray_vy + 0.15f) << "spray falls";
  // The sky's sun is remade every tick; its rays stay five ticks, so five
  // rays 72 degrees apart turn together.
  particles_init();
  for (unsigned t = 0; t < 12; t++) {
    sky_glow_particles(t, Rgb{1, 0.5f, 0});
    tick();
  }
  int suns = 0, rays = 0;
  // Walks the draw order: every sun and ray sits on the farthest layer at the camera's
  // parallax-scaled position, a quarter of the view above its centre.
  for (int i = 0; i < particle_order_count(); i++) {
    const Particle& p = particle_pool.particles[particle_order()[i]];
    EXPECT_EQ(p.layer, PARTICLE_LAYER_FARTHEST);
    EXPECT_FLOAT_EQ(p.x, game.camera.x * PARTICLE_FAR_PARALLAX);
    EXPECT_FLOAT_EQ(p.y, game.camera.y * PARTICLE_FAR_PARALLAX - 0.25f * game_h);
    (p.stretch_x < 1.0f ? rays : suns)++;
  }
  EXPECT_EQ(suns, 1);
  EXPECT_EQ(rays, 5);
}

TEST_F(ParticleRoom, TextsAndNumbersStayOnScreen) {
  char text[16] = "BOTH LOSERS";
  Particle* t = text_particle(text, 300);
  Particle* w = you_win_particle(300);
  Particle* n = countdown_particle(3, 30);
  ASSERT_TRUE(t && w && n);
  // Changing the caller's buffer afterwards shows the particle keeps its own copy of the text.
  std::strcpy(text, "changed");
  EXPECT_STREQ(t->text, "BOTH LOSERS") << "the text is kept";
  EXPECT_EQ(n->tag, 3);
  game.camera.x += 100;
  game.camera.y -= 20;
  // After the camera moves, one tick brings all three particles back to its position on the front
  // layer.
  tick();
  for (const Particle* p : {t, w, n}) {
    EXPECT_EQ(p->x, game.camera.x);
    EXPECT_EQ(p->y, game.camera.y);
    EXPECT_EQ(p->layer, PARTICLE_LAYER_FRONT);
  }
}

TEST_F(ParticleRoom, CreatorsMakeNothingFromAFullPool) {
  // With a maximum of 0, each creator returns null or a count of 0, and the ones with no return
  // value must add no particle and no draw-order entry.
  particles_set_max(0);
  Thing fighter{};
  EXPECT_EQ(square_smoke(1, 2, 0, 0), nullptr);
  EXPECT_EQ(blood_drop(1, 2, 0, 0, Rgba{1, 1, 1, 1}, 10), nullptr);
  EXPECT_EQ(spark_particle(1, 2), nullptr);
  EXPECT_EQ(vintrel_droplet(1, 2, 0, 0), nullptr);
  EXPECT_EQ(you_win_particle(10), nullptr);
  EXPECT_EQ(ambience_fly(1, 2, 1), nullptr);
  EXPECT_EQ(game_shatter_spriteid(0, 1, 2, 0, 0, 0, 1, 1, 1, 1), 0);
  sparks_ex(10, MISC_SPARK, 1, 2, 1, 1, 1, 1, 1, 1);
  jump_particles_ex(1, 2, 0, 0);
  respawn_particles(&fighter);
  EXPECT_EQ(particles_active(), 0);
  EXPECT_EQ(particle_order_count(), 0);
}

// Room ambience leaves part of the pool to the fight: a wall of waterfalls
// spraying every tick cannot starve blood and sparks.
TEST_F(ParticleRoom, AmbienceLeavesRoomForTheFight) {
  // Asks for one spray per pool slot. Ambience stops short, leaving at least 96 slots free while
  // still taking more than half the pool.
  for (int i = 0; i < particles_max(); i++) waterfall_spray(100, 50);
  const int ambient = particles_active();
  constexpr int reserve = 96;  // slots the room's ambience never takes
  EXPECT_LE(ambient, particles_max() - reserve);
  EXPECT_GT(ambient, particles_max() / 2);
  // All 96 reserved slots go to blood drops, and the full pool then refuses one more spray.
  for (int i = 0; i < reserve; i++) {
    ASSERT_NE(blood_drop(1, 2, 0, 0, Rgba{1, 0, 0, 1}, 10), nullptr) << i;
  }
  EXPECT_EQ(waterfall_spray(100, 50), nullptr);
}

TEST_F(ParticleRoom, DrawingLeavesTheRandomGeneratorAlone) {
  fresh_test_atlas(64);
  Thing fighter{};
  fighter.x = ROOM_LEFT + 100;
  fighter.y = 150;
  fighter.colour = Rgba{1, 0, 0, 1};
  respawn_particles(&fighter);
  sparks_ex(20, MISC_SPARK, 800, 100, 1, 1, 1, 1, 1, 1);
  square_smoke(800, 100, 0, 0);
  blood_drop(800, 100, 0, 0, Rgba{1, 0, 0, 1}, 50);
  text_particle("TEXT", 50);
  you_win_particle(50);
  countdown_particle(2, 50);
  for (int i = 0; i < 20; i++) ambience_fly(ROOM_LEFT + 200 + i, 80, 1);
  ambience_art_shape(400, 40);
  ambience_cloud(-1, 40);
  tick(2);
  // Every layer from 0 to 4 is drawn, and the random generator's state must be the same before and
  // after.
  const uint32_t before = rnd_state();
  for (int layer = 0; layer <= 4; layer++) particles_draw_ex(0, game.camera.x, game.camera.y, layer);
  EXPECT_EQ(rnd_state(), before);
  atlas_exit();
}

}  // namespace
